/*
 * Shows a small box while a job is spooled and turns its Cancel into the abort flag of the program
 * state. The box is not modal, so the printing code has to call Continue() between steps, both to
 * let the click arrive and to learn whether to stop.
 */
#include "dialogs/print/PrintingDlg.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/state/program_state.h"
#include "dialogs/print/PrinterDC.h"
#include "res/print_strings.h"
#include "platform/string_table.h"

namespace {

void SetAbort(int value)
{
    if (g_pProgramState)
        g_pProgramState->printAbort = value;
}

bool IsAborted()
{
    return g_pProgramState && g_pProgramState->printAbort;
}

} // namespace

PrintingDlg::PrintingDlg(const std::string& documentText, const PrinterDC& dc)
{
    // Clears a cancel left from an earlier job, which would stop this one at once.
    SetAbort(0);
    // Widgets need a QApplication. Without one there is no box, and Continue() only reports the
    // flag.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    m_view = std::make_unique<QDialog>(QApplication::focusWidget());
    m_view->setWindowTitle(QStringLiteral("Printing"));
    auto* layout = new QVBoxLayout(m_view.get());
    auto* document = new QLabel(QString::fromStdString(documentText));
    document->setObjectName(QStringLiteral("8765"));
    auto* printer = new QLabel(QString::fromStdString(PrinterText(dc)));
    printer->setObjectName(QStringLiteral("8766"));
    layout->addWidget(document);
    layout->addWidget(printer);
    layout->addWidget(new QLabel(QStringLiteral("Spooling...")));
    auto* cancel = new QPushButton(QString::fromStdString(LoadResString(IDS_BUTTON_CANCEL)));
    cancel->setObjectName(QStringLiteral("2"));
    layout->addWidget(cancel);
    // The close box and Escape put the box away as Cancel does: a job that went on printing
    // with its box gone could no longer be stopped.
    QObject::connect(cancel, &QPushButton::clicked, m_view.get(), &QDialog::reject);
    QObject::connect(m_view.get(), &QDialog::rejected, [] { SetAbort(1); });
    m_view->show();
    cancel->setFocus();
}

PrintingDlg::~PrintingDlg() = default;

BOOL PrintingDlg::Continue()
{
    // Handling events may run the Cancel handler, so the flag is read again afterwards.
    if (m_view && !IsAborted())
        QCoreApplication::processEvents();
    return !IsAborted();
}

std::string PrintingDlg::PrinterText(const PrinterDC& dc)
{
    return "on " + dc.DeviceName() + " on " + dc.PortName();
}

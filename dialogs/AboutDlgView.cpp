/*
 * Lays out the about box and runs it. DoModal first offers the dialog to a current script and only
 * without one builds the view, whose constructor takes its texts from the dialog. The view lives
 * on the stack for the length of exec, which OK ends through accept.
 */
#include "dialogs/AboutDlgView.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "dialogs/modal_script.h"
#include "platform/message_box.h"
#include "res/app_dialogs.h"

namespace {

QFrame* SunkenLine(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

AboutDlgView::AboutDlgView(CAboutDlg& dlg, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromUtf8(kAboutCaption));
    const QIcon information = style()->standardIcon(QStyle::SP_MessageBoxInformation);
    setWindowIcon(information);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    m_icon = new QLabel(this);
    // An application without a window icon shows the information icon here too.
    const QIcon appIcon =
        QApplication::windowIcon().isNull() ? information : QApplication::windowIcon();
    m_icon->setPixmap(appIcon.pixmap(32, 32));
    m_icon->setAlignment(Qt::AlignTop);
    m_version = new QLabel(QString::fromStdString(dlg.VersionLine()), this);
    m_version->setObjectName(QString::number(IDC_ABOUT_VERSION));
    top->addWidget(m_icon);
    // The stretch of 1 gives the spare width to the version text, not to the icon.
    top->addWidget(m_version, 1);
    layout->addLayout(top);
    layout->addWidget(SunkenLine(this));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setToolTip(QString::fromStdString(dlg.OkToolTip()));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    // Four dialog units make one average character width. Multiplying first keeps the fraction: 7
    // pixels and 201 units give 351, not 350.
    setMinimumWidth(fontMetrics().averageCharWidth() * kAboutDialogWidth / 4);
}

int CAboutDlg::DoModal()
{
    if (const auto& script = ModalScript<CAboutDlg>::Current())
        return script(*this);
    // A parent that is no QWidget becomes null, and the box then opens without one.
    AboutDlgView view(*this, dynamic_cast<QWidget*>(GetParent()));
    view.exec();
    // Escape also ends exec, and the answer is still IDOK.
    return IDOK;
}

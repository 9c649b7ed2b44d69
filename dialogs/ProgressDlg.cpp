#include "dialogs/ProgressDlg.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "controls/dialog_items.h"
#include "res/unopened_dialogs.h"

CProgressDlg::CProgressDlg(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint)
{
    // The layout keeps the text and the bar at their left edge with the same margin on the
    // right as the box is resized.
    auto* layout = new QVBoxLayout(this);
    m_text = new QLabel("Loading....", this);
    SetDlgCtrlID(m_text, IDC_PROGRESS_TEXT);
    m_bar = new QProgressBar(this);
    SetDlgCtrlID(m_bar, IDC_PROGRESS_BAR);
    layout->addWidget(m_text);
    layout->addWidget(m_bar);
}

void CProgressDlg::PumpMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

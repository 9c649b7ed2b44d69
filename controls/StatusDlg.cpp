/*
 * Puts one status control in a fixed-size modeless window and forwards range, reset and cancel
 * calls to it. Create has to come first: until then `m_status` is empty, the forwarding calls do
 * nothing and IsCancelled answers 0.
 */
#include "controls/StatusDlg.h"

#include <QApplication>

#include "controls/dialog_units.h"

namespace {

// The window's client size in dialog units.
constexpr int kWidthUnits = 146;
constexpr int kHeightUnits = 28;

}  // namespace

CStatusDlg::CStatusDlg(DWORD extraStyle) : m_templateStyle(kStatusDlgStyle | extraStyle)
{
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
}

CStatusDlg::~CStatusDlg()
{
    // The control's window goes with this one; the control itself when its last holder lets
    // it go.
    m_status = nullptr;
}

BOOL CStatusDlg::Create(QWidget* parent, const QString& title, DWORD barStyle, int blockCount,
                        const QString& text)
{
    if (m_created)
        return FALSE;
    // Set before the steps that can fail, so after a failed Create a second call returns FALSE
    // too.
    m_created = true;
    // Passing the flags again keeps this a top-level window; setParent with the parent alone would
    // clear the window type and embed it.
    setParent(parent, windowFlags());
    setFixedSize(DialogUnitsToPixels(0, 0, kWidthUnits, kHeightUnits).size());
    setWindowTitle(title);

    m_status = new CStatusControl;
    if (!m_status->Create(QStringLiteral("STATUS"), 0, DialogUnitsToPixels(7, 7, 130, 14), this,
                          IDC_STATUS_CONTROL))
        return FALSE;
    m_status->SetStyle(barStyle);
    m_status->SetBlockCount(blockCount);
    m_status->SetText(text);
    // Both rectangles are relative to the control: 50 units of button and 80 of bar fill its width
    // of 130.
    m_status->SetCancelRect(DialogUnitsToPixels(0, 0, 50, 14));
    const BOOL placed = m_status->SetProgressRect(DialogUnitsToPixels(50, 0, 80, 14));
    OnInitDialog();
    return placed;
}

void CStatusDlg::OnInitDialog()
{
    setWindowIcon(QApplication::windowIcon());
    show();
}

void CStatusDlg::StartRange(int count, StatusRange* range)
{
    if (m_status)
        m_status->StartRange(count, range);
}

void CStatusDlg::Reset()
{
    if (m_status)
        m_status->Reset();
}

void CStatusDlg::SetCancelled()
{
    if (m_status)
        m_status->SetCancelled();
}

int CStatusDlg::IsCancelled() const
{
    return m_status ? m_status->IsCancelled() : 0;
}

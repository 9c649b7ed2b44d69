/*
 * Runs a progress bar with a Cancel button, and divides the bar into ranges that can be nested.
 * Create or ReplaceWindow makes the window and its children; StartRange then sets up a StatusRange
 * over the whole bar, SubRange splits one step of it, and Step passes the new position to the
 * control. A click on Cancel goes through WindowProc to the control, where the ranges can query
 * it. Control and window each handle the other being destroyed first.
 */
#include "controls/StatusControl.h"

#include <QCoreApplication>
#include <QPushButton>

#include <algorithm>
#include <climits>
#include <cmath>

#include "controls/StatusProgressControl.h"
#include "controls/dialog_items.h"

// The control's window: tells the control when it goes.
class StatusControlWindow : public QWidget {
public:
    StatusControlWindow(CStatusControl* control, QWidget* parent) : QWidget(parent), m_control(control) {}
    ~StatusControlWindow() override
    {
        if (m_control)
            m_control->PostNcDestroy();
    }
    void Detach() { m_control = nullptr; }

private:
    CStatusControl* m_control;
};

namespace {

constexpr int kCancelWidth = 50;
constexpr double kWholeBar = 2147483647.0;

// A count below 1 makes a step that never moves the bar: a negative count would step the
// position backwards without end.
double StepOf(double span, int count)
{
    // A count of 0 or less divides by zero and gives infinity, so the first Step already fails its
    // test against dEnd and leaves the bar alone.
    return span / std::max(count, 0);
}

}  // namespace

CStatusControl::~CStatusControl()
{
    if (auto* window = static_cast<StatusControlWindow*>(m_window.data())) {
        // Without this the window's destructor would call PostNcDestroy on a control that is
        // already being destroyed.
        window->Detach();
        delete window;
    }
}

void CStatusControl::PostNcDestroy()
{
    m_window = nullptr;
    m_progress = nullptr;
    m_cancel = nullptr;
    // The pointers are cleared first, so the destructor finds no window to delete again. Nothing
    // may touch the control after this.
    if (GetCount() == 0)
        delete this;
}

BOOL CStatusControl::Create(const QString& text, DWORD style, const QRect& rect, QWidget* parent, UINT id)
{
    if (m_window)
        return FALSE;
    m_style = style;
    m_window = new StatusControlWindow(this, parent);
    m_window->setWindowTitle(text);
    m_window->setGeometry(rect);
    SetDlgCtrlID(m_window, static_cast<int>(id));
    return CreateChildren();
}

BOOL CStatusControl::ReplaceWindow(QWidget* placeholder, DWORD style)
{
    if (!placeholder)
        return FALSE;
    QWidget* parent = placeholder->parentWidget();
    // Everything needed from the placeholder is read before it is deleted; the caller's pointer to
    // it is invalid on return.
    const QRect rect = placeholder->geometry();
    const int id = GetDlgCtrlID(placeholder);
    const QString text = placeholder->windowTitle();
    delete placeholder;
    return Create(text, style, rect, parent, static_cast<UINT>(id));
}

BOOL CStatusControl::CreateChildren()
{
    if (!m_window || m_cancel)
        return FALSE;
    const int height = m_window->height();
    m_cancel = new QPushButton(QStringLiteral("Cancel"), m_window);
    m_cancel->setGeometry(0, 0, kCancelWidth, height);
    SetDlgCtrlID(m_cancel, IDC_STATUS_CANCEL);
    // With the window as context object, the connection ends when the window is destroyed.
    QObject::connect(m_cancel, &QPushButton::clicked, m_window,
                     [this] { SendMessage(this, WM_COMMAND, IDC_STATUS_CANCEL); });

    m_progress = new CStatusProgressControl(m_window);
    // One pixel stays free between the two: in a window 300 wide the button covers x 0..49 and the
    // bar starts at 51 with width 249.
    m_progress->setGeometry(kCancelWidth + 1, 0, m_window->width() - kCancelWidth - 1, height);
    m_progress->SetStyle(static_cast<int>(m_style));
    SetDlgCtrlID(m_progress, IDC_STATUS_PROGRESS);
    if (QWidget* parent = m_window->parentWidget()) {
        m_cancel->setFont(parent->font());
        m_progress->setFont(parent->font());
    }
    m_cancel->show();
    m_progress->show();
    Reset();
    m_window->show();
    return TRUE;
}

void CStatusControl::GrowToHold(const QRect& rect)
{
    // QRect::right() and bottom() are inclusive, hence the + 1. The window only grows here: a
    // rectangle at x 60 with width 200 needs a width of 260.
    m_window->resize(std::max(m_window->width(), rect.right() + 1),
                     std::max(m_window->height(), rect.bottom() + 1));
}

BOOL CStatusControl::SetProgressRect(const QRect& rect)
{
    if (!m_progress)
        return FALSE;
    m_progress->setGeometry(rect);
    GrowToHold(rect);
    return TRUE;
}

BOOL CStatusControl::SetCancelRect(const QRect& rect)
{
    if (!m_cancel)
        return FALSE;
    m_cancel->setGeometry(rect);
    GrowToHold(rect);
    return TRUE;
}

void CStatusControl::SetStyle(DWORD style)
{
    m_style = style;
    if (m_progress)
        m_progress->SetStyle(static_cast<int>(style));
}

void CStatusControl::SetBlockCount(int count)
{
    if (m_progress)
        m_progress->SetBlockCount(count);
}

void CStatusControl::SetText(const QString& text)
{
    if (m_progress)
        m_progress->SetText(text);
}

void CStatusControl::Reset()
{
    if (m_progress) {
        // The upper limit equals kWholeBar, so range positions can be used as bar positions
        // without scaling.
        m_progress->SetRange(0, INT_MAX);
        m_progress->SetPos(0);
    }
    m_bCancelled = FALSE;
}

int CStatusControl::SetPos(int position, BOOL pumpAll)
{
    if (m_progress)
        m_progress->SetPos(position);
    // Processing all events lets a click on Cancel arrive during a long job, but it can also run
    // other handlers of the program before this returns. Otherwise only events already posted to
    // the window itself are delivered, which leaves out new mouse input.
    if (pumpAll)
        QCoreApplication::processEvents();
    else if (m_window)
        QCoreApplication::sendPostedEvents(m_window);
    return 0;
}

void CStatusControl::StartRange(int count, StatusRange* range)
{
    range->dEnd = kWholeBar;
    // A count of 4 gives steps of 536870911.75; the fraction is kept so that rounding errors do
    // not add up.
    range->dStep = StepOf(kWholeBar, count);
    range->dCurrent = 0;
    range->dPosition = 0;
    range->nCount = count;
    range->control = this;
}

LRESULT CStatusControl::WindowProc(UINT message, WPARAM wParam, LPARAM)
{
    // The low 16 bits of wParam hold the control id.
    if (message == WM_COMMAND && (wParam & 0xFFFF) == IDC_STATUS_CANCEL)
        Cancel();
    return 0;
}

void StatusRange::SubRange(int count, StatusRange* sub) const
{
    // Written so that a range whose numbers are not numbers counts as used up.
    if (!control || !(dCurrent < dEnd)) {
        sub->dStep = sub->dEnd = sub->dCurrent = sub->dPosition = 0;
        sub->nCount = 0;
        return;
    }
    // The sub-range starts at the parent's present position and spans one parent step, so it is
    // set up before the parent's Step for that piece. The parent's own position does not move with
    // it. If the parent's step is 536870911.75, a count of 2 gives sub-steps of 268435455.875.
    sub->dPosition = dPosition;
    sub->dCurrent = 0;
    sub->dEnd = dStep;
    sub->nCount = count;
    sub->dStep = StepOf(dStep, count);
    // A control already set in the sub-range is kept.
    if (!sub->control)
        sub->control = control;
}

void StatusRange::Step(BOOL pumpAll)
{
    if (!control)
        return;
    dCurrent += dStep;
    // The step that reaches the end does not move the bar: with a count of 4, three steps bring it
    // to 1610612735 and the fourth only marks the range as used up.
    if (!(dCurrent < dEnd))
        return;
    dPosition += dStep;
    // The clamp keeps the value within int, since converting a larger double would be undefined.
    const double position = std::clamp(std::trunc(dPosition), 0.0, kWholeBar);
    control->SetPos(static_cast<int>(position), pumpAll);
}

void StatusRange::SetText(const QString& text)
{
    if (control)
        control->SetText(text);
}

void StatusRange::SetCancelled()
{
    if (control)
        control->SetCancelled();
}

int StatusRange::IsCancelled() const
{
    // A range without a control reads as not cancelled.
    return control ? control->IsCancelled() : 0;
}

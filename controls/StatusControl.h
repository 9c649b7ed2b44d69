#pragma once
// A "Cancel" button beside a progress bar in one child window, for long operations that
// advance a bar and poll whether the user gave up. StatusRange splits the bar into steps
// and nested sub-steps, so that an operation made of parts can advance one bar.
//
// The control is reference-counted: holders keep it through CStatusControlRef. It outlives
// its window while a reference holds it, and deletes itself when its window goes and no
// reference is left.

#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include "controls/ReferenceCount.h"
#include "controls/StatusProgressControl.h"
#include "platform/window_messages.h"

// Child ids inside the control.
inline constexpr UINT IDC_STATUS_PROGRESS = 256;
inline constexpr UINT IDC_STATUS_CANCEL = 257;

struct StatusRange;

class CStatusControl : public CReferenceCount, public MessageTarget {
public:
    CStatusControl() = default;
    ~CStatusControl() override;

    // Creates the window at `rect` of `parent` with control id `id`, then its children;
    // FALSE when it exists already.
    BOOL Create(const QString& text, DWORD style, const QRect& rect, QWidget* parent, UINT id);
    // Takes the place, id and text of `placeholder`, which is destroyed; FALSE without one.
    BOOL ReplaceWindow(QWidget* placeholder, DWORD style);
    // The button at the left (50 pixels) and the bar over the rest; then Reset and show.
    BOOL CreateChildren();

    // Move the bar or the button, growing the control to hold it.
    BOOL SetProgressRect(const QRect& rect);
    BOOL SetCancelRect(const QRect& rect);

    void SetStyle(DWORD style);
    void SetBlockCount(int count);
    void SetText(const QString& text);

    // Range 0 .. 0x7FFFFFFF, position 0, not cancelled.
    void Reset();
    // Sets the bar and lets waiting events run: every event with pumpAll, else only those
    // posted to the control's own window. Returns 0.
    int SetPos(int position, BOOL pumpAll);

    virtual void Cancel() { m_bCancelled = TRUE; }
    void SetCancelled() { m_bCancelled = TRUE; }
    int IsCancelled() const { return m_bCancelled; }

    // `range` becomes the whole bar, split into `count` steps.
    void StartRange(int count, StatusRange* range);

    QWidget* Window() const { return m_window; }
    CStatusProgressControl* Progress() const { return m_progress; }
    QPushButton* CancelButton() const { return m_cancel; }

    // WM_COMMAND from the button calls Cancel.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    friend class StatusControlWindow;
    // The window is gone: without references the control goes too.
    void PostNcDestroy();
    void GrowToHold(const QRect& rect);

    QPointer<QWidget> m_window;
    QPointer<CStatusProgressControl> m_progress;
    QPointer<QPushButton> m_cancel;
    DWORD m_style = 0;
    int m_bCancelled = 0;
};

// A part of the bar: steps of dStep until dEnd is consumed, from bar position dPosition on.
struct StatusRange {
    double dStep = 0;
    double dEnd = 0;
    double dCurrent = 0;
    double dPosition = 0;
    int nCount = 0;
    CStatusControlRef control;

    // `sub` covers this range's next step in `count` steps; a used-up range or one without a
    // control gives a sub-range whose steps do nothing.
    void SubRange(int count, StatusRange* sub) const;
    // Consumes one step; moves the bar unless that step uses the range up.
    void Step(BOOL pumpAll);
    void SetText(const QString& text);
    void SetCancelled();
    int IsCancelled() const;
};

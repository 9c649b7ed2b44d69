#pragma once
// The percentage bar: segments coloured and sized by their values, whose splits the user
// drags. The window it notifies hears "PERCENTAGE_CHANGED" on every move of a drag and
// "PERCENTAGE_DROP" at its end, with the bar in wParam and the split's index in lParam.

#include <string>

#include <QWidget>

#include "controls/PercentageBar.h"
#include "platform/window_messages.h"

class CPercentageCtrl : public QWidget, public MessageTarget {
public:
    explicit CPercentageCtrl(QWidget* parent = nullptr);

    // The messages' numbers, registered by name.
    static UINT ChangedMessage();
    static UINT DropMessage();

    // The receiver of the two messages (the dialog that owns the bar).
    void SetNotifyWindow(HWND window) { m_notify = window; }

    // As the model's; SetSegment and RemoveSegment repaint, AddSegment and InsertSegment not.
    int AddSegment(UINT value, const std::string& label, COLORREF colour);
    BOOL InsertSegment(UINT value, const std::string& label, int index, COLORREF colour);
    BOOL SetSegment(UINT value, const std::string& label, int index, COLORREF colour);
    BOOL RemoveSegment(int index);
    UINT GetSegmentValue(int index) const { return m_bar.GetSegmentValue(index); }
    double GetSegmentFraction(int index) const { return m_bar.GetSegmentFraction(index); }
    int GetSegmentCount() const { return m_bar.GetSegmentCount(); }
    void SetStyle(int style) { m_bar.SetStyle(style); }
    void SetValueScale(double scale) { m_bar.SetValueScale(scale); }
    double GetValueScale() const { return m_bar.GetValueScale(); }
    const PercentageBar& Bar() const { return m_bar; }

    LRESULT WindowProc(UINT, WPARAM, LPARAM) override { return 0; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool Vertical() const { return (m_bar.Style() & PERCENTAGE_VERTICAL) != 0; }
    int Length() const { return Vertical() ? height() : width(); }
    int Along(const QPoint& p) const { return Vertical() ? p.y() : p.x(); }
    void Notify(UINT message, int split);
    void SetSizingCursor();

    PercentageBar m_bar;
    HWND m_notify = nullptr;
};

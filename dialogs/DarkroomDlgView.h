#pragma once
// The "Darkroom" panel on screen: a small tool window that stays above the main window, made
// hidden with the frame and shown by the panel's commands, taking the keyboard as it shows.
// A thin view over CDarkroomDlg: each value is a caption, a number, a two-part percentage bar
// and a pair of arrow buttons that step the value.

#include <array>

#include <QWidget>

#include "adjust/DarkroomDlg.h"
#include "platform/window_messages.h"

class CPercentageCtrl;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;

class DarkroomDlgView : public QWidget, public DarkroomWindow, public MessageTarget {
public:
    // `frame` is the main window: the panel stays above it and first shows in its lower
    // right corner.
    DarkroomDlgView(CDarkroomDlg& dlg, QWidget* frame);
    ~DarkroomDlgView() override;

    void ShowValues() override;
    bool IsPanelVisible() const override { return isVisible(); }
    void ShowPanel() override;
    void HidePanel() override { hide(); }
    void EnableChildren(bool enable) override;
    void BeginColorCastPick() override;
    void EndColorCastPick() override;
    void BeginRedEyePick(HWND imageView) override;

    // The bars' drags and releases.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CPercentageCtrl* Bar(int which) const { return m_rows[which].bar; }
    QToolButton* SpinDown(int which) const { return m_rows[which].down; }
    QToolButton* SpinUp(int which) const { return m_rows[which].up; }
    QLabel* ValueLabel(int which) const { return m_rows[which].value; }
    QLabel* Caption(int which) const { return m_rows[which].caption; }
    QCheckBox* PreviewCheck() const { return m_preview; }
    QCheckBox* PreserveLuminosityCheck() const { return m_preserve; }
    QComboBox* RangeCombo() const { return m_range; }
    QComboBox* ChannelCombo() const { return m_channel; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }
    QPushButton* ResetButton() const { return m_reset; }

protected:
    void moveEvent(QMoveEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // While the colour-cast pick holds the mouse, a left press anywhere picks.
    void mousePressEvent(QMouseEvent* event) override;

private:
    struct Row {
        QLabel* caption = nullptr;
        QLabel* value = nullptr;
        CPercentageCtrl* bar = nullptr;
        QToolButton* down = nullptr;
        QToolButton* up = nullptr;
    };

    void BuildRow(int which, class QGridLayout* grid, int line);
    int BarIndex(WPARAM bar) const;

    CDarkroomDlg& m_dlg;
    QWidget* m_frame;
    std::array<Row, kDarkroomValueCount> m_rows;
    QCheckBox* m_preview = nullptr;
    QCheckBox* m_preserve = nullptr;
    QComboBox* m_range = nullptr;
    QComboBox* m_channel = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_reset = nullptr;
    bool m_placed = false;
    bool m_picking = false;
};

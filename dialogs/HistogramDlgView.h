#pragma once
// The histogram dialog on screen: a thin Qt view over CHistogramDlg. Enter, Escape, its Close
// button and the close box close it.

#include <QDialog>

#include "dialogs/HistogramDlg.h"

class HistogramWidgetView;
class SliderStripView;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

class HistogramDlgView : public QDialog, public HistogramDlgWindow {
public:
    HistogramDlgView(CHistogramDlg& dlg, QWidget* parent);

    void ShowWindow(bool show) override;
    void MoveTo(int x, int y) override;
    void Refresh() override;

    QComboBox* ChannelCombo() const { return m_channel; }
    QSpinBox* LowEdit() const { return m_low; }
    QSpinBox* HighEdit() const { return m_high; }
    HistogramWidgetView* Histogram() const { return m_histogram; }
    SliderStripView* MarkerStrip() const { return m_strip; }
    // The seven statistics in the order pixels, mean, deviation, median, range, count,
    // percentile.
    QLabel* StatisticLabel(int index) const { return m_statistics[index]; }
    QPushButton* CloseButton() const { return m_close; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    CHistogramDlg& m_dlg;
    QComboBox* m_channel = nullptr;
    QSpinBox* m_low = nullptr;
    QSpinBox* m_high = nullptr;
    HistogramWidgetView* m_histogram = nullptr;
    SliderStripView* m_strip = nullptr;
    QLabel* m_statistics[7] = {};
    QPushButton* m_close = nullptr;
};

// The process's histogram dialog over the tool's state, its window a child of `parent`
// (hidden until shown); it becomes g_pHistogramDlg.
CHistogramDlg* CreateHistogramDlg(HistogramToolState* state, QWidget* parent);

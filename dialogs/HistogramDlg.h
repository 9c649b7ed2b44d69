#pragma once
// The modeless "Histogram" dialog of the histogram tool: the histogram of the active image in
// one of four channels, a strip under it whose two markers choose a range of values, and the
// statistics of the pixels in that range. It changes nothing in the image and leaves the
// document usable (no command lock). One per process, made at the tool's first show and kept
// until the application ends; the window is HistogramDlgView.

#include <memory>

#include "adjust/histogram_tool.h"

// What the dialog asks of its window.
class HistogramDlgWindow {
public:
    virtual ~HistogramDlgWindow() = default;
    virtual void ShowWindow(bool show) = 0;
    virtual void MoveTo(int x, int y) = 0;
    // Takes every control's value from the dialog again and repaints.
    virtual void Refresh() = 0;
};

class CHistogramDlg : public HistogramToolDialog {
public:
    // Takes over the tool's state; frees it and the window when the dialog goes.
    explicit CHistogramDlg(HistogramToolState* state);
    ~CHistogramDlg() override;
    CHistogramDlg(const CHistogramDlg&) = delete;
    CHistogramDlg& operator=(const CHistogramDlg&) = delete;

    void SetWindow(std::unique_ptr<HistogramDlgWindow> window) { m_window = std::move(window); }
    HistogramDlgWindow* Window() const { return m_window.get(); }
    HistogramToolState* State() const { return m_state; }
    bool IsShown() const { return m_shown; }

    // The window exists: it moves to the saved dialog position when that is on the screen.
    void OnInitDialog();
    // The window moved to (x, y) on the screen.
    void OnMoved(int x, int y);

    void ShowStatistics(const HistogramStatisticsTexts& texts) override;
    void ShowDialog() override;
    void HideDialog() override;

    // Typed range ends (0..255): the marker and the band move; the statistics wait.
    void OnLowChange(int value);
    void OnHighChange(int value);
    void OnChannelChange(int index);
    // The marker strip, in its own pixels: presses on the gradient (its top 15 rows) are
    // ignored; a release after a drag shows the statistics of the new range.
    void OnStripPress(int x, int y);
    void OnStripMotion(int x);
    void OnStripRelease();
    // Enter, Escape and the close box close the dialog: the tool ends and the one chosen
    // before the histogram comes back.
    void OnOK();
    void OnCancel();
    void OnClose();

    int m_nLow = 0;
    int m_nHigh = 255;
    int m_nChannel = 0;
    HistogramStatisticsTexts m_texts;
    bool m_bDragging = false;

private:
    void Refresh();

    HistogramToolState* m_state;
    std::unique_ptr<HistogramDlgWindow> m_window;
    bool m_shown = false;
};

// The histogram dialog of the process; null before the tool's first show.
extern CHistogramDlg* g_pHistogramDlg;

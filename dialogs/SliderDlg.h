#pragma once
// "Adjust Backlighting": one value 0..100, typed or set by dragging the split of a two-part
// percentage bar, turned into a gamma of red, green and blue that previews through the
// dialog-less levels state. OK keeps one "Level" step, Cancel puts the pixels back. No
// command of the program opens it; the window is SliderDlgView.

#include <string>

#include "platform/window_messages.h"

class CImageDoc;
class CPercentageCtrl;
class ToolView;
struct LevelsState;

// What the dialog asks of its window.
class SliderDlgWindow {
public:
    virtual ~SliderDlgWindow() = default;
    virtual CPercentageCtrl& Bar() = 0;
    // The edit, the label and the caption take the dialog's members.
    virtual void UpdateControls() = 0;
    virtual void SetCaption(const std::string& title) = 0;
    virtual void Close() = 0;
};

class CSliderDlg : public MessageTarget {
public:
    CSliderDlg(ToolView* view, CImageDoc* document) : m_view(view), m_pDoc(document) {}

    // Starts the dialog-less levels on the document and splits the bar at the value.
    void OnInitDialog(SliderDlgWindow& window);
    // "PERCENTAGE_CHANGED" of the bar's first split takes its value; answers 1.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // A typed value 0..100: the bar follows and the gamma previews.
    void OnEditChange(UINT value);
    void OnOK();
    void OnCancel();

    // log10(10 - v / 20) when darkening (mode 0), else log10(v + 10): 1 at 0 either way.
    double Gamma() const;

    UINT m_nValue = 0;
    std::string m_label = "Slide to adjust backlighting darker.";
    std::string m_title;
    int m_nMode = 0;

private:
    void ApplyGamma();

    ToolView* m_view;
    CImageDoc* m_pDoc;
    LevelsState* m_levels = nullptr;
    SliderDlgWindow* m_pWindow = nullptr;
};

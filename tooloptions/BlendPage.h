#pragma once
// The gradient tool's page: the shape ("blend"/"gradient type"), the gradient picker, the
// offset, Reverse and Supersampling, each written at once; the tool reads them when a blend
// starts. The shared Mode and Opacity stay hidden. A colour change re-renders the previews of
// the gradients that follow the colours.

#include <memory>

#include "platform/win_types.h"
#include "tooloptions/ToolOptionPage.h"

class CButtonCombo3;

inline constexpr int IDC_BLEND_SHAPE = 1520;
inline constexpr int IDC_BLEND_TYPE_LABEL = 1753;
inline constexpr int IDC_BLEND_OFFSET_LABEL = 1685;
inline constexpr int IDC_BLEND_OFFSET = 1427;
inline constexpr int IDC_BLEND_REVERSE = 1553;
inline constexpr int IDC_BLEND_SUPERSAMPLING = 1589;

class CBlendDlg : public ToolOptionPage {
public:
    CBlendDlg();
    ~CBlendDlg() override;

    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The foreground or background colour may have changed: at most one of them is taken
    // per call (three previews for the foreground, two for the background).
    LRESULT OnColorsChanged();

    // Null when the gradient strip could not be made.
    CButtonCombo3* GradientPicker() const { return m_picker.get(); }

protected:
    const PageTemplate& Template() const override { return m_template; }
    int FirstControlAfterPaintOptions() const override { return IDC_BLEND_OFFSET_LABEL; }
    void LoadSettings() override;
    void DoDataExchange(PageDataExchange& exchange) override;
    void OnControlsAttached() override;
    LRESULT OnToolPageReset(WPARAM fromResetAll) override;
    LRESULT OnSliderDone(int value, int controlId) override;

private:
    void OnOffsetChanged();
    void OnCheckChanged(const char* key, const int& value);
    void OnShapeChanged();
    void ShowValues();

    PageTemplate m_template;
    std::unique_ptr<CButtonCombo3> m_picker;
    COLORREF m_foreground = 0;
    COLORREF m_background = 0;
    int m_shape = 0;
    int m_offset = 0;
    int m_reverse = 0;
    int m_supersampling = 0;
};

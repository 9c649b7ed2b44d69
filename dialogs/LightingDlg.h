#pragma once
// The lighting dialog: a modal dialog that lights the layer in a preview of its own, where the
// light's handle is dragged, and lights the layer itself only on OK, as one "Lighting" step.
// Every opening starts from the engine's defaults, with the light colour from the settings;
// nothing is written back. A change restarts a 100 ms timer whose expiry recomputes the
// preview, so that a burst of changes costs one computation.

#include <string>

#include "effects/lighting_preview.h"
#include "platform/progress.h"
#include "platform/window_messages.h"

class CDibImage;
class CImageDoc;

// What the dialog asks of its window.
class LightingDlgWindow {
public:
    virtual ~LightingDlgWindow() = default;
    // The size of the preview area in pixels.
    virtual void PreviewAreaSize(int* width, int* height) const = 0;
    // The bar's first segment at `value` of 50, its label the value times `scale`.
    virtual void SetBar(int barId, UINT value, double scale) = 0;
    virtual void SetTypeIndex(int index) = 0;
    // Kills the preview timer and sets it again to 100 ms.
    virtual void RestartPreviewTimer() = 0;
    virtual void KillPreviewTimer() = 0;
    // Paints the preview area again: the preview image and the handle over it.
    virtual void RedrawPreview() = 0;
    // The colour swatch painted again in the light colour.
    virtual void RedrawSwatch() = 0;
    // The colour chooser on `colour`, modal to the dialog; true after OK.
    virtual bool ChooseColor(COLORREF& colour) = 0;
    virtual void ShowStatus(const std::string& text) = 0;
    virtual void SetProgressStyle(int style) = 0;
    virtual CProgressCtrl* Progress() = 0;
    // Ends the modal run with IDOK or IDCANCEL.
    virtual void EndDialog(int result) = 0;
};

class CLightingDlg : public MessageTarget {
public:
    static constexpr const char* kCaption = "Lighting";

    CLightingDlg(HWND parent, CImageDoc* doc, CDibImage* image);
    ~CLightingDlg() override;

    BOOL OnInitDialog(LightingDlgWindow& window);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The type combo's item: 0 "Point", 1 "Direct Sun".
    void OnTypeChange(int index);
    // A bar's first segment moved to `value`.
    void OnBarChanged(int barId, UINT value);
    void OnColorButton();
    // The mouse in preview-area coordinates.
    void OnLButtonDown(int x, int y);
    void OnMouseMove(int x, int y);
    void OnLButtonUp();
    // The preview timer ran out: the preview is computed again and drawn.
    void OnTimer();
    // Before the preview area paints: the first paint computes the preview.
    void PreparePaint();
    void OnOK();
    void OnCancel();

    COLORREF LightColor() const { return m_color; }
    const LightingPreviewRect& PreviewRect() const { return m_rect; }
    LightingHandle Handle() const;
    bool IsDragging() const { return m_dragging; }
    // How often the preview was computed since the dialog opened.
    int PreviewComputations() const { return m_computations; }

private:
    void ComputePreview();

    CImageDoc* m_pDoc;
    CDibImage* m_pImage;
    LightingDlgWindow* m_pWindow = nullptr;
    COLORREF m_color = 0xFFFFFF;
    int m_areaWidth = 0;
    int m_areaHeight = 0;
    LightingPreviewRect m_rect{};
    bool m_recompute = true;
    bool m_dragging = false;
    int m_computations = 0;
};

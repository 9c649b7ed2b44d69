#pragma once
// The modeless "Create Transparency" dialog: a colour of the active layer becomes transparent,
// either by lowering the alpha of the pixels near it or by taking the colour out of every
// pixel. The colour is picked in the image, read from its upper left pixel, or is the
// foreground, background or a chosen colour; with "Contiguous selection" only the region
// around the picked point changes. Each preview is one undo group that the next preview or
// Cancel takes back while it is the newest step. The window is ColorAlphaDlgView.

#include "dialogs/AdjustToolDlg.h"
#include "dialogs/PreviewUndoMark.h"

class CImageObjectView;

// The list's colour sources, and the one of the colour chooser.
enum ColorAlphaSource : int {
    COLOR_ALPHA_PICKED = 0,
    COLOR_ALPHA_CORNER = 1,
    COLOR_ALPHA_FOREGROUND = 2,
    COLOR_ALPHA_BACKGROUND = 3,
    COLOR_ALPHA_CHOSEN = 5,
};

// What the dialog asks of its window besides the shared part.
class ColorAlphaDlgWindow : public AdjustDlgWindow {
public:
    // The controls take the dialog's values (list, colour, tolerance, mode, partial).
    virtual void ShowValues() = 0;
    // The tolerance edit, spin and slider and "Allow partial transparency".
    virtual void EnableToleranceControls(bool enable) = 0;
    // "Contiguous selection": offered once a point of the image gives the colour.
    virtual void EnableContiguous(bool enable) = 0;
};

class CColorAlphaDlg : public CAdjustToolDlg {
public:
    explicit CColorAlphaDlg(CImageObjectView* view) : m_pView(view) {}
    ~CColorAlphaDlg() override;

    // Reads the settings of "create transparency"; no preview runs.
    void OnInitDialog(ColorAlphaDlgWindow& window);

    // The list's choice; the corner, foreground and background colours preview at once.
    void OnColorSource(int index);
    // The colour chooser's choice: kept, not previewed.
    void OnColorChosen(COLORREF colour);
    // 0 lowers alpha only, 1 takes the colour out (its tolerance controls go off); no preview.
    void OnMode(int mode);
    void OnPartialTransparency(BOOL on);
    void OnContiguous(BOOL on);
    // A typed tolerance is kept without preview; a released slider previews.
    void OnToleranceEdit(int tolerance);
    void OnToleranceReleased(int tolerance);

    int m_nMode = 0;
    BOOL m_bAntialias = TRUE;
    int m_nTolerance = 0;
    COLORREF m_crColor = 0;
    int m_nColorSource = -1;
    BOOL m_bContiguous = FALSE;
    // The picked point in the active image's pixels.
    POINT m_ptPicked{0, 0};
    // "Contiguous selection" may be ticked: the colour came from a point of the image.
    bool ContiguousOffered() const { return m_bContiguousOffered; }

protected:
    bool HasState() const override { return m_pView != nullptr; }
    void RunPreview() override;
    void Commit() override {}
    void Revert() override;
    void FreeState() override { m_pView = nullptr; }
    void OnColorPicked(COLORREF colour, POINT client) override;
    void OnClosing() override;

private:
    void WriteSettings() const;
    void OfferContiguous(bool offer);

    CImageObjectView* m_pView;
    ColorAlphaDlgWindow* m_pColorWindow = nullptr;
    bool m_bContiguousOffered = false;
    PreviewUndoMark m_preview;
};

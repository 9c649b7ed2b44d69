#pragma once
// The modeless "Select By Color Range" dialog: the document's selection becomes every pixel
// of the active image near a colour, or the connected region of such pixels around a point
// clicked in the image, combined with the selection by the chosen mode. Each preview changes
// the selection as a step of its own and the next preview takes it back while it is the
// newest step, so every mode starts from the opening selection; Cancel loads the opening
// selection back. The window is ByColorDlgView.

#include <memory>

#include "dialogs/AdjustToolDlg.h"
#include "dialogs/PreviewUndoMark.h"

class CChannel;
class CImageObjectView;

// The list's colour sources, and the one of the colour chooser.
enum ByColorSource : int {
    BY_COLOR_PICKED = 0,
    BY_COLOR_FOREGROUND = 1,
    BY_COLOR_BACKGROUND = 2,
    BY_COLOR_CHOSEN = 5,
};

// What the dialog asks of its window besides the shared part.
class ByColorDlgWindow : public AdjustDlgWindow {
public:
    // The controls take the dialog's values (list, colour, tolerance, feather, checks).
    virtual void ShowValues() = 0;
    // "Contiguous selection": offered once a point of the image gives the colour.
    virtual void EnableContiguous(bool enable) = 0;
};

class CByColorDlg : public CAdjustToolDlg {
public:
    explicit CByColorDlg(CImageObjectView* view);
    ~CByColorDlg() override;

    // Keeps a copy of the selection and reads the settings of "by color"; no preview runs.
    void OnInitDialog(ByColorDlgWindow& window);

    // The list's choice (the foreground and background colours take the colour); previews.
    void OnColorSource(int index);
    // The colour chooser's choice; previews.
    void OnColorChosen(COLORREF colour);
    // 0 new selection, 1 add, 2 subtract, 3 intersect; previews.
    void OnMode(int mode);
    // Typed values move the sliders only; a released slider previews.
    void OnToleranceEdit(int tolerance);
    void OnFeatherEdit(int feather);
    void OnToleranceReleased(int tolerance);
    void OnFeatherReleased(int feather);
    // Taken at the next preview.
    void OnContiguous(BOOL on) { m_bContiguous = on; }
    void OnAntialias(BOOL on) { m_bAntialias = on; }

    COLORREF m_crColor = 0;
    int m_nColorSource = -1;
    int m_nTolerance = 15;
    int m_nFeather = 0;
    BOOL m_bAntialias = FALSE;
    BOOL m_bContiguous = FALSE;
    int m_nMode = 0;
    // The picked point in the active image's pixels.
    POINT m_ptPicked{0, 0};
    bool ContiguousOffered() const { return m_bContiguousOffered; }

protected:
    bool HasState() const override { return m_pView != nullptr; }
    void RunPreview() override;
    void Commit() override {}
    void Revert() override;
    void FreeState() override;
    void OnColorPicked(COLORREF colour, POINT client) override;
    void OnClosing() override;

private:
    void WriteSettings() const;
    void OfferContiguous(bool offer);

    CImageObjectView* m_pView;
    ByColorDlgWindow* m_pColorWindow = nullptr;
    std::unique_ptr<CChannel> m_savedSelection;
    bool m_bContiguousOffered = false;
    PreviewUndoMark m_preview;
};

#pragma once
// The modeless "Posterize" dialog of the posterize tool: the number of levels as an edit and
// a slider, and a live preview. OK keeps one "Posterize" step, Cancel puts the pixels back.
// The window is PosterizeDlgView.

#include "adjust/posterize.h"
#include "dialogs/AdjustToolDlg.h"

// What the dialog asks of its window besides the shared part.
class PosterizeDlgWindow : public AdjustDlgWindow {
public:
    // The edit and the slider take the dialog's levels.
    virtual void ShowLevels(bool edit, bool slider) = 0;
};

class CPosterizeDlg : public CAdjustToolDlg, public PosterizeToolDialog {
public:
    explicit CPosterizeDlg(PosterizeState* state) : m_state(state) {}
    ~CPosterizeDlg() override;

    void OnInitDialog(PosterizeDlgWindow& window);

    void CancelDialog() override { OnCancel(); }

    // Typed levels move the slider; nothing is previewed.
    void OnLevelsEdit(int levels);
    // A trackbar code and position: a page step or a released thumb previews, a dragged
    // thumb only follows.
    void OnSlider(int code, int position);

    PosterizeState* State() const { return m_state; }

    int m_nLevels = kPosterizeDefaultLevels;

protected:
    bool HasState() const override { return m_state != nullptr; }
    void RunPreview() override { posterize_preview(); }
    void Commit() override { posterize_commit(); }
    void Revert() override { posterize_cancel(); }
    void FreeState() override;

private:
    PosterizeState* m_state;
    PosterizeDlgWindow* m_pPosterizeWindow = nullptr;
};

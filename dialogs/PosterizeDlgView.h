/*
 * Joins the shared widget behaviour of AdjustDlgView with the PosterizeDlgWindow interface, mostly
 * by one-line forwards to the base or to QWidget.
 */
#pragma once
// The posterize dialog on screen: a thin Qt view over CPosterizeDlg.

#include <memory>

#include "dialogs/AdjustDlgView.h"
#include "dialogs/PosterizeDlg.h"

class CMySliderControl;
class QCheckBox;
class QPushButton;
class QSpinBox;

class PosterizeDlgView : public AdjustDlgView, public PosterizeDlgWindow {
public:
    PosterizeDlgView(std::unique_ptr<CPosterizeDlg> dlg, QWidget* parent);

    void ShowLevels(bool edit, bool slider) override;
    void MoveTo(int x, int y) override { move(x, y); }
    void EnableControls(bool enable) override { EnableChildren(enable, nullptr); }
    // No file is chosen here: the arguments are ignored, the out string stays as it was and the
    // answer is false.
    bool ChooseFile(bool, const std::string&, const char*, std::string&) override { return false; }
    void DestroyWindow() override { CloseDialogWindow(); }
    bool FocusInNumberEdit() const override { return NumberEditHasFocus(); }
    void PreviewShown() override { MarkNumberEditsPreviewed(); }

    CPosterizeDlg& Dlg() const { return *m_dlg; }
    QSpinBox* LevelsEdit() const { return m_levels; }
    CMySliderControl* Slider() const { return m_slider; }

protected:
    std::vector<QWidget*> NumberEdits() const override;

private:
    // Owned here, while the base was constructed with a reference to the same object.
    std::unique_ptr<CPosterizeDlg> m_dlg;
    // Both controls are created with this view as Qt parent, which deletes them.
    QSpinBox* m_levels = nullptr;
    CMySliderControl* m_slider = nullptr;
};

// The posterize dialog over a new state, shown as a child window of `parent`.
PosterizeToolDialog* CreatePosterizeDlg(PosterizeState* state, QWidget* parent);

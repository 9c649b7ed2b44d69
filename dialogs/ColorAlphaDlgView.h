/*
 * Declares a window with two roles: as an AdjustDlgView it is the Qt widget with the shared dialog
 * behaviour, and as a ColorAlphaDlgWindow it is what the dialog calls back into. The short inline
 * overrides pass such calls on to the widget side, and the longer ones copy dialog state into the
 * controls. The accessors hand out controls that the view keeps.
 */
#pragma once
// The "Create Transparency" dialog on screen: a thin Qt view over CColorAlphaDlg.

#include <memory>

#include "dialogs/AdjustDlgView.h"
#include "dialogs/ColorAlphaDlg.h"

class CMySliderControl;
class ColorSwatchButton;
class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;
class QSpinBox;

class ColorAlphaDlgView : public AdjustDlgView, public ColorAlphaDlgWindow {
public:
    ColorAlphaDlgView(std::unique_ptr<CColorAlphaDlg> dlg, QWidget* parent);

    void ShowValues() override;
    void EnableToleranceControls(bool enable) override;
    void EnableContiguous(bool enable) override;
    void MoveTo(int x, int y) override { move(x, y); }
    void EnableControls(bool enable) override;
    // This dialog has no file to choose, so the request reports failure and leaves the output
    // string untouched.
    bool ChooseFile(bool, const std::string&, const char*, std::string&) override { return false; }
    void DestroyWindow() override { CloseDialogWindow(); }
    bool FocusInNumberEdit() const override { return NumberEditHasFocus(); }
    void PreviewShown() override { MarkNumberEditsPreviewed(); }

    CColorAlphaDlg& Dlg() const { return *m_dlg; }
    QComboBox* SourceList() const { return m_source; }
    ColorSwatchButton* ColorButton() const { return m_color; }
    QCheckBox* ContiguousCheck() const { return m_contiguous; }
    QSpinBox* ToleranceEdit() const { return m_tolerance; }
    CMySliderControl* Slider() const { return m_slider; }
    QRadioButton* AlphaOnlyRadio() const { return m_alphaOnly; }
    QRadioButton* AdjustColorsRadio() const { return m_adjustColors; }
    QCheckBox* PartialCheck() const { return m_partial; }

protected:
    std::vector<QWidget*> NumberEdits() const override;
    // A click in the picture picks the colour.
    bool PicksFromPicture() const override { return true; }

private:
    // The view owns the dialog, while the AdjustDlgView base is given a reference to the same
    // object.
    std::unique_ptr<CColorAlphaDlg> m_dlg;
    // The control pointers do not own: each control has the group box as its Qt parent, which
    // deletes it. They are null only until the constructor fills them.
    QComboBox* m_source = nullptr;
    ColorSwatchButton* m_color = nullptr;
    QCheckBox* m_contiguous = nullptr;
    QSpinBox* m_tolerance = nullptr;
    CMySliderControl* m_slider = nullptr;
    QRadioButton* m_alphaOnly = nullptr;
    QRadioButton* m_adjustColors = nullptr;
    QCheckBox* m_partial = nullptr;
};

// The dialog for the view's document, shown as a child window of `parent`; the receiver of
// the view's picked colours.
HWND CreateColorAlphaDlg(CImageObjectView* view, QWidget* parent);

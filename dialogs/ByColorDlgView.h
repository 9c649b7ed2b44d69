#pragma once
// The "Select By Color Range" dialog on screen: a thin Qt view over CByColorDlg.

#include <memory>

#include "dialogs/AdjustDlgView.h"
#include "dialogs/ByColorDlg.h"

class CMySliderControl;
class ColorSwatchButton;
class FooButton;
class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;

class ByColorDlgView : public AdjustDlgView, public ByColorDlgWindow {
public:
    ByColorDlgView(std::unique_ptr<CByColorDlg> dlg, QWidget* parent);

    void ShowValues() override;
    void EnableContiguous(bool enable) override;
    void MoveTo(int x, int y) override { move(x, y); }
    void EnableControls(bool enable) override;
    bool ChooseFile(bool, const std::string&, const char*, std::string&) override { return false; }
    void DestroyWindow() override { CloseDialogWindow(); }
    bool FocusInNumberEdit() const override { return NumberEditHasFocus(); }
    void PreviewShown() override { MarkNumberEditsPreviewed(); }

    CByColorDlg& Dlg() const { return *m_dlg; }
    QComboBox* SourceList() const { return m_source; }
    ColorSwatchButton* ColorButton() const { return m_color; }
    QSpinBox* ToleranceEdit() const { return m_tolerance; }
    CMySliderControl* ToleranceSlider() const { return m_toleranceSlider; }
    QSpinBox* FeatherEdit() const { return m_feather; }
    CMySliderControl* FeatherSlider() const { return m_featherSlider; }
    // 0 new selection, 1 add, 2 subtract, 3 intersect.
    FooButton* ModeButton(int mode) const { return m_modes[mode]; }
    QCheckBox* ContiguousCheck() const { return m_contiguous; }
    QCheckBox* AntialiasCheck() const { return m_antialias; }

protected:
    std::vector<QWidget*> NumberEdits() const override;
    // A click in the picture picks the colour.
    bool PicksFromPicture() const override { return true; }

private:
    std::unique_ptr<CByColorDlg> m_dlg;
    QComboBox* m_source = nullptr;
    ColorSwatchButton* m_color = nullptr;
    QSpinBox* m_tolerance = nullptr;
    CMySliderControl* m_toleranceSlider = nullptr;
    QSpinBox* m_feather = nullptr;
    CMySliderControl* m_featherSlider = nullptr;
    FooButton* m_modes[4] = {};
    QCheckBox* m_contiguous = nullptr;
    QCheckBox* m_antialias = nullptr;
};

// The dialog for the view's document, shown as a child window of `parent`; the receiver of
// the view's picked colours.
HWND CreateByColorDlg(CImageObjectView* view, QWidget* parent);

#pragma once
// The "Brush & Mask" palette: the window of BrushMaskModel, with the generated brush's
// preview box (dragged to shape the brush), its hardness and angle bars and menu, the
// built-in brush picker, opacity, paint mode, the pressure switches and the brush mask.

#include <map>

#include "palettes/BrushMaskModel.h"
#include "palettes/PaletteBar.h"

class CButtonCombo1;
class CPercentageCtrl;
class CSeparatorComboBox;
class PaintSwatch;
class QCheckBox;
class QLabel;
class QMenu;
class QSpinBox;
class QToolButton;

class CBrushMaskDlg : public CInitDialogBarF, public MessageTarget {
public:
    explicit CBrushMaskDlg(QWidget* parent = nullptr);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The brush menu with its items enabled by their rules; the caller owns it.
    QMenu* BuildBrushMenu();

    BrushMaskModel& Model() { return m_model; }
    QWidget* Preview() const { return m_preview; }
    CPercentageCtrl* Bar(UINT id) const;
    CButtonCombo1* Picker() const { return m_picker; }
    QToolButton* MaskButton(int type) const { return m_maskButtons[type]; }

protected:
    BOOL CreateControls() override;

private:
    void RunCommand(UINT id);
    void OnBarChanged(HWND bar);
    void ShowValues();
    void ShowMaskButtons();

    BrushMaskModel m_model;
    QWidget* m_preview = nullptr;
    CButtonCombo1* m_picker = nullptr;
    std::map<UINT, CPercentageCtrl*> m_bars;
    QLabel* m_opacityText = nullptr;
    QLabel* m_toleranceText = nullptr;
    QSpinBox* m_opacitySpin = nullptr;
    QSpinBox* m_toleranceSpin = nullptr;
    CSeparatorComboBox* m_mode = nullptr;
    QToolButton* m_maskButtons[3] = {};
    PaintSwatch* m_maskColor = nullptr;
    QCheckBox* m_antialias = nullptr;
    bool m_showing = false;
};

// The palette; null before its pane cell made it and after it went.
extern CBrushMaskDlg* g_pBrushMaskPalette;

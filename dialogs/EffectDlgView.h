#pragma once
// The window of an effect dialog, built from its parameter table: on the left a group of
// rows (colour swatch, slider with edit and unit, number edit, blend-mode combo, radio
// group), on the right "OK", "Cancel", "Reset" and "Preview", and the progress bar along the
// bottom. It owns its CEffectDlg and deletes both when it closes.

#include <memory>
#include <vector>

#include "dialogs/EffectDlg.h"
#include "dialogs/EffectFrameView.h"

class CButtonCombo;
class QLineEdit;

// A message target too: the pickers tell their dialog of a pick with WM_PICKER_CHANGED.
class EffectDlgView : public EffectFrameView<CEffectDlg, EffectDlgWindow>, public MessageTarget {
public:
    // Builds the window, runs the dialog's OnInitDialog and shows it.
    static EffectDlgView* Open(std::unique_ptr<CEffectDlg> dlg, const char* caption,
                               QWidget* parent = nullptr);

    // EffectDlgWindow
    void SetSliderRange(int id, int min, int max) override;
    void SetSpinPos(int spinId, double value) override;
    double GetSpinPos(int spinId) const override;
    void SetSliderPos(int id, int pos) override;
    int GetSliderPos(int id) const override;
    void FillBlendModes(int comboId) override;
    int SelectBlendMode(int comboId, int mode) override;
    int BlendModeAt(int comboId, int index) const override;
    void Repaint() override;

    void RefreshGradientPreviews(int count) override;
    POINT CentredOverMainWindow() const override;
    int PopupMenuAtButton(int buttonId, const std::vector<std::string>& items) override;
    void FillFontList(int id, const std::string& face, BYTE charset) override;
    std::string GetListText(int id) const override;
    void SelectListName(int id, const std::string& name, bool exact) override;
    bool FindFontEntry(int id, const std::string& name, std::string& face, BYTE& charset,
                       BYTE& pitchAndFamily) const override;
    bool FocusOnRadio() const override;
    void EnableItem(int id, bool enable) override;
    // The picker of the dialog; null when its strip could not be built.
    CButtonCombo* Picker() const { return m_picker.get(); }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    EffectDlgView(std::unique_ptr<CEffectDlg> dlg, const char* caption, QWidget* parent);
    QWidget* BuildParamRows();
    // The up-down of a row's edit.
    QWidget* UpDown(const EffectParam& p, QLineEdit* edit);
    // The picker of a picker row, created over its placeholder.
    void CreatePicker(const EffectParam& p);
    void PlacePicker();

    std::unique_ptr<CButtonCombo> m_picker;
    QWidget* m_pickerPlace = nullptr;
};

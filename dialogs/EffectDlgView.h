#pragma once
// The window of an effect dialog, built from its parameter table: on the left a group of
// rows (colour swatch, slider with edit and unit, number edit, blend-mode combo, radio
// group), on the right "OK", "Cancel", "Reset" and "Preview", and the progress bar along the
// bottom. It owns its CEffectDlg and deletes both when it closes.

#include <map>
#include <memory>
#include <vector>

#include "dialogs/EffectDlg.h"
#include "dialogs/ModelessDlgView.h"

class CButtonCombo;
class CStatusProgressControl;
class QCheckBox;
class QLineEdit;
class QPushButton;

// A message target too: the pickers tell their dialog of a pick with WM_PICKER_CHANGED.
class EffectDlgView : public ModelessDlgView, public EffectDlgWindow, public MessageTarget {
public:
    // Builds the window, runs the dialog's OnInitDialog and shows it.
    static EffectDlgView* Open(std::unique_ptr<CEffectDlg> dlg, const char* caption,
                               QWidget* parent = nullptr);

    CEffectDlg& Dialog() const { return *m_dlg; }
    QWidget* Item(int id) const;
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }
    QPushButton* ResetButton() const { return m_reset; }
    QCheckBox* PreviewCheck() const { return m_preview; }
    CStatusProgressControl* ProgressControl() const { return m_progress; }

    // DataExchangeControls
    std::string GetItemText(int id) const override;
    void SetItemText(int id, const std::string& text) override;
    int GetCheck(int id) const override;
    void SetCheck(int id, int checked) override;
    int GetRadioIndex(int firstId) const override;
    void SetRadioIndex(int firstId, int index) override;
    int GetListIndex(int id) const override;
    void SetListIndex(int id, int index) override;
    void FocusItem(int id) override;

    // EffectDlgWindow
    void SetSliderRange(int id, int min, int max) override;
    void SetSpinPos(int spinId, double value) override;
    double GetSpinPos(int spinId) const override;
    void SetSliderPos(int id, int pos) override;
    int GetSliderPos(int id) const override;
    void FillBlendModes(int comboId) override;
    int SelectBlendMode(int comboId, int mode) override;
    int BlendModeAt(int comboId, int index) const override;
    void SetProgressStyle(int style) override;
    CProgressCtrl* Progress() override;
    void EnableAll(bool enable) override;
    void ShowStatus(const std::string& text) override;
    bool FocusInNumberEdit() const override;
    void MoveTo(int x, int y) override;
    void Repaint() override;
    bool ChooseColor(COLORREF& colour) override;
    void DestroyWindow() override { CloseDialogWindow(); }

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
    void CancelDialog() override { m_dlg->OnCancel(); }
    void DialogDestroyed() override { m_dlg->OnDestroy(); }
    void DialogMoved(int x, int y) override { m_dlg->OnMoved(x, y); }
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    EffectDlgView(std::unique_ptr<CEffectDlg> dlg, const char* caption, QWidget* parent);
    QWidget* BuildParamRows();
    QWidget* BuildButtons();
    // The up-down of a row's edit.
    QWidget* UpDown(const EffectParam& p, QLineEdit* edit);
    // The picker of a picker row, created over its placeholder.
    void CreatePicker(const EffectParam& p);
    void PlacePicker();
    // Names a control and adds it to the controls that a run disables.
    template <class W> W* Control(W* widget, int id);

    std::unique_ptr<CEffectDlg> m_dlg;
    std::unique_ptr<CButtonCombo> m_picker;
    QWidget* m_pickerPlace = nullptr;
    std::vector<QWidget*> m_controls;
    std::vector<int> m_numberEdits;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_reset = nullptr;
    QCheckBox* m_preview = nullptr;
    CStatusProgressControl* m_progress = nullptr;
};

#pragma once
// The Tolerance dialog on screen: a thin Qt view over CToleranceDlg.

#include <QDialog>

#include "dialogs/ToleranceDlg.h"

class CMySliderControl;
class CNumSpinCtrl;
class QLineEdit;
class QSlider;

class ToleranceDlgView : public QDialog, public DataExchangeControls {
public:
    explicit ToleranceDlgView(CToleranceDlg& dlg, QWidget* parent = nullptr);

    QLineEdit* ValueEdit() const { return m_edit; }
    QSlider* Slider() const;
    CNumSpinCtrl* Spin() const { return m_spin; }

    // OK: closes only when the dialog's logic takes the value.
    void accept() override;

    // DataExchangeControls: the one edit.
    std::string GetItemText(int id) const override;
    void SetItemText(int id, const std::string& text) override;
    int GetCheck(int) const override { return 0; }
    void SetCheck(int, int) override {}
    int GetRadioIndex(int) const override { return -1; }
    void SetRadioIndex(int, int) override {}
    int GetListIndex(int) const override { return -1; }
    void SetListIndex(int, int) override {}
    void FocusItem(int id) override;

private:
    CToleranceDlg& m_dlg;
    QLineEdit* m_edit = nullptr;
    CMySliderControl* m_slider = nullptr;
    CNumSpinCtrl* m_spin = nullptr;
};

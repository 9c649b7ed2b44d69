#pragma once
// The window of a spare adjustment dialog, built from its layout: the combo on top, a row of
// label, slider and number edit per value, the check box, then OK and Cancel. It owns its
// logic; OK, Cancel and the close box end the adjustment and hide the window.

#include <memory>
#include <vector>

#include <QDialog>

#include "spare/AdjustSliderDlg.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QSlider;
class QSpinBox;

class AdjustSliderDlgView : public QDialog, public AdjustSliderWindow {
public:
    explicit AdjustSliderDlgView(std::unique_ptr<CAdjustSliderDlg> dlg, QWidget* parent = nullptr);
    ~AdjustSliderDlgView() override;

    CAdjustSliderDlg& Dialog() const { return *m_dlg; }
    QComboBox* Combo() const { return m_combo; }
    QSlider* Slider(int row) const { return m_sliders[row]; }
    QSpinBox* Edit(int row) const { return m_edits[row]; }
    QCheckBox* Check() const { return m_check; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

    // AdjustSliderWindow
    void HideWindow() override;
    void ShowValue(int row, int value) override;

protected:
    void reject() override;

private:
    std::unique_ptr<CAdjustSliderDlg> m_dlg;
    QComboBox* m_combo = nullptr;
    std::vector<QSlider*> m_sliders;
    std::vector<QSpinBox*> m_edits;
    QCheckBox* m_check = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_showing = false; // values shown by the logic are not set back into it
};

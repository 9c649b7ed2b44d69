/*
 * Puts CSliderDlg's members into Qt widgets and gives the dialog a window to drive through
 * SliderDlgWindow.
 */
#pragma once
// The backlighting slider dialog on screen: a thin Qt view over CSliderDlg.

#include <QDialog>

#include "dialogs/SliderDlg.h"

class QLabel;
class QPushButton;
class QSpinBox;

class SliderDlgView : public QDialog, public SliderDlgWindow {
public:
    SliderDlgView(CSliderDlg& dlg, QWidget* parent);

    CPercentageCtrl& Bar() override { return *m_bar; }
    void UpdateControls() override;
    void SetCaption(const std::string& title) override;
    // done ends the dialog without calling reject, so closing after OK does not run OnCancel.
    void Close() override { done(0); }

    QSpinBox* ValueEdit() const { return m_value; }
    QLabel* Label() const { return m_label; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

protected:
    void reject() override;

private:
    // Held by reference, so the dialog object must outlive this view.
    CSliderDlg& m_dlg;
    QSpinBox* m_value = nullptr;
    QLabel* m_label = nullptr;
    CPercentageCtrl* m_bar = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

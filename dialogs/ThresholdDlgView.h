/*
 * Joins two roles in one class: the Qt window that owns the threshold dialog's logic, and the
 * ThresholdDlgWindow through which that logic reaches the screen. Calls from the logic arrive at
 * the overrides, most of which pass straight to the Qt widget or the shared base view.
 */
#pragma once
// The threshold dialog on screen: a thin Qt view over CThresholdDlg.

#include <memory>

#include "dialogs/AdjustDlgView.h"
#include "dialogs/ThresholdDlg.h"

class HistogramWidgetView;
class QCheckBox;
class QPushButton;
class QSpinBox;
class SliderStripView;

class ThresholdDlgView : public AdjustDlgView, public ThresholdDlgWindow {
public:
    ThresholdDlgView(std::unique_ptr<CThresholdDlg> dlg, QWidget* parent);

    void Refresh(int flags) override;
    void MoveTo(int x, int y) override { move(x, y); }
    void EnableControls(bool enable) override;
    // This dialog has no file to choose, so the request is answered with false and the output
    // string is left alone.
    bool ChooseFile(bool, const std::string&, const char*, std::string&) override { return false; }
    void DestroyWindow() override { CloseDialogWindow(); }
    bool FocusInNumberEdit() const override { return NumberEditHasFocus(); }
    void PreviewShown() override { MarkNumberEditsPreviewed(); }

    CThresholdDlg& Dlg() const { return *m_dlg; }
    QSpinBox* FromEdit() const { return m_from; }
    QSpinBox* ToEdit() const { return m_to; }
    HistogramWidgetView* Histogram() const { return m_histogram; }
    SliderStripView* Strip() const { return m_strip; }
    QPushButton* ResetButton() const { return m_reset; }

protected:
    std::vector<QWidget*> NumberEdits() const override;

private:
    // Owns the logic object. The histogram, strip and spin boxes below are plain pointers because
    // this view is their Qt parent and deletes them.
    std::unique_ptr<CThresholdDlg> m_dlg;
    HistogramWidgetView* m_histogram = nullptr;
    SliderStripView* m_strip = nullptr;
    QSpinBox* m_from = nullptr;
    QSpinBox* m_to = nullptr;
    QPushButton* m_reset = nullptr;
};

// The threshold dialog over a new state, shown as a child window of `parent`.
ThresholdToolDialog* CreateThresholdDlg(ThresholdState* state, QWidget* parent);

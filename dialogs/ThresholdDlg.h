#pragma once
// The modeless "Threshold" dialog of the threshold tool: the histogram of the active image
// with a band over the range, a strip with its two markers, the range as two edits, and a
// live preview. OK keeps one "Threshold" step, Cancel puts the pixels back. The window is
// ThresholdDlgView.

#include "adjust/threshold.h"
#include "dialogs/AdjustToolDlg.h"

// What the dialog asks of its window besides the shared part.
class ThresholdDlgWindow : public AdjustDlgWindow {
public:
    // Takes the parts named by the update flags from the dialog and repaints them.
    virtual void Refresh(int flags) = 0;
};

class CThresholdDlg : public CAdjustToolDlg, public ThresholdToolDialog {
public:
    explicit CThresholdDlg(ThresholdState* state) : m_state(state) {}
    ~CThresholdDlg() override;

    void OnInitDialog(ThresholdDlgWindow& window);

    // --- ThresholdToolDialog ----------------------------------------------------------------
    void Refresh(int flags) override;
    void RangeChanged() override { UpdatePreview(FALSE); }
    void CancelDialog() override { OnCancel(); }

    // --- Handlers ---------------------------------------------------------------------------
    // "&From:" and "&To:".
    void OnLowChange(int value);
    void OnHighChange(int value);
    void OnReset();
    // Presses on the strip's gradient (its top 15 rows) are ignored; x, y in strip pixels.
    void OnStripPress(int x, int y);
    void OnStripMotion(int x);
    void OnStripRelease();

    ThresholdState* State() const { return m_state; }

    int m_nLow = 127;
    int m_nHigh = 255;

protected:
    bool HasState() const override { return m_state != nullptr; }
    void RunPreview() override { threshold_preview(); }
    void Commit() override { threshold_commit(); }
    void Revert() override { threshold_cancel(); }
    void FreeState() override;

private:
    ThresholdState* m_state;
    ThresholdDlgWindow* m_pThresholdWindow = nullptr;
    bool m_bDragging = false;
};

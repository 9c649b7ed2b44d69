#pragma once
// The modeless "Levels" dialog of the levels tool: the active image's histogram, the five
// levels values of each channel as edits, strips with draggable handles and eyedroppers,
// levels files, and a live preview on the image. OK keeps the result as one "Level" step,
// Cancel puts the pixels back. The window is LevelDlgView.

#include "adjust/levels_tool.h"
#include "dialogs/AdjustToolDlg.h"

// What the dialog asks of its window besides the shared part.
class LevelDlgWindow : public AdjustDlgWindow {
public:
    // Takes the parts named by the update flags from the dialog and repaints them.
    virtual void Refresh(int flags) = 0;
    virtual void FillChannels(bool alpha, int index) = 0;
};

class CLevelDlg : public CAdjustToolDlg, public LevelsToolDialog {
public:
    explicit CLevelDlg(LevelsState* state) : m_state(state) {}
    ~CLevelDlg() override;

    void OnInitDialog(LevelDlgWindow& window);

    // --- LevelsToolDialog -------------------------------------------------------------------
    void Refresh(int flags) override;
    void SetPreview(BOOL preview) override;
    void ShowDialog() override {}
    void FillChannels(bool alpha, int index) override;
    void CancelDialog() override { OnCancel(); }
    HWND PickReceiver() override { return this; }

    // --- Handlers ---------------------------------------------------------------------------
    void OnChannelChange(int index);
    void OnLowInputChange(int value);
    void OnHighInputChange(int value);
    void OnLowOutputChange(int value);
    void OnHighOutputChange(int value);
    void OnGammaChange(double value);
    void OnAuto();
    void OnReset();
    // 0 black, 1 grey, 2 white point.
    void OnEyedropper(int mode);
    void OnLoad();
    void OnSave();
    // Presses on a strip's gradient (its top 15 rows) are ignored; x and y in strip pixels.
    void OnInputStripPress(int x, int y);
    void OnOutputStripPress(int x, int y);
    void OnStripMotion(int x);
    void OnStripRelease();

    LevelsState* State() const { return m_state; }
    int Eyedropper() const { return m_nEyedropper; }

    int m_nChannel = 0;
    int m_nLowOutput = 0;
    int m_nHighOutput = 255;
    int m_nLowInput = 0;
    int m_nHighInput = 255;
    double m_fGamma = 1.0;

protected:
    bool HasState() const override { return m_state != nullptr; }
    void RunPreview() override { levels_preview(m_state); }
    void Commit() override { levels_commit(m_state, FALSE); }
    void Revert() override { levels_cancel(m_state); }
    void FreeState() override;
    void OnColorPicked(COLORREF colour, POINT client) override;
    void OnClosing() override { m_nEyedropper = -1; }

private:
    LevelsState* m_state;
    LevelDlgWindow* m_pLevelWindow = nullptr;
    int m_nEyedropper = -1;
    bool m_bInputDrag = false;
    bool m_bOutputDrag = false;
};

#pragma once
// The modeless "Levels" dialog of the levels tool: the active image's histogram, the five
// levels values of each channel as edits, strips with draggable handles and eyedroppers,
// levels files, and a live preview on the image. OK keeps the result as one "Level" step,
// Cancel puts the pixels back. While it exists the document's commands are locked. The
// window is LevelDlgView.

#include <string>

#include "adjust/levels_tool.h"

// What the dialog asks of its window.
class LevelDlgWindow {
public:
    virtual ~LevelDlgWindow() = default;
    // Takes the parts named by the update flags from the dialog and repaints them.
    virtual void Refresh(int flags) = 0;
    virtual void FillChannels(bool alpha, int index) = 0;
    virtual void MoveTo(int x, int y) = 0;
    virtual void EnableControls(bool enable) = 0;
    // A levels file to load or save; false when the user cancels.
    virtual bool ChooseFile(bool load, const std::string& folder, std::string& path) = 0;
    // Closes the window; it then calls OnDestroy.
    virtual void DestroyWindow() = 0;
};

class CLevelDlg : public LevelsToolDialog, public MessageTarget {
public:
    // Sets the command lock.
    explicit CLevelDlg(LevelsState* state);
    ~CLevelDlg() override;

    // The window is made: it moves to the saved position and the dialog becomes the open
    // effect dialog.
    void OnInitDialog(LevelDlgWindow& window);
    // The window is going: picking ends, the lock goes and the tool and its state are freed.
    void OnDestroy();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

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
    void OnColorPicked(COLORREF colour);
    void OnPreviewCheck(bool on);
    void OnLoad();
    void OnSave();
    // Presses on a strip's gradient (its top 15 rows) are ignored; x and y in strip pixels.
    void OnInputStripPress(int x, int y);
    void OnOutputStripPress(int x, int y);
    void OnStripMotion(int x);
    void OnStripRelease();
    void OnMoved(int x, int y);
    void OnOK();
    void OnCancel();

    void UpdatePreview(BOOL force);

    LevelsState* State() const { return m_state; }
    int Eyedropper() const { return m_nEyedropper; }
    BOOL IsPreviewOn() const { return m_bPreview; }
    BOOL IsApplied() const { return m_bApplied; }
    BOOL IsDirty() const { return m_bDirty; }

    int m_nChannel = 0;
    int m_nLowOutput = 0;
    int m_nHighOutput = 255;
    int m_nLowInput = 0;
    int m_nHighInput = 255;
    double m_fGamma = 1.0;

private:
    bool Live() const { return m_state && !m_bDestroyed; }
    void Close();
    void LoadOrSave(bool load);

    LevelsState* m_state;
    LevelDlgWindow* m_pWindow = nullptr;
    int m_nEyedropper = -1;
    bool m_bInputDrag = false;
    bool m_bOutputDrag = false;
    BOOL m_bPreview = FALSE;
    BOOL m_bDirty = FALSE;
    BOOL m_bApplied = FALSE;
    BOOL m_bInitialised = FALSE;
    BOOL m_bDestroyed = FALSE;
};

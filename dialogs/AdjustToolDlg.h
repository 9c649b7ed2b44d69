#pragma once
// What the modeless dialogs of the adjustment tools share: the command lock while they
// exist, the shared saved position, the live preview protocol (Preview check, dirty and
// applied flags), OK and Cancel, a close from outside as Cancel, and settings files chosen
// in a file dialog.

#include <string>

#include "dialogs/ModelessDialogHold.h"
#include "platform/win_types.h"
#include "platform/window_messages.h"

// What the dialog asks of its window.
class AdjustDlgWindow {
public:
    virtual ~AdjustDlgWindow() = default;
    virtual void MoveTo(int x, int y) = 0;
    // Every control but the picture of the image's histogram.
    virtual void EnableControls(bool enable) = 0;
    // A settings file with `extension` to load or save; false when the user cancels.
    virtual bool ChooseFile(bool load, const std::string& folder, const char* extension,
                            std::string& path) = 0;
    // Closes the window; it then calls OnDestroy.
    virtual void DestroyWindow() = 0;
    // The keyboard focus is in a number edit: OK there only previews.
    virtual bool FocusInNumberEdit() const { return false; }
    // A preview of the current values reached the image, whatever started it.
    virtual void PreviewShown() {}
};

class CAdjustToolDlg : public MessageTarget {
public:
    // Sets the command lock.
    CAdjustToolDlg();
    CAdjustToolDlg(const CAdjustToolDlg&) = delete;
    CAdjustToolDlg& operator=(const CAdjustToolDlg&) = delete;

    // The window is made: it moves to the saved position and the dialog becomes the open
    // effect dialog.
    void OnInitDialog(AdjustDlgWindow& window);
    // The window is going: the lock and the open-dialog slot are released and the tool's
    // state is freed. Derived destructors call it.
    void OnDestroy();
    // WM_CLOSE cancels; WM_COLOR_PICKED goes to OnColorPicked.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    void OnMoved(int x, int y);
    void OnPreviewCheck(bool on);
    // Nothing before initialisation unless forced; marks the dialog dirty, and with Preview
    // on (or forced) runs the tool's preview with the controls disabled.
    void UpdatePreview(BOOL force);
    // Previews first when something waits or nothing ran yet, then keeps the result; in a
    // number edit it only previews the typed value.
    void OnOK();
    void OnCancel();

    BOOL IsPreviewOn() const { return m_bPreview; }
    BOOL IsApplied() const { return m_bApplied; }
    BOOL IsDirty() const { return m_bDirty; }

protected:
    ~CAdjustToolDlg() override = default;

    // The tool's state still exists and the window is not going.
    bool Live() const { return HasState() && !m_hold.IsReleased(); }
    BOOL IsInitialised() const { return m_bInitialised; }
    AdjustDlgWindow* Window() const { return m_pWindow; }
    void SetPreviewFlag(BOOL preview) { m_bPreview = preview; }
    // Loads or saves through `loadSave`, starting in the folder kept under `section`/"dir"
    // (`defaultFolder` when none), and keeps the chosen file's folder there. TRUE when the
    // file was read or written.
    template <class State>
    BOOL LoadOrSave(bool load, const char* section, const std::string& defaultFolder,
                    const char* extension, State* state,
                    BOOL (*loadSave)(State*, BOOL, const std::string&))
    {
        std::string path;
        return ChooseSettingsFile(load, section, defaultFolder, extension, path) &&
               loadSave(state, load, path);
    }

    virtual bool HasState() const = 0;
    virtual void RunPreview() = 0;
    virtual void Commit() = 0;
    virtual void Revert() = 0;
    // Frees the tool's state; the state is gone afterwards.
    virtual void FreeState() = 0;
    // A colour picked in the image at `client`, a point of the view's client area.
    virtual void OnColorPicked(COLORREF /*colour*/, POINT /*client*/) {}
    // Before the window closes after OK or Cancel.
    virtual void OnClosing() {}

private:
    bool ChooseSettingsFile(bool load, const char* section, const std::string& defaultFolder,
                            const char* extension, std::string& path);
    void Close();

    AdjustDlgWindow* m_pWindow = nullptr;
    BOOL m_bPreview = FALSE;
    BOOL m_bDirty = FALSE;
    BOOL m_bApplied = FALSE;
    BOOL m_bInitialised = FALSE;
    ModelessDialogHold m_hold;
};

#pragma once
// The red-eye dialog: its area button asks the image view for a rectangle, which the view
// corrects at once with the stored threshold; the threshold slider and edit then take out
// the red again on that area, replacing the last correction. There is no Preview check box:
// every threshold change re-runs. Cancel takes back the last correction.

#include <string>

#include "dialogs/DataExchange.h"
#include "dialogs/ModelessDialogHold.h"
#include "platform/progress.h"
#include "platform/window_messages.h"

class CImageDoc;

// What the dialog asks of its window beyond the data exchange.
class RemoveRedEyesWindow : public DataExchangeControls {
public:
    virtual void SetSliderRange(int min, int max) = 0;
    virtual void SetSliderPos(int pos) = 0;
    virtual int GetSliderPos() const = 0;
    virtual void SetProgressStyle(int style) = 0;
    virtual CProgressCtrl* Progress() = 0;
    virtual void EnableAll(bool enable) = 0;
    // Shows `text` on the progress control and repaints it at once.
    virtual void ShowStatus(const std::string& text) = 0;
    virtual bool FocusInThreshold() const = 0;
    // A correction with the current threshold reached the image, whatever started it.
    virtual void PreviewShown() {}
    virtual void MoveTo(int x, int y) = 0;
    virtual void DestroyWindow() = 0;
};

class RemoveRedEyesDlg : public MessageTarget {
public:
    static constexpr const char* kSection = "red eye";
    static constexpr const char* kCaption = "Remove Red Eyes";

    // Reads the threshold, sets the command lock and forgets the last red-eye area.
    RemoveRedEyesDlg(HWND parent, CImageDoc* doc);
    ~RemoveRedEyesDlg() override;

    BOOL OnInitDialog(RemoveRedEyesWindow& window);
    // The window is going: release the command lock and the open-dialog slot.
    void OnDestroy();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The area button: the image view's next drag outlines the eye.
    void OnPickArea();
    void OnEditChange();
    void OnHScroll(int code, int position);
    void OnMoved(int x, int y);
    void OnOK();
    void OnCancel();

    BOOL UpdateData(BOOL save);
    // Stores the threshold and, once an area was corrected, corrects it again with it.
    void UpdatePreview(BOOL force);
    void WriteSettings();
    void EnableControls(BOOL enable);

    int Threshold() const { return m_threshold; }
    BOOL IsStale() const { return m_bStale; }
    BOOL IsApplied() const { return m_bApplied; }
    BOOL IsBusy() const { return m_bBusy; }

private:
    // Takes back the last correction while it is still the document's newest step.
    void UndoLastArea();
    void Close();

    CImageDoc* m_pDoc;
    RemoveRedEyesWindow* m_pWindow = nullptr;
    int m_threshold;
    BOOL m_bStale = FALSE;
    BOOL m_bApplied = FALSE;
    BOOL m_bInitialised = FALSE;
    BOOL m_bBusy = FALSE;
    ModelessDialogHold m_hold;
};

#pragma once
// Text On Curve: a spare dialog that no command opens. It edits one outline of the Warp
// state in a graph, with Load, Save, Reset and a Preview that computes nothing. It works on
// the open Warp state, or on one of its own that it frees when it closes.

#include <string>

#include "dialogs/CurvePointFiles.h"
#include "dialogs/DataExchange.h"
#include "dialogs/ModelessDialogHold.h"
#include "platform/window_messages.h"

struct CurveBendState;

class CurveTextDlgWindow : public virtual DataExchangeControls {
public:
    // OK, Cancel, "Preview", "Reset", "Save", "Load" and the graph box.
    virtual void EnableControls(bool enable) = 0;
    virtual void RedrawGraph() = 0;
    virtual bool ChooseFile(bool load, const std::string& folder, std::string& path) = 0;
    virtual void MoveTo(int x, int y) = 0;
    virtual void DestroyWindow() = 0;
};

class CCurveTextDlg : public MessageTarget {
public:
    // Sets the command lock; reads no settings.
    CCurveTextDlg();
    ~CCurveTextDlg() override;

    BOOL OnInitDialog(CurveTextDlgWindow& window);
    void OnDestroy();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    void OnGraphPress(int x, int y);
    void OnGraphDrag(int x, int y);
    void OnGraphRelease(int x, int y, bool inside);
    void OnPaint();
    void OnPreviewCheck();
    void OnReset();
    void OnLoadPoints();
    void OnSavePoints();
    void OnMoved(int x, int y);
    void OnOK();
    void OnCancel();

    BOOL UpdateData(BOOL save);
    void UpdatePreview(BOOL force);
    void EnableControls(BOOL enable);

    CurveBendState& State() const { return *m_state; }
    BOOL OwnsState() const { return m_ownState; }
    BOOL IsPreviewOn() const { return m_bPreview; }

private:
    void Close();

    CurveBendState* m_state;
    BOOL m_ownState;
    CurveTextDlgWindow* m_pWindow = nullptr;
    int m_bPreview = FALSE;
    BOOL m_bInitialised = FALSE;
    BOOL m_bDragging = FALSE;
    ModelessDialogHold m_hold;
};

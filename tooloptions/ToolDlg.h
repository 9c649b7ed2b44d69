#pragma once
// The tool options bar: a stacked-page bar that holds one option page per tool, all made
// at start-up and hidden, and shows the page of the current tool. The views choose the
// page (through ToolOptionsSite); the bar passes the colour messages on to the pages that
// want them and resets its pages on "Reset &All".

#include "controls/StackedDialog.h"
#include "view/ToolOptionsSite.h"

class CToolDlg : public TStackedDialog, public ToolOptionsSite {
public:
    CToolDlg();
    ~CToolDlg() override;

    // Adds the 31 pages in their fixed order.
    BOOL OnInitDialogBar() override;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // WM_TOOLPAGE_RESET with wParam 1, in the fixed order, to the pages "Reset &All" resets.
    void ResetAllPages();
    // WM_COLOR_PICKED on to the colour picker page.
    LRESULT OnPickedColor(WPARAM wParam, LPARAM lParam);
    // Either colour change on to the gradient page as WM_FOREGROUND_CHANGED with wParam 1.
    LRESULT OnGradientChanged();

    // --- ToolOptionsSite -------------------------------------------------------------------
    void SetActivePage(UINT pageId) override { TStackedDialog::SetActivePage(pageId); }
    HWND ActivePageWindow() override;
    HWND PageWindow(UINT pageId) override;

protected:
    BOOL CreateControls() override;
    TStackedPage* CreatePage(UINT pageId) override;
    // Sends WM_TOOLPAGE_ACTIVATED to the page just shown.
    void OnPageChanged(UINT pageId, BOOL activated) override;
};

// The one bar; null until the tool options pane made it and again once the pane is gone.
extern CToolDlg* g_pToolDlg;

#pragma once
// The pages of the zoom and hand tools: buttons that pass the view's zoom commands to the
// active image view, so the magnification changes without leaving the tool. They keep no
// settings and answer neither "&Reset" nor a page reset.

#include "tooloptions/ToolOptionPage.h"

class ZoomButtonsPage : public ToolOptionPage {
public:
    // Runs `command` in the active image window's view when that is an image view and the
    // view's own rule enables the command, then gives the view the keyboard focus. Without
    // an image window nothing happens.
    static void ForwardZoomCommand(UINT command);

    // "Large Size" is enabled while the active image view has that command.
    void OnPageShown() override;

protected:
    ZoomButtonsPage(UINT pageId, const char* actualPixelsCaption);

    const PageTemplate& Template() const override { return m_template; }

private:
    PageTemplate m_template;
};

class ZoomDlg : public ZoomButtonsPage {
public:
    ZoomDlg();
};

class HandDlg : public ZoomButtonsPage {
public:
    HandDlg();
};

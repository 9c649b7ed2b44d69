#pragma once
// The tool options bar as the image views use it: which page it shows, the page's window
// for the views' notifications, and the pane around it. The bar registers itself once it
// exists; until then the views leave it alone.

#include "platform/window_messages.h"

class ToolOptionsBar {
public:
    virtual ~ToolOptionsBar() = default;
    // Brings the page with dialog template id `pageId` to the front.
    virtual void SetActivePage(int pageId) = 0;
    // The page in front, or null.
    virtual HWND ActivePage() const = 0;
    // The bar itself (point picks are announced to it).
    virtual HWND BarWindow() const = 0;
    // Shows or hides the docked pane holding the bar.
    virtual void ShowPane(BOOL show) = 0;
};

// The bar, or null before it exists.
ToolOptionsBar* GetToolOptionsBar();
void SetToolOptionsBar(ToolOptionsBar* bar);

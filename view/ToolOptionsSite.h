#pragma once
// The tool options bar as the image views reach it. The bar lives in a window layer above
// the views, so it installs itself here while it exists; as a message receiver it takes
// WM_COLOR_PICKED and the colour-change messages.

#include "platform/win_types.h"
#include "platform/window_messages.h"

// To the blur/sharpen/smudge or dodge/burn page when the view chooses its tool: show the
// settings and icon of mode wParam.
constexpr UINT WM_RETOUCH_PAGE_MODE = WM_USER + 301;

class ToolOptionsSite : public MessageTarget {
public:
    // Hides the visible page, also when it is the requested one, then shows page `pageId`
    // and sends it WM_TOOLPAGE_ACTIVATED; an id the bar does not hold leaves no page shown.
    virtual void SetActivePage(UINT pageId) = 0;
    // The visible page, and any page by id, as message receivers; null when there is none.
    virtual HWND ActivePageWindow() = 0;
    virtual HWND PageWindow(UINT pageId) = 0;
};

// The bar of the moment; null before it exists and after it is gone.
ToolOptionsSite* GetToolOptionsSite();
void SetToolOptionsSite(ToolOptionsSite* site);

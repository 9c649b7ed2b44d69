#include "tools/tool_color_pick.h"

#include "base/state/frame_globals.h"
#include "image/DibImage.h"
#include "tools/tool_view.h"

namespace {

// 24-bit pixels are colours; 8-bit ones (masks, grey layers) are grey values.
LONG ColorAt(const CDibImage& image, int x, int y)
{
    COLORREF value = 0;
    if (!image.GetPixelRGB(x, y, &value))
        return -1;
    if (image.GetBitCount() == 24)
        return static_cast<LONG>(value);
    if (image.GetBitCount() == 8) {
        const BYTE grey = static_cast<BYTE>(value >> 16);
        return static_cast<LONG>(RGB(grey, grey, grey));
    }
    return -1;
}

} // namespace

LONG tool_pick_color(ToolView* view, int x, int y, BOOL foreground)
{
    CDibImage* image = view->GetActiveImage();
    if (!image)
        return -1;
    double ix, iy;
    view->ClientToImageDouble(x, y, &ix, &iy, image);
    if (ix < 0 || iy < 0)
        return -1; // truncation would bring points just left of or above the image onto it
    const LONG color = ColorAt(*image, static_cast<int>(ix), static_cast<int>(iy));
    if (color < 0)
        return -1;
    (foreground ? g_foregroundColor : g_backgroundColor) = static_cast<COLORREF>(color);
    if (g_hMainFrame)
        SendMessage(g_hMainFrame, foreground ? WM_FOREGROUND_CHANGED : WM_BACKGROUND_CHANGED,
                    static_cast<WPARAM>(color));
    return color;
}

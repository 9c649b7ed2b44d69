#include "canvas/DrawCore.h"

#include "canvas/CairoCanvas.h"
#include "canvas/OverlayHost.h"
#include "canvas/ViewOverlay.h"

namespace {

OverlayHost* OverlayHostOf(HWND view)
{
    return IsWindow(view) ? dynamic_cast<OverlayHost*>(view) : nullptr;
}

void PutOn(DrawCore* core, ToolRecord* tool)
{
    // Without a draw function there is nothing to show; the transform tools will draw
    // their frame here.
    if (core->draw)
        core->draw(tool);
    core->visible = 1;
}

void TakeOff(DrawCore* core, ToolRecord* tool)
{
    core->visible = 0;
    if (core->draw)
        core->draw(tool);
}

// The overlay and its cairo context, made on the first start. A later start on another view
// moves the overlay there, so a tool never draws into a window it no longer works on.
void BindToView(DrawCore* core, HWND view)
{
    if (!core->dc) {
        core->dc = std::make_shared<ViewOverlay>();
        core->gc = new CairoGraphicsWin32;
    }
    if (core->view != view || !core->gc->context) {
        if (OverlayHost* old = OverlayHostOf(core->view))
            old->DetachOverlay(core->dc);
        if (OverlayHost* now = OverlayHostOf(view))
            now->AttachOverlay(core->dc);
        if (core->gc->context)
            canvas_destroy_all(core->gc);
        canvas_create_for_dc(core->gc, core->dc);
    }
    core->view = view;
}

} // namespace

DrawCore* draw_core_new(DrawCoreCallback draw)
{
    auto* core = new DrawCore;
    core->draw = draw;
    return core;
}

void draw_core_start(DrawCore* core, HWND view, ToolRecord* tool)
{
    if (core->visible)
        draw_core_stop(core, tool);
    BindToView(core, view);
    core->tool = tool;
    core->paused = 0;
    core->active = 1;
    PutOn(core, tool);
}

void draw_core_stop(DrawCore* core, ToolRecord* tool)
{
    if (core->visible)
        TakeOff(core, tool);
    core->active = 0;
}

void draw_core_pause(DrawCore* core, ToolRecord* tool)
{
    if (core->paused == 0 && core->visible)
        TakeOff(core, tool);
    ++core->paused;
}

void draw_core_resume(DrawCore* core, ToolRecord* tool)
{
    if (core->paused > 0)
        --core->paused;
    if (core->paused == 0 && core->active && !core->visible)
        PutOn(core, tool);
}

int draw_core_free(DrawCore* core)
{
    if (!core)
        return 0;
    if (core->dc) {
        core->dc->Clear();
        if (OverlayHost* view = OverlayHostOf(core->view))
            view->DetachOverlay(core->dc);
    }
    if (core->gc) {
        if (core->gc->context)
            canvas_destroy_all(core->gc);
        delete core->gc;
    }
    delete core;
    return 1;
}

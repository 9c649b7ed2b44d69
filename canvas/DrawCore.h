#pragma once
// A tool's overlay on an image view: brush outlines, lines being dragged, frames. The tool
// gives one draw function that draws its overlay through `core->dc` (shapes) or `core->gc`
// (cairo paths); the overlay is drawn in inverting ink, so calling the same function again
// takes it off (view/ViewOverlay.h). The core remembers whether the overlay is on and counts
// pauses, so that nested pauses take it off and put it back once.
//
// Typical use by a tool:
//     core = draw_core_new(DrawBrushOutline);           // when the tool is made
//     draw_core_start(core, view, tool);                // on press: overlay on
//     draw_core_pause(core, tool); ...move...; draw_core_resume(core, tool);  // on motion
//     draw_core_stop(core, tool);                       // on release: overlay off
//     draw_core_free(core);                             // when the tool goes
// The draw function reads its state (position, size) from the tool and must draw the same
// shapes between a put-on and the matching take-off; change the state only while paused
// or stopped.

#include <memory>

#include "platform/window_messages.h"

struct ToolRecord;
class ViewOverlay;
class CairoGraphicsWin32;

using DrawCoreCallback = void (*)(ToolRecord* tool);

struct DrawCore {
    // This core's overlay on its view, drawn in inverting ink. The view shows it while the
    // core lives; a view closing first leaves the core drawing into a list nobody shows.
    std::shared_ptr<ViewOverlay> dc;
    HWND view = nullptr;
    int visible = 0;
    int active = 0; // started and not stopped since: a resume puts only such an overlay back
    int paused = 0; // outstanding pauses, never negative
    ToolRecord* tool = nullptr;
    DrawCoreCallback draw = nullptr;
    CairoGraphicsWin32* gc = nullptr; // cairo on `dc`; owned
};

// A new core, invisible and not bound to a view.
DrawCore* draw_core_new(DrawCoreCallback draw);
// Puts the overlay on `view` (an image view), taking a visible one off first.
void draw_core_start(DrawCore* core, HWND view, ToolRecord* tool);
// Takes the overlay off when it is on.
void draw_core_stop(DrawCore* core, ToolRecord* tool);
// The first pause takes the overlay off; the resume that ends the last pause puts it back
// when the core is started. Extra resumes change nothing: an overlay is never drawn twice,
// which in inverting ink would take it off while the core thinks it is on.
void draw_core_pause(DrawCore* core, ToolRecord* tool);
void draw_core_resume(DrawCore* core, ToolRecord* tool);
// 0 for a null core, else 1. Whatever the core still shows goes with it.
int draw_core_free(DrawCore* core);

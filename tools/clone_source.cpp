/*
 * Keeps the picked source of the clone and heal tools and works out where each dab reads from.
 * Both tools run the same code, each on its own CloneSource, and give a dab callback that does the
 * painting. In clone_source_paint the offset is source minus destination, found at the first dab
 * and added to later brush positions. Polyline strokes leave that state alone and carry their
 * source and offset in g_polyline.
 */
#include "tools/clone_source.h"

#include "image/image_free_notice.h"
#include "platform/message_box.h"
#include "tools/paint_core.h"
#include "tools/polyline_stroke.h"
#include "tools/tool_record.h"
#include "tools/tool_view.h"

CloneSource clone_state;
CloneSource heal_state;

namespace {

const char kNoSource[] =
    "Please click on the image and hold down the CTRL key to pick a source image first.";

// What the polyline stroke running now paints from.
struct PolylineStroke {
    CDibImage* source = nullptr;
    int offset_x = 0, offset_y = 0;
    CloneDab dab = nullptr;
};
// The paint callback has no parameter for a source or offset, so they wait here. A new stroke
// overwrites them, which allows only one polyline stroke at a time.
PolylineStroke g_polyline;

bool sets_source(const PaintCore* core)
{
    return (core->state & TOOL_STATE_CONTROL) && !(core->state & TOOL_STATE_SHIFT);
}

// Without the null test, a null image would match a state that has no source and clear its view.
// The source point and offset are kept.
void forget(CloneSource* state, CDibImage* image)
{
    if (image && state->image == image) {
        state->image = nullptr;
        state->view = nullptr;
    }
}

void forget_freed_source(CDibImage* image)
{
    forget(&clone_state, image);
    forget(&heal_state, image);
}

// Every source is taken through here, so that an image being freed is forgotten.
void keep_source(CloneSource* state, CDibImage* image)
{
    ListenForImageFree(&forget_freed_source);
    state->image = image;
}

void polyline_dab(PaintCore* core, CDibImage* image, int phase)
{
    // The offset is already fixed when the stroke starts, so the other phases have nothing to do.
    if (phase == PAINT_PHASE_DAB)
        g_polyline.dab(core, image, g_polyline.source, pressure_options_none(),
                       g_polyline.offset_x, g_polyline.offset_y);
}

} // namespace

void clone_source_paint(CloneSource* state, int alignment, PaintCore* core, CDibImage* image,
                        int phase, const PressureOptions* pressure, CloneDab dab)
{
    const int x = static_cast<int>(core->current.x);
    const int y = static_cast<int>(core->current.y);
    switch (phase) {
    case PAINT_PHASE_START:
        if (sets_source(core)) {
            state->view = core->view;
            keep_source(state, image);
            state->src_x = x;
            state->src_y = y;
            state->first = 1;
            if (core->view)
                core->view->SetToolCursor();
        } else if (alignment == CLONE_NOT_ALIGNED) {
            // Dabs move src_x and src_y along with the brush, so the starting point is saved here
            // and put back at the finish.
            state->first = 1;
            state->orig_x = state->src_x;
            state->orig_y = state->src_y;
        }
        break;
    case PAINT_PHASE_DAB:
        if (sets_source(core)) {
            // While Ctrl is held during a drag the source point follows the pointer, and the last
            // one counts. The image stays the one taken at the start.
            state->src_x = x;
            state->src_y = y;
            state->first = 1;
            break;
        }
        state->dest_x = x;
        state->dest_y = y;
        if (alignment == CLONE_REGISTERED) {
            state->offset_x = state->offset_y = 0;
        } else if (state->first) {
            // With the source at x = 100 and the first dab at 30, the offset is 70; a next dab at
            // 35 then reads from 105.
            state->offset_x = state->src_x - x;
            state->offset_y = state->src_y - y;
            state->first = 0;
        }
        state->src_x = x + state->offset_x;
        state->src_y = y + state->offset_y;
        dab(core, image, state->image, pressure, state->offset_x, state->offset_y);
        break;
    case PAINT_PHASE_FINISH:
        // `first` is still 1 when no dab was painted, as after a Ctrl+click. Restoring then would
        // replace the newly picked point with an older one.
        if (alignment == CLONE_NOT_ALIGNED && !state->first) {
            state->src_x = state->orig_x;
            state->src_y = state->orig_y;
        }
        break;
    default:
        break;
    }
    if (!state->view)
        state->view = core->view;
}

BYTE clone_source_stroke(ToolView* view, CDibImage* image, CDibImage* source, double srcX,
                         double srcY, int count, const double* points, CloneDab dab)
{
    if (count < 1 || !points)
        return 0;
    g_polyline.source = source;
    // The difference is cut to whole pixels toward zero: 10.5 - 3 gives 7. The first point must
    // exist, hence the count test above.
    g_polyline.offset_x = static_cast<int>(srcX - points[0]);
    g_polyline.offset_y = static_cast<int>(srcY - points[1]);
    g_polyline.dab = dab;
    return paint_core_stroke_polyline(view, image, count, points, polyline_dab, true);
}

bool clone_source_check(CloneSource* state, CDibImage* source)
{
    if (source) {
        state->warned = 0;
        return true;
    }
    if (!state->warned) {
        // Set before the box opens, because a message box handles messages while it shows and
        // another dab could otherwise open a second one.
        state->warned = 1;
        AfxMessageBox(kNoSource);
    }
    return false;
}

bool clone_source_is_set()
{
    return clone_state.image != nullptr;
}

bool heal_source_is_set()
{
    return heal_state.image != nullptr;
}

// Changes only the image: the source point, the offset and `first` keep their values.
void clone_set_source(CDibImage* image)
{
    keep_source(&clone_state, image);
}

void heal_set_source(CDibImage* image)
{
    keep_source(&heal_state, image);
}

/*
 * Turns handle drags and typed page values into the transform tool's matrix, mode by mode. The
 * tools made here carry an update function that is called with a phase: init seeds the parameters
 * from the box or centre, motion changes them from the pointer and rebuilds the matrix, and recalc
 * only rebuilds it. A rebuild starts from the identity, so the parameters and not the old matrix
 * hold the state. The page setters change the same state with the overlay paused. All modes share
 * the one options page in transform_page_link.
 */
#include "tools/transform/transform_modes.h"

#include <cmath>
#include <cstdlib>

#include "base/settings/app_settings.h"
#include "base/settings/profile.h"
#include "canvas/DrawCore.h"
#include "image/DibImage.h"
#include "pixel/matrix3.h"
#include "tools/tool_record.h"
#include "tools/tool_registry.h"
#include "tools/tool_view.h"
#include "tools/transform/transform_tool.h"
#include "tools/transform_page.h"

namespace {

// Angles are kept in radians; only the pages deal in degrees.
constexpr double kTurn = 6.283185307179586;
constexpr double kSnapStep = 0.2617993877991494; // 15 degrees
constexpr double kHalfSnapStep = 0.1308996938995747;

constexpr int kChoiceContentScale = 4;
constexpr int kChoicePerspective = 5;

BOOL preview_option()
{
    return transform_tool_options ? transform_tool_options->preview : FALSE;
}

ToolRecord* new_mode_tool(int type, TransformUpdateFunc update)
{
    ToolRecord* tool = transform_tool_new(type, TRUE, preview_option());
    TransformToolState* state = transform_tool_state(tool);
    state->update = update;
    // Until the first recalculation the image stays where it is.
    matrix3_identity(&state->transform);
    return tool;
}

// Links the mode's page when no page is linked yet: the options bar shows it, the page keeps
// the tool and view for its buttons, and the tool options pane shows.
void link_page(ToolRecord* tool, ToolView* view, int pageId)
{
    // A page that is already linked stays with its tool and view; only a cleared link lets a new
    // one in.
    if (transform_page_link)
        return;
    transform_page_link = view->ShowTransformPage(pageId);
    if (!transform_page_link)
        return;
    transform_page_link->LinkTool(tool, view);
    if (g_bShowToolOptions)
        view->ShowToolOptionsPane();
}

// A handle moved: the options bar's active page becomes the link, its Apply enabled.
void after_motion(ToolView* view)
{
    // Unlike link_page, this replaces an existing link, and can also clear it.
    transform_page_link = view->ActiveTransformPage();
    if (transform_page_link)
        transform_page_link->SetApplyDisabled(FALSE);
}

// --- Rotate and straighten -------------------------------------------------------------------

// The pages show and take the turn the image gets. Straighten applies its matrix inversely,
// so its image turns against the angle of the line drawn.
double image_turn_sign(const ToolRecord* tool)
{
    return tool->type == TOOL_TYPE_STRAIGHTEN ? -1.0 : 1.0;
}

// The page shows the values only for the tool type the recalculation is for: the rotate
// setters serve the straighten page too, which gets no report back.
void rotate_recalc(ToolRecord* tool, int reportingType)
{
    TransformToolState* s = transform_tool_state(tool);
    matrix3_identity(&s->transform);
    // Each call adds its step after those before it: the centre moves to the origin, the turn
    // happens there, and the centre moves back. Without the two moves the image would turn about
    // the origin.
    matrix3_translate(&s->transform, -s->cx, -s->cy);
    matrix3_rotate(&s->transform, s->params[0]);
    matrix3_translate(&s->transform, s->cx, s->cy);
    transform_tool_transform_box(tool);
    if (tool->type != reportingType || !transform_page_link || !tool->view)
        return;
    // A quarter turn, params[0] = 1.5708, shows as 90 for rotate and as -90 for straighten.
    const double degrees = image_turn_sign(tool) * s->params[0] * 360 / kTurn;
    CDibImage* image = tool->view->GetActiveImage();
    const int width = image ? image->GetWidth() : 0;
    const int height = image ? image->GetHeight() : 0;
    // The straighten page gets the centre cut toward zero to whole pixels; the rotate page gets it
    // as stored.
    if (tool->type == TOOL_TYPE_ROTATE)
        transform_page_link->ShowAngle(s->cx, s->cy, degrees, width, height);
    else
        transform_page_link->ShowAngle(std::trunc(s->cx), std::trunc(s->cy), degrees, width,
                                       height);
    tool->view->ShowToolOptionsPane();
}

// Adds the angle swept around the centre since the last pointer position, so the turn does not
// depend on where the drag began. Dragging the centre leaves the angle alone and changes only the
// point it turns about.
void rotate_motion(ToolRecord* tool)
{
    TransformToolState* s = transform_tool_state(tool);
    if (s->active_handle == HANDLE_CENTER) {
        s->cx = s->current_x;
        s->cy = s->current_y;
        return;
    }
    // The y difference is reversed because image y grows downward; angle2 - angle1 is then
    // positive for a clockwise turn on screen.
    const double angle1 = std::atan2(s->cy - s->current_y, s->current_x - s->cx);
    const double angle2 = std::atan2(s->cy - s->last_y, s->last_x - s->cx);
    double d = angle2 - angle1;
    // atan2 jumps by a full turn to the left of the centre. With angle2 = 3.1 and angle1 = -3.1
    // the plain difference is 6.2; lifting angle1 to 3.183 gives the real step of -0.083.
    if (d > M_PI || d < -M_PI)
        d = angle2 - (angle1 < 0 ? angle1 + kTurn : angle1 - kTurn);
    // params[1] keeps the unsnapped sum and params[0] the angle in use. Snapping the sum itself
    // would swallow small steps before they could add up to the next 15 degrees.
    double& raw = s->params[1];
    raw += d;
    // One correction is enough, as the old sum and the step each lie within half a turn.
    if (raw < -M_PI)
        raw += kTurn;
    if (raw > M_PI)
        raw -= kTurn;
    s->params[0] = (s->key_state & TOOL_STATE_CONTROL) ? rotate_snap_angle(raw) : raw;
}

// Straighten: the drag draws a line along what should be level; its angle from the
// horizontal in image coordinates (y down), whichever way it was drawn, is the angle of the
// inverse matrix, so the result turns the line back to level.
void straighten_motion(ToolRecord* tool)
{
    TransformToolState* s = transform_tool_state(tool);
    if (s->active_handle == HANDLE_CENTER) {
        s->cx = s->current_x;
        s->cy = s->current_y;
        return;
    }
    // A line without length has no direction; atan2 would return 0 and throw away the angle
    // already set.
    if (s->current_x == s->start_x && s->current_y == s->start_y)
        return;
    double& raw = s->params[1];
    // Measured from the start of the drag each time, not added up. A line drawn right to left at
    // 170 degrees folds to -10, the same as when it is drawn left to right.
    raw = std::atan2(s->current_y - s->start_y, s->current_x - s->start_x);
    if (raw > M_PI / 2)
        raw -= M_PI;
    if (raw < -M_PI / 2)
        raw += M_PI;
    s->params[0] = (s->key_state & TOOL_STATE_CONTROL) ? rotate_snap_angle(raw) : raw;
}

// Serves both rotate and straighten, told apart by the tool type. A motion must update the angle
// or centre before the matrix is rebuilt, and after_motion comes last, so Apply is enabled once
// the new matrix is there.
void rotate_update(ToolRecord* tool, ToolView* view, int phase)
{
    TransformToolState* s = transform_tool_state(tool);
    switch (phase) {
    case PHASE_INIT:
        if (tool->type == TOOL_TYPE_STRAIGHTEN) {
            link_page(tool, view, TRANSFORM_PAGE_STRAIGHTEN);
            // Nothing is there to apply until a handle moves; after_motion enables the button.
            if (transform_page_link)
                transform_page_link->SetApplyDisabled(TRUE);
        } else {
            link_page(tool, view, TRANSFORM_PAGE_ROTATE);
        }
        s->params[0] = s->params[1] = 0;
        s->params[2] = s->cx;
        s->params[3] = s->cy;
        break;
    case PHASE_MOTION:
        if (tool->type == TOOL_TYPE_STRAIGHTEN)
            straighten_motion(tool);
        else
            rotate_motion(tool);
        rotate_recalc(tool, tool->type);
        after_motion(view);
        break;
    case PHASE_RECALC:
        rotate_recalc(tool, tool->type);
        break;
    default:
        break;
    }
}

// --- Scale and content-aware scale -----------------------------------------------------------

int scale_page()
{
    return transform_group_choice() == kChoiceContentScale ? TRANSFORM_PAGE_CONTENT_SCALE
                                                           : TRANSFORM_PAGE_SCALE;
}

// A box without extent on one axis keeps a factor of 1, which avoids dividing by zero.
double factor(int to, int from)
{
    return from == 0 ? 1.0 : static_cast<double>(to) / from;
}

// Rebuilds the matrix that takes the tool's box to the one in params (left, top, right, bottom,
// cut to whole pixels), then shows both on the page. The scaling pivots on the corner opposite the
// active handle.
void scale_recalc(ToolRecord* tool)
{
    TransformToolState* s = transform_tool_state(tool);
    const int nx1 = static_cast<int>(s->params[0]), ny1 = static_cast<int>(s->params[1]);
    const int nx2 = static_cast<int>(s->params[2]), ny2 = static_cast<int>(s->params[3]);
    const double sx = factor(nx2 - nx1, s->x2 - s->x1);
    const double sy = factor(ny2 - ny1, s->y2 - s->y1);
    // fx, fy is the fixed corner's new place and ex, ey its distance from the old one, so -fx + ex
    // is minus the old coordinate. For a box from 10 to 110 with the left side dragged to 60, the
    // factor is 0.5, the pivot 110, and 10 becomes (10 - 110) * 0.5 + 110 = 60.
    double fx = nx1, fy = ny1, ex = 0, ey = 0;
    switch (s->active_handle) {
    case HANDLE_TOP_LEFT:
        fx = nx2, fy = ny2, ex = nx2 - s->x2, ey = ny2 - s->y2;
        break;
    case HANDLE_TOP_RIGHT:
        fx = nx1, fy = ny2, ex = nx1 - s->x1, ey = ny2 - s->y2;
        break;
    case HANDLE_BOTTOM_LEFT:
        fx = nx2, fy = ny1, ex = nx2 - s->x2, ey = ny1 - s->y1;
        break;
    case HANDLE_BOTTOM_RIGHT:
        fx = nx1, fy = ny1, ex = nx1 - s->x1, ey = ny1 - s->y1;
        break;
    default:
        break;
    }
    matrix3_identity(&s->transform);
    // The old and new places differ once a typed size or an earlier drag has moved the corner that
    // is now fixed.
    matrix3_translate(&s->transform, -fx + ex, -fy + ey);
    matrix3_scale(&s->transform, sx, sy);
    matrix3_translate(&s->transform, fx, fy);
    transform_tool_transform_box(tool);
    if (!transform_page_link)
        return;
    transform_page_link->ShowTransformBox(s->x1, s->y1, s->x2, s->y2, s->params[0], s->params[1],
                                          s->params[2], s->params[3],
                                          tool->view ? tool->view->GetImageDoc() : nullptr);
    if (tool->view)
        tool->view->ShowToolOptionsPane();
}

// The moving side stops one pixel short of the opposite one.
void keep_short_of(double* moving, double opposite, int direction)
{
    // Direction 1 means the moving side lies left of or above the opposite one. With the opposite
    // at 110, such a side dragged to 120 goes back to 109; with direction -1, a side dragged to
    // 100 goes back to 111.
    if (direction == 1 && *moving >= opposite)
        *moving = opposite - 1;
    else if (direction == -1 && *moving <= opposite)
        *moving = opposite + 1;
}

// Moves the two params of the dragged corner through pointers, then limits them against the
// opposite corner. Without an active corner handle nothing changes.
void scale_motion(ToolRecord* tool)
{
    TransformToolState* s = transform_tool_state(tool);
    double* p = s->params;
    double *mx, *my, ox, oy;
    int dirX, dirY;
    switch (s->active_handle) {
    case HANDLE_TOP_LEFT:
        mx = &p[0], my = &p[1], ox = p[2], oy = p[3], dirX = 1, dirY = 1;
        break;
    case HANDLE_TOP_RIGHT:
        mx = &p[2], my = &p[1], ox = p[0], oy = p[3], dirX = -1, dirY = 1;
        break;
    case HANDLE_BOTTOM_LEFT:
        mx = &p[0], my = &p[3], ox = p[2], oy = p[1], dirX = 1, dirY = -1;
        break;
    case HANDLE_BOTTOM_RIGHT:
        mx = &p[2], my = &p[3], ox = p[0], oy = p[1], dirX = -1, dirY = -1;
        break;
    default:
        return;
    }
    const bool ctrl = (s->key_state & TOOL_STATE_CONTROL) != 0;
    const bool alt = s->key_alt != FALSE;
    // Whole-pixel steps, cut toward zero: 2.7 moves the side by 2.
    double dx = std::trunc(s->current_x - s->last_x);
    double dy = std::trunc(s->current_y - s->last_y);
    // Alt alone keeps the drag vertical and Ctrl alone horizontal; both together leave both axes
    // free here and fix the proportions below.
    if (alt && !ctrl)
        dx = 0;
    if (ctrl && !alt)
        dy = 0;
    *mx += dx;
    *my += dy;
    keep_short_of(mx, ox, dirX);
    keep_short_of(my, oy, dirY);
    if (ctrl && alt && s->y2 != s->y1) {
        // The larger demand wins and the other side follows. For a 200 x 100 box, ratio 2, dragged
        // to 150 x 60: 60 * 2 is less than 150, so the height becomes 75.
        const double ratio = static_cast<double>(s->x2 - s->x1) / (s->y2 - s->y1);
        double w = std::trunc(std::fabs(ox - *mx));
        double h = std::trunc(std::fabs(oy - *my));
        if (h * ratio < w)
            h = std::trunc(w / ratio);
        else
            w = std::trunc(h * ratio);
        *my = oy - dirY * h;
        *mx = ox - dirX * w;
    }
}

// Serves scale and content-aware scale; the page follows the group's current choice, not the
// tool's type. Init copies the box into params, so a recalculation before any drag changes
// nothing.
void scale_update(ToolRecord* tool, ToolView* view, int phase)
{
    TransformToolState* s = transform_tool_state(tool);
    switch (phase) {
    case PHASE_INIT:
        link_page(tool, view, scale_page());
        if (transform_page_link) {
            transform_page_link->SetStartSize(s->x2 - s->x1, s->y2 - s->y1);
            transform_page_link->SetApplyDisabled(TRUE);
        }
        s->params[0] = s->x1;
        s->params[1] = s->y1;
        s->params[2] = s->x2;
        s->params[3] = s->y2;
        break;
    case PHASE_MOTION:
        scale_motion(tool);
        scale_recalc(tool);
        after_motion(view);
        break;
    case PHASE_RECALC:
        scale_recalc(tool);
        break;
    default:
        break;
    }
}

// --- Skew and perspective --------------------------------------------------------------------

int skew_type()
{
    return transform_group_choice() == kChoicePerspective ? TOOL_TYPE_PERSPECTIVE : TOOL_TYPE_SKEW;
}

// Maps the box to the unit square and from there to the four corners in params. Returns false,
// with the old matrix still in place, when the corners allow no usable matrix.
bool skew_recalc(ToolRecord* tool)
{
    TransformToolState* s = transform_tool_state(tool);
    const double* p = s->params;
    Matrix3 corners;
    if (!perspective_matrix_from_corners(&corners, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]))
        return false;
    matrix3_identity(&s->transform);
    matrix3_translate(&s->transform, -s->x1, -s->y1);
    const int width = s->x2 - s->x1, height = s->y2 - s->y1;
    matrix3_scale(&s->transform, width ? 1.0 / width : 1.0, height ? 1.0 / height : 1.0);
    // The product goes into s->transform, so the corner matrix applies after the steps above.
    matrix3_multiply(&corners, &s->transform);
    transform_tool_transform_box(tool);
    if (transform_page_link && tool->type == skew_type() && tool->view)
        tool->view->ShowToolOptionsPane();
    return true;
}

// Moves a single corner and recalculates right away, which is why skew_update does not call
// skew_recalc after it.
void skew_motion(ToolRecord* tool)
{
    TransformToolState* s = transform_tool_state(tool);
    if (s->active_handle < HANDLE_TOP_LEFT || s->active_handle > HANDLE_BOTTOM_RIGHT)
        return;
    // The handle constants must be consecutive and in the order of params: top-left, top-right,
    // bottom-left, bottom-right. Bottom-left, at index 2, thus uses params[4] and params[5].
    double* corner = &s->params[(s->active_handle - HANDLE_TOP_LEFT) * 2];
    const double oldX = corner[0], oldY = corner[1];
    corner[0] += std::trunc(s->current_x - s->last_x);
    corner[1] += std::trunc(s->current_y - s->last_y);
    // Corners that fold the box into a line or send it to infinity keep the last good ones.
    if (!skew_recalc(tool)) {
        corner[0] = oldX;
        corner[1] = oldY;
        // Rebuilds from the restored corners, so that params, matrix and box agree again.
        skew_recalc(tool);
    }
}

void skew_update(ToolRecord* tool, ToolView* view, int phase)
{
    TransformToolState* s = transform_tool_state(tool);
    switch (phase) {
    case PHASE_INIT:
        link_page(tool, view,
                  tool->type == TOOL_TYPE_PERSPECTIVE ? TRANSFORM_PAGE_PERSPECTIVE
                                                      : TRANSFORM_PAGE_SKEW);
        if (transform_page_link)
            transform_page_link->SetApplyDisabled(TRUE);
        {
            // Corner pairs in the order skew_motion indexes them, starting as the box itself.
            double* p = s->params;
            p[0] = s->x1, p[1] = s->y1, p[2] = s->x2, p[3] = s->y1;
            p[4] = s->x1, p[5] = s->y2, p[6] = s->x2, p[7] = s->y2;
        }
        break;
    case PHASE_MOTION:
        skew_motion(tool);
        after_motion(view);
        break;
    case PHASE_RECALC:
        skew_recalc(tool);
        break;
    default:
        break;
    }
}

// Runs `change` on the tool's state with its overlay off, then `recalc`.
template <typename Change, typename Recalc>
void change_paused(ToolRecord* tool, Change change, Recalc recalc)
{
    TransformToolState* s = transform_tool_state(tool);
    // The overlay has to come off while the state still holds the values it was drawn with;
    // resuming draws it from the new ones.
    draw_core_pause(s->core, tool);
    change(s);
    recalc(tool);
    draw_core_resume(s->core, tool);
}

void rotate_recalc_for_rotate_page(ToolRecord* tool)
{
    rotate_recalc(tool, TOOL_TYPE_ROTATE);
}

} // namespace

// Read from the profile on each call, so a changed setting counts from the next call on; a missing
// entry means scale.
int transform_group_choice()
{
    return GetProfileInt("Default", "rotate", 0);
}

ToolRecord* rotate_tool_new()
{
    return new_mode_tool(TOOL_TYPE_ROTATE, rotate_update);
}

// Shares rotate_update; the type passed here selects the straighten page, drag and sign.
ToolRecord* straighten_tool_new()
{
    return new_mode_tool(TOOL_TYPE_STRAIGHTEN, rotate_update);
}

// The choice is read once here; a later change does not alter the type of a tool already made.
ToolRecord* scale_tool_new()
{
    const int type = transform_group_choice() == kChoiceContentScale ? TOOL_TYPE_CONTENT_SCALE
                                                                     : TOOL_TYPE_SCALE;
    return new_mode_tool(type, scale_update);
}

ToolRecord* skew_tool_new()
{
    return new_mode_tool(skew_type(), skew_update);
}

// Adds half a step and cuts to whole steps. For 23 degrees, (23 + 7.5) / 15 = 2.03 is cut to 2,
// giving 30; 20 degrees gives 1.83 and so 15.
double rotate_snap_angle(double radians)
{
    return std::trunc((radians + kHalfSnapStep) / kSnapStep) * kSnapStep;
}

// Converts the turn shown on the page into the stored matrix angle: 90 degrees gives 1.5708 for
// rotate and -1.5708 for straighten.
void rotate_tool_set_angle(double degrees, ToolRecord* tool)
{
    if (!tool || !tool->private_data)
        return;
    const double radians = image_turn_sign(tool) * degrees * kTurn / 360;
    if (radians == transform_tool_state(tool)->params[0])
        return;
    change_paused(
        tool, [radians](TransformToolState* s) { s->params[0] = radians; },
        rotate_recalc_for_rotate_page);
}

void rotate_tool_set_center(int x, int y, ToolRecord* tool)
{
    if (!tool || !tool->private_data)
        return;
    TransformToolState* state = transform_tool_state(tool);
    if (x == state->cx && y == state->cy)
        return;
    change_paused(tool, [x, y](TransformToolState* s) {
        s->cx = x;
        s->cy = y;
    }, rotate_recalc_for_rotate_page);
}

// The top-left corner in params stays and the bottom-right one moves: with the left side at 10, a
// width of 50 puts the right side at 60.
void scale_tool_set_size(double width, double height, ToolRecord* tool)
{
    if (!tool || !tool->private_data)
        return;
    TransformToolState* state = transform_tool_state(tool);
    const double* p = state->params;
    if (p[2] - p[0] == width && p[3] - p[1] == height)
        return;
    change_paused(tool, [width, height](TransformToolState* s) {
        s->params[2] = s->params[0] + width;
        s->params[3] = s->params[1] + height;
    }, scale_recalc);
}

BOOL perspective_matrix_from_corners(Matrix3* m, double x0, double y0, double x1, double y1,
                                     double x2, double y2, double x3, double y3)
{
    Matrix3 r = kMatrix3Identity;
    // Both are zero when the corners form a parallelogram, where x0 + x3 = x1 + x2 and likewise
    // for y; then no perspective terms are needed.
    const double dx3 = x0 - x1 + x3 - x2;
    const double dy3 = y0 - y1 + y3 - y2;
    if (dx3 != 0 || dy3 != 0) {
        const double dx1 = x1 - x3, dx2 = x2 - x3, dy1 = y1 - y3, dy2 = y2 - y3;
        const double det = dx1 * dy2 - dx2 * dy1;
        // Zero when the top-right, bottom-left and bottom-right corners lie on one line.
        if (det == 0)
            return FALSE;
        // Corners (0, 0), (1, 0), (0, 1), (2, 2) give det -3, both perspective terms -1/3 and a
        // diagonal of 2/3; the point (1, 1) then lands at (2/3) / (1 - 2/3) = 2 on both axes.
        r.m[2][0] = (dx3 * dy2 - dy3 * dx2) / det;
        r.m[2][1] = (dx1 * dy3 - dy1 * dx3) / det;
        r.m[0][0] = x1 - x0 + r.m[2][0] * x1;
        r.m[0][1] = x2 - x0 + r.m[2][1] * x2;
        r.m[1][0] = y1 - y0 + r.m[2][0] * y1;
        r.m[1][1] = y2 - y0 + r.m[2][1] * y2;
    } else {
        r.m[0][0] = x1 - x0;
        r.m[0][1] = x3 - x1;
        r.m[1][0] = y1 - y0;
        r.m[1][1] = y3 - y1;
    }
    r.m[0][2] = x0;
    r.m[1][2] = y0;
    r.m[2][2] = 1;
    // Infinite, NaN or overflowing values have to be caught here, since the determinant's
    // comparison with 0 lets NaN through.
    for (const auto& row : r.m)
        for (double v : row)
            if (!std::isfinite(v))
                return FALSE;
    if (matrix3_determinant(&r) == 0)
        return FALSE;
    *m = r;
    return TRUE;
}

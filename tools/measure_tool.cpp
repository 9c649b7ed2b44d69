/*
 * Measures lengths and angles with the mouse: a press drops or grabs a point, motion moves it, and
 * the release leaves the figure on screen for further drags. `function` carries the press's choice
 * to the motion handler, which turns an adding drag into a moving one on its first event. Motion
 * then recomputes the two global texts and passes them to the options page, while the draw
 * callback builds the figure from the stored image points and angles. The points change while the
 * draw core is paused or not running, so the figure stays in step with them.
 */
#include "tools/measure_tool.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "base/settings/profile.h"
#include "base/state/screen_metrics.h"
#include "base/text/locale_format.h"
#include "canvas/DrawCore.h"
#include "canvas/ViewOverlay.h"
#include "platform/string_table.h"
#include "tools/tool_record.h"
#include "tools/tool_registry.h"
#include "tools/tool_view.h"

MeasureOptions* measure_options = nullptr;
std::string measure_distance_text;
std::string measure_angle_text;

namespace {

constexpr char kSection[] = "measure";
constexpr UINT kPixelsText = 54012;
constexpr UINT kInchesText = 54018;
constexpr UINT kCentimetresText = 54019;
constexpr UINT kDegreesText = 47929;

constexpr int kHandleRadius = 8;
constexpr int kArcRadius = 30;
constexpr int kArcSegments = 20;
// In squared client pixels: an arm of 33 (1089) is too short for the arc, one of 34 (1156) is long
// enough.
constexpr int kLongArmSquared = 1100;
constexpr int kReferenceLength = 34;

MeasureToolData* data_of(ToolRecord* tool)
{
    return static_cast<MeasureToolData*>(tool->private_data);
}

// `format` must take one double and then one string. The number is localised after formatting,
// unit text included, and anything past 127 characters is cut.
std::string Format(const char* format, double value, UINT unitText)
{
    char text[128];
    std::snprintf(text, sizeof text, format, value, LoadResString(unitText).c_str());
    std::string result = text;
    LocalizeNumberText(result);
    return result;
}

void make_distance_text(const MeasureToolData* d, int unit)
{
    if (unit == 0) {
        const double distance = std::hypot(d->measured_x, d->measured_y);
        measure_distance_text = Format("%.1f %s", distance, kPixelsText);
        return;
    }
    const ScreenMetrics& screen = GetScreenMetrics();
    // Each axis is divided by its own resolution before the two combine, so unequal dpi still give
    // the right length. At 96 dpi both ways, 288 across and 384 down are 3 and 4 inches: 5.00
    // inches, or 12.70 centimetres.
    const double inches = std::hypot(d->measured_x / static_cast<double>(screen.dpiX),
                                     d->measured_y / static_cast<double>(screen.dpiY));
    measure_distance_text = unit == 1 ? Format("%.2f %s", inches, kInchesText)
                                      : Format("%.2f %s", inches * 2.54, kCentimetresText);
}

void compute_results(MeasureToolData* d)
{
    const int unit = measure_options ? measure_options->unit : 0;
    const int ax = d->x[1] - d->x[0], ay = d->y[1] - d->y[0];
    int bx = 0, by = 0;
    if (d->points == 3) {
        bx = d->x[2] - d->x[0];
        by = d->y[2] - d->y[0];
    }
    // With three points this is point 1 minus point 2, as the vertex cancels out: the distance is
    // the gap between the two ends. With two points b is still zero and the line itself is
    // measured.
    d->measured_x = ax - bx;
    d->measured_y = ay - by;
    // Must follow the length above. A two-point line is compared with a horizontal unit vector:
    // direction 0 when it runs to the right, 180 otherwise.
    if (d->points < 3)
        bx = ax > 0 ? 1 : -1;
    // In pixels both axes count alike; for inches and centimetres the angle follows the physical
    // shape.
    double xres = 1, yres = 1;
    if (unit != 0) {
        xres = GetScreenMetrics().dpiX;
        yres = GetScreenMetrics().dpiY;
    }
    d->angle1 = measure_get_angle(ax, ay, xres, yres);
    d->angle2 = measure_get_angle(bx, by, xres, yres);
    double angle = std::fabs(d->angle1 - d->angle2);
    // Folds the difference into 0 to 180: a line down to the right at direction 315 against 0
    // differs by 315 and reads as 45.
    if (angle > 180)
        angle = std::fabs(360 - angle);
    make_distance_text(d, unit);
    measure_angle_text = Format("%.2f %s", angle, kDegreesText);
}

void client_of(ToolRecord* tool, int x, int y, int* cx, int* cy)
{
    tool->view->ImageToClient(x, y, cx, cy, nullptr);
}

// The arc as a polyline inside the rectangle, from the start angle to the end angle.
void draw_arc(ViewOverlay* dc, int segments, const RECT& r, double start, double end,
              double offset)
{
    const double step = (end - start) / segments;
    // With equal angles the loop below would have a zero stride and would not end.
    if (step == 0)
        return;
    const int cx = r.left + (r.right - r.left) / 2;
    const int cy = r.top + (r.bottom - r.top) / 2;
    const double rx = (r.right - r.left) / 2.0;
    const double ry = (r.bottom - r.top) / 2.0;
    std::vector<POINT> points;
    const double stride = std::fabs(step);
    const bool down = start > end;
    for (double t = start; down ? t >= end : t <= end; t += down ? -stride : stride) {
        const double a = (t + offset) * 3.141592 / 180;
        // Client y grows downwards, so the sine is negated to make angles turn counter-clockwise.
        points.push_back(POINT{cx + static_cast<LONG>(std::cos(a) * rx),
                               cy + static_cast<LONG>(std::sin(a) * -ry)});
    }
    dc->DrawPolyline(points);
}

void measure_tool_draw(ToolRecord* tool)
{
    MeasureToolData* d = data_of(tool);
    ViewOverlay* dc = d->core->dc.get();
    if (!tool->view || !dc)
        return;
    int cx[3], cy[3], longArms = 0;
    for (int i = 0; i < d->points; ++i) {
        client_of(tool, d->x[i], d->y[i], &cx[i], &cy[i]);
        // A protractor's vertex gets a small circle; other points get a cross as large as their
        // grab area.
        if (i == 0 && d->points == 3)
            dc->DrawEllipse(cx[0] - 4, cy[0] - 4, cx[0] + 4, cy[0] + 4);
        else {
            dc->DrawLine(cx[i] - kHandleRadius, cy[i], cx[i] + kHandleRadius, cy[i]);
            dc->DrawLine(cx[i], cy[i] - kHandleRadius, cx[i], cy[i] + kHandleRadius);
        }
        if (i >= 1) {
            dc->DrawLine(cx[0], cy[0], cx[i], cy[i]);
            const long long dx = cx[i] - cx[0], dy = cy[i] - cy[0];
            if (dx * dx + dy * dy > kLongArmSquared)
                ++longArms;
        }
    }
    // The arc needs every arm past the threshold, one arm for a line and two for a protractor;
    // otherwise it would reach beyond a short arm.
    if (d->points < 2 || longArms != d->points - 1)
        return;
    const RECT box{cx[0] - kArcRadius, cy[0] - kArcRadius, cx[0] + kArcRadius,
                   cy[0] + kArcRadius};
    // Cut to whole degrees, so directions such as 0.4 and 0 both become 0 and draw_arc draws
    // nothing.
    draw_arc(dc, kArcSegments, box, std::trunc(d->angle1), std::trunc(d->angle2), 0);
    if (d->points == 2) {
        // The horizontal reference arm reaches 4 pixels past the arc, on the side the line runs
        // to.
        const int end = cx[1] > cx[0] ? cx[0] + kReferenceLength : cx[0] - kReferenceLength;
        dc->DrawLine(cx[0], cy[0], end, cy[0]);
    }
}

void measure_tool_button_press(ToolRecord* tool, ToolMouseEvent* event, ToolView* view)
{
    MeasureToolData* d = data_of(tool);
    d->function = MEASURE_CREATING;
    // Points can be grabbed in the view that holds the figure; a press in another view starts a
    // new one.
    const bool active = tool->state == TOOL_ACTIVE && tool->view == view;
    if (active) {
        for (int i = 0; i < d->points; ++i) {
            int px, py;
            client_of(tool, d->x[i], d->y[i], &px, &py);
            // Compared in client pixels, so the grab area is 17 x 17 at any zoom. Where points
            // overlap, the lowest index wins.
            if (std::abs(event->x - px) > kHandleRadius || std::abs(event->y - py) > kHandleRadius)
                continue;
            const bool shift = (event->state & TOOL_STATE_SHIFT) != 0;
            // Shift opens a new arm from the grabbed point. A protractor's vertex already has two
            // arms, so it is moved instead.
            d->function = shift && !(i == 0 && d->points == 3) ? MEASURE_ADDING : MEASURE_MOVING;
            d->point = i;
            break;
        }
    }
    if (d->function == MEASURE_CREATING) {
        // The old figure is stopped while its points are still stored, before the new start
        // overwrites them.
        if (tool->state == TOOL_ACTIVE) {
            draw_core_stop(d->core, tool);
            measure_distance_text.clear();
            measure_angle_text.clear();
            measure_send_texts(tool);
        }
        view->ClientToImageInt(event->x, event->y, &d->x[0], &d->y[0], nullptr);
        d->point = 0;
        d->points = 1;
        d->function = MEASURE_ADDING;
        tool->view = view;
        draw_core_start(d->core, view->OverlayWindow(), tool);
    }
    // Looked up again on later presses until the active page is a measure page, then kept. The
    // page is not owned.
    if (!d->page)
        d->page = dynamic_cast<MeasureResultsPage*>(view->ActiveOptionsPage());
    view->CaptureMouse();
    tool->state = TOOL_ACTIVE;
}

void measure_tool_motion(ToolRecord* tool, ToolMouseEvent* event, ToolView* view)
{
    MeasureToolData* d = data_of(tool);
    // Comes before any point changes; the matching resume at the end shows the new figure.
    draw_core_pause(d->core, tool);
    int x, y;
    view->ClientToImageInt(event->x, event->y, &x, &y, nullptr);
    if (d->function == MEASURE_ADDING) {
        // The grabbed end goes to slot 0 and the old start takes its slot: for a line A-B grabbed
        // at B the order becomes B, A, and the mouse supplies the third point.
        if (d->point == 1) {
            std::swap(d->x[0], d->x[1]);
            std::swap(d->y[0], d->y[1]);
        } else if (d->point == 2) {
            // The dragged end becomes the vertex.
            std::swap(d->x[0], d->x[2]);
            std::swap(d->y[0], d->y[2]);
        }
        // One point grows to two and two to three; a protractor stays at three, and the mouse
        // position replaces what slot 2 holds.
        d->points = d->points >= 2 ? 3 : d->points + 1;
        d->point = d->points - 1;
        d->function = MEASURE_MOVING;
    }
    if (d->function == MEASURE_MOVING) {
        // Dragging the start of a line makes the resting end the new start, so the angle is taken
        // at the end that stays put.
        if (d->points == 2 && d->point == 0) {
            std::swap(d->x[0], d->x[1]);
            std::swap(d->y[0], d->y[1]);
            d->point = 1;
        }
        d->x[d->point] = x;
        d->y[d->point] = y;
        compute_results(d);
        measure_send_texts(tool);
    } else if (d->function == MEASURE_MOVING_ALL) {
        for (int i = 0; i < d->points; ++i) {
            d->x[i] += x - d->last_x;
            d->y[i] += y - d->last_y;
        }
        d->last_x = x;
        d->last_y = y;
    }
    draw_core_resume(d->core, tool);
}

void measure_tool_button_release(ToolRecord* tool, ToolMouseEvent*, ToolView* view)
{
    // The state stays TOOL_ACTIVE, so the next press can still grab the figure's points.
    data_of(tool)->function = MEASURE_FINISHED;
    view->ReleaseMouse();
}

void measure_tool_cursor_update(ToolRecord*, ToolMouseEvent*, ToolView*) {}

void measure_tool_control(ToolRecord* tool, int action, ToolView*)
{
    tool_control_draw_core(data_of(tool)->core, tool, action);
    // Once inactive, the next press starts a new figure and measure_tool_free skips its stop.
    if (action == TOOL_ACTION_HALT)
        tool->state = TOOL_INACTIVE;
}

} // namespace

MeasureOptions* measure_options_new()
{
    auto* options = new MeasureOptions;
    tool_options_init(&options->header, "Measure Tool", measure_options_reload);
    options->unit = GetProfileInt(kSection, "unit", 0);
    return options;
}

void measure_options_reload()
{
    if (measure_options)
        measure_options->unit = GetProfileInt(kSection, "unit", 0);
}

ToolRecord* measure_tool_new()
{
    // Created with the first tool and shared by later ones.
    if (!measure_options)
        measure_options = measure_options_new();
    ToolRecord* tool = tool_new(TOOL_TYPE_MEASURE);
    auto* data = new MeasureToolData;
    data->core = draw_core_new(measure_tool_draw);
    tool->private_data = data;
    tool->keep = 1;
    tool->button_press = measure_tool_button_press;
    tool->button_release = measure_tool_button_release;
    tool->motion = measure_tool_motion;
    tool->cursor_update = measure_tool_cursor_update;
    tool->control = measure_tool_control;
    return tool;
}

void measure_tool_free(ToolRecord* tool)
{
    MeasureToolData* d = data_of(tool);
    if (!d)
        return;
    // The order matters: the core is stopped before it is freed, and the page drops its tool
    // pointer before the data goes. The cleared private_data makes a second call return early.
    if (tool->state == TOOL_ACTIVE)
        draw_core_stop(d->core, tool);
    draw_core_free(d->core);
    if (d->page)
        d->page->ForgetMeasureTool();
    delete d;
    tool->private_data = nullptr;
}

// Angles run counter-clockwise from the right: (10, -10) gives 45, (-10, -10) gives 135 and (10,
// 10) gives 315 at equal resolutions. Straight up is 90 and straight down is -90, not 270, so
// callers must fold differences as compute_results does. A zero vector gives 0.
double measure_get_angle(int dx, int dy, double xResolution, double yResolution)
{
    double e;
    if (dx != 0)
        e = std::atan((dy / yResolution) / (dx / xResolution)) * 360 / (2 * M_PI);
    else
        e = dy == 0 ? 180 : (dy < 0 ? 90 : 270);
    if (dx <= 0)
        return 180 - e;
    return dy <= 0 ? -e : 360 - e;
}

void measure_unit_changed(ToolRecord* tool)
{
    measure_options_reload();
    // Works from the stored measured_x and measured_y, so no mouse event is needed. The angle text
    // is left alone, and sending the texts is up to the caller.
    make_distance_text(data_of(tool), measure_options ? measure_options->unit : 0);
}

void measure_send_texts(ToolRecord* tool)
{
    if (MeasureResultsPage* page = data_of(tool)->page)
        page->ShowMeasureTexts(tool, measure_distance_text, measure_angle_text);
}

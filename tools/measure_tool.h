#pragma once
// The measure tool (tool type 22): a dragged line shows its length and its angle against the
// horizontal; Shift-dragging an end adds a third point and the tool becomes a protractor whose
// vertex is the dragged end. Points can be dragged again after the release. The results go
// to the tool's options page as two texts; the length is in pixels, inches or centimetres.

#include <string>

#include "tools/tool_options.h"

struct DrawCore;
struct ToolRecord;
class ToolView;

// The options page's side: it shows the two texts.
class MeasureResultsPage {
public:
    virtual ~MeasureResultsPage() = default;
    // The tool that measured, for the page's unit changes, and its texts.
    virtual void ShowMeasureTexts(ToolRecord* tool, const std::string& distance,
                                  const std::string& angle) = 0;
    // The tool is freed; the page must not use it again.
    virtual void ForgetMeasureTool() = 0;
};

// "measure"/"unit": 0 pixels, 1 inches, 2 centimetres.
struct MeasureOptions {
    ToolOptions header;
    int unit = 0;
};

enum MeasureFunction : int {
    MEASURE_CREATING = 0,
    MEASURE_ADDING = 1,
    MEASURE_MOVING = 2,
    MEASURE_MOVING_ALL = 3,
    MEASURE_FINISHED = 5,
};

struct MeasureToolData {
    DrawCore* core = nullptr;
    int function = MEASURE_CREATING;
    int last_x = 0, last_y = 0;
    int point = 0;
    int points = 0;
    int x[3] = {}, y[3] = {}; // canvas pixels; point 0 is the start or the protractor's vertex
    double angle1 = 0, angle2 = 0;
    int measured_x = 0, measured_y = 0;
    MeasureResultsPage* page = nullptr;
};

extern MeasureOptions* measure_options;
// The last results, kept between events.
extern std::string measure_distance_text;
extern std::string measure_angle_text;

MeasureOptions* measure_options_new();
void measure_options_reload();

// The registry's entries.
ToolRecord* measure_tool_new();
void measure_tool_free(ToolRecord* tool);

// The direction of (dx, dy) in degrees, y pointing down, at the given resolutions.
double measure_get_angle(int dx, int dy, double xResolution, double yResolution);
// The distance text again in the unit now stored in the settings.
void measure_unit_changed(ToolRecord* tool);
void measure_send_texts(ToolRecord* tool);

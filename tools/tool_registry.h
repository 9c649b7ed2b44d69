#pragma once
// The registry of the 32 tool types and the one current tool of the program: the image views
// make a type current, bind it to themselves and pass it their events; pauses around their
// repaints nest, and only the outermost pause and its matching resume reach the tool.

#include <cstddef>

#include "tools/tool_record.h"

class CDibImage;
class ToolView;

// Tool types: the rows of the registry.
inline constexpr int TOOL_TYPE_PATH = 0;
inline constexpr int TOOL_TYPE_SCISSORS = 1;
inline constexpr int TOOL_TYPE_CROP = 2;
inline constexpr int TOOL_TYPE_STRAIGHTEN = 3;
inline constexpr int TOOL_TYPE_ROTATE = 4;
inline constexpr int TOOL_TYPE_SCALE = 5;
inline constexpr int TOOL_TYPE_CONTENT_SCALE = 6;
inline constexpr int TOOL_TYPE_SKEW = 7;
inline constexpr int TOOL_TYPE_PERSPECTIVE = 8;
inline constexpr int TOOL_TYPE_BUCKET_FILL = 9;
inline constexpr int TOOL_TYPE_BLEND = 10;
inline constexpr int TOOL_TYPE_PENCIL = 11;
inline constexpr int TOOL_TYPE_PAINTBRUSH = 12;
inline constexpr int TOOL_TYPE_ERASER = 13;
inline constexpr int TOOL_TYPE_AIRBRUSH = 14;
inline constexpr int TOOL_TYPE_CLONE = 15;
inline constexpr int TOOL_TYPE_HEAL = 16;
inline constexpr int TOOL_TYPE_BLUR = 17;
inline constexpr int TOOL_TYPE_SHARPEN = 18;
inline constexpr int TOOL_TYPE_DODGE = 19;
inline constexpr int TOOL_TYPE_BURN = 20;
inline constexpr int TOOL_TYPE_SMUDGE = 21;
inline constexpr int TOOL_TYPE_MEASURE = 22;
inline constexpr int TOOL_TYPE_COLOR_BALANCE = 23;
inline constexpr int TOOL_TYPE_BRIGHTNESS_CONTRAST = 24;
inline constexpr int TOOL_TYPE_HUE_SATURATION = 25;
inline constexpr int TOOL_TYPE_POSTERIZE = 26;
inline constexpr int TOOL_TYPE_THRESHOLD = 27;
inline constexpr int TOOL_TYPE_CURVES = 28;
inline constexpr int TOOL_TYPE_LEVELS = 29;
inline constexpr int TOOL_TYPE_HISTOGRAM = 30;
inline constexpr int TOOL_TYPE_MOVE = 31;

// One row: how a tool type is made, unmade and bound to a view.
struct ToolInfo {
    int type;
    // A new record of the tool, its option record loaded or reloaded first.
    ToolRecord* (*create)();
    // Frees the tool's private data and stops what it still shows; the record stays.
    void (*destroy)(ToolRecord* tool);
    // Called when a view binds the tool to itself (painting tools reload their options); or
    // null.
    void (*init)(ToolView* view);
};

extern ToolInfo tool_registry[];
extern const std::size_t tool_registry_count; // 32

// Fills the row of `row.type`: the adjustment tools' rows (TOOL_TYPE_COLOR_BALANCE to
// TOOL_TYPE_HISTOGRAM) are registered by the adjustments at start-up; until then selecting
// one makes no tool. Nothing for a type outside the registry.
void tools_register(const ToolInfo& row);

// The program's current tool, null when there is none.
extern ToolRecord* current_tool;

// Destroys the current tool, makes a new one of `type` current and returns it; null (and no
// current tool) for a type outside the registry or one not registered.
ToolRecord* tools_select(int type);
// Destroys and frees the current tool when there is one.
void tools_destroy_current();
// The row's init entry with the view, then `image` becomes the current tool's image; nothing
// for a row without init entry.
void tools_init_on_view(int type, ToolView* view, CDibImage* image);
// TOOL_ACTION_* for the current tool on `view`. A view that is not the tool's may only halt
// it, which then happens without the tool's control callback. 0 without a current tool, else 1.
int tools_control(int action, ToolView* view);

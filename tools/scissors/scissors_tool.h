#pragma once
// The intelligent lasso (tool type 1): the user clicks points along an object's edge; each
// point snaps to the strongest edge nearby (not with Shift) and the outline between two points
// follows the cheapest path through the image's edge map. A release within 3 pixels of the
// first point, a right click or a double click closes the outline; a click inside it combines
// it into the selection as one "Intelligent Lasso Select" step, in the selection tools' mode
// (in replace mode Shift adds, Ctrl subtracts and both intersect).

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/win_types.h"
#include "tools/scissors/scissors_map.h"

class CChannel;
struct DrawCore;
struct SelectOptions;
struct ToolMouseEvent;
struct ToolRecord;
class ToolView;

// Overlay parts.
inline constexpr int SCISSORS_DRAW_POINT = 1;
inline constexpr int SCISSORS_DRAW_OUTLINE = 2;
inline constexpr int SCISSORS_DRAW_LIVE_WIRE = 8;

enum ScissorsPhase : int {
    SCISSORS_IDLE = 0,
    SCISSORS_PLACING = 1,
    SCISSORS_WAITING = 3,
};

struct ScissorsState {
    DrawCore* core = nullptr;
    int x = 0, y = 0;           // the current point
    int last_x = 0, last_y = 0; // the last placed point
    std::vector<std::uint32_t> search;
    std::unique_ptr<LassoCurve> live_wire;
    std::vector<std::unique_ptr<LassoCurve>> pieces; // the outline in placing order
    BYTE first_point = 1; // until the first point is released
    BYTE closed = 0;
    int phase = SCISSORS_IDLE;
    int draw_flags = 0;
    bool shown = false; // the overlay shows the parts of draw_flags
    CChannel* mask = nullptr; // the closed outline, scan-converted; owned
    std::unique_ptr<ScissorsMap> map;
};

// "poly"/"feather" (also the radius) and "poly"/"antialias", reloaded by every new tool.
extern SelectOptions* scissors_options;

ToolRecord* scissors_tool_new();
void scissors_tool_free(ToolRecord* tool);

BOOL scissors_is_closed(ToolRecord* tool);
// Closes the outline back to its first point and makes its mask; FALSE while there is no
// piece, the first point is still held, or the outline already ends on its first point.
BOOL scissors_close_curve(ToolRecord* tool);
// The closed outline's mask into the document's selection, as one undo group.
void scissors_commit_selection(ToolRecord* tool, ToolMouseEvent* event, ToolView* view);

/*
 * Keeps the current view tool, the previous one and the brush stroke type in file-level variables
 * shared by all callers. The setters store whatever they are given, without checks. The shape
 * predicates combine these values, so a shape counts whether it comes from its own drawing tool or
 * from a paint tool stroking along that shape.
 */
#include "view/ViewToolId.h"

namespace {
int g_viewToolId = VIEW_TOOL_NONE;
int g_previousViewToolId = VIEW_TOOL_NONE;
int g_brushStrokeType = 0;

bool IsPaintTool(int id)
{
    switch (id) {
    case VIEW_TOOL_PENCIL:
    case VIEW_TOOL_BRUSH:
    case VIEW_TOOL_ERASER:
    case VIEW_TOOL_AIRBRUSH:
    case VIEW_TOOL_BLUR_SHARPEN_SMUDGE:
    case VIEW_TOOL_DODGE_BURN:
        return true;
    default:
        return false;
    }
}

bool IsBrushStroke(int type)
{
    // The stroke type outlives a tool change, so it counts only while a paint tool is current.
    // Type 2 with the eraser makes IsLineLike true; with the zoom tool it does not.
    return IsPaintTool(g_viewToolId) && g_brushStrokeType == type;
}

} // namespace

int GetViewToolId()
{
    return g_viewToolId;
}

void SetViewToolId(int id)
{
    // The outgoing id is not saved here; a caller that wants to return to it must call
    // SetPreviousViewToolId itself.
    g_viewToolId = id;
}

int GetPreviousViewToolId()
{
    return g_previousViewToolId;
}

void SetPreviousViewToolId(int id)
{
    g_previousViewToolId = id;
}

int GetBrushStrokeType()
{
    return g_brushStrokeType;
}

void SetBrushStrokeType(int type)
{
    g_brushStrokeType = type;
}

bool IsCurveBrushStroke()
{
    return IsBrushStroke(1);
}

bool IsLineBrushStroke()
{
    return IsBrushStroke(2);
}

bool IsRectBrushStroke()
{
    return IsBrushStroke(3);
}

bool IsEllipseBrushStroke()
{
    return IsBrushStroke(4);
}

bool IsRoundRectBrushStroke()
{
    return IsBrushStroke(5);
}

bool IsCurveLike()
{
    return g_viewToolId == VIEW_TOOL_DRAW_CURVE || IsCurveBrushStroke();
}

bool IsLineLike()
{
    return g_viewToolId == VIEW_TOOL_LINE || g_viewToolId == VIEW_TOOL_LINE_13 ||
           g_viewToolId == VIEW_TOOL_DRAW_ARROW || IsLineBrushStroke();
}

bool IsRectLike()
{
    return g_viewToolId == VIEW_TOOL_DRAW_RECTANGLE || IsRectBrushStroke();
}

bool IsRoundRectLike()
{
    return g_viewToolId == VIEW_TOOL_DRAW_ROUNDED_RECTANGLE || IsRoundRectBrushStroke();
}

bool IsEllipseLike()
{
    return g_viewToolId == VIEW_TOOL_DRAW_ELLIPSE || IsEllipseBrushStroke();
}

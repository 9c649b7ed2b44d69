/*
 * Fills the tool registry and the document class with the adjustments' entries in one pass:
 * RegisterToolLevel runs first, then each table row is registered, then two command sets and a
 * listener are added to CImageDoc. The listener passes a closing document on to the Darkroom
 * panel.
 */
#include "adjust/adjust_level_registration.h"

#include "adjust/DarkroomDlg.h"
#include "adjust/curves_tool.h"
#include "adjust/histogram_tool.h"
#include "adjust/levels_tool.h"
#include "adjust/posterize.h"
#include "adjust/spare_adjust_tools.h"
#include "adjust/threshold.h"
#include "document/ImageDoc.h"
#include "tools/tool_level_registration.h"
#include "tools/tool_registry.h"

namespace {

// RegisterAdjustLevel walks the whole table, so a row here is enough to register a tool.
constexpr ToolInfo kAdjustmentTools[] = {
    {TOOL_TYPE_COLOR_BALANCE, color_balance_tool_new, color_balance_tool_destroy,
     color_balance_tool_init},
    {TOOL_TYPE_BRIGHTNESS_CONTRAST, brightness_contrast_tool_new, brightness_contrast_tool_destroy,
     brightness_contrast_tool_init},
    {TOOL_TYPE_HUE_SATURATION, hue_saturation_tool_new, hue_saturation_tool_destroy,
     hue_saturation_tool_init},
    {TOOL_TYPE_POSTERIZE, posterize_tool_new, posterize_tool_destroy, posterize_tool_init},
    {TOOL_TYPE_THRESHOLD, threshold_tool_new, threshold_tool_destroy, threshold_tool_init},
    {TOOL_TYPE_CURVES, curves_tool_new, curves_tool_destroy, curves_tool_init},
    {TOOL_TYPE_LEVELS, levels_tool_new, levels_tool_destroy, levels_tool_init},
    {TOOL_TYPE_HISTOGRAM, histogram_tool_new, histogram_tool_destroy, histogram_tool_init},
};

// The panel lets go of the document before it goes.
void ReleaseClosingDocument(CImageDoc* doc)
{
    // The panel is looked up at each close, not captured at registration, so none need exist at
    // start-up; the panel itself ignores a document that is not its own.
    if (CDarkroomDlg* darkroom = GetDarkroom())
        darkroom->OnDocumentClosing(doc);
}

} // namespace

void RegisterAdjustLevel()
{
    RegisterToolLevel();
    for (const ToolInfo& row : kAdjustmentTools)
        tools_register(row);
    CImageDoc::AddCommandSet(&CImageDoc::RegisterDarkroomCommands);
    CImageDoc::AddCommandSet(&CImageDoc::RegisterAutoLevelsCommand);
    CImageDoc::AddClosingListener(&ReleaseClosingDocument);
}

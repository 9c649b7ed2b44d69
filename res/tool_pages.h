#pragma once
// The pages of the tool options bar as data: each page's id (its template id), the view
// tools it serves, the text of its icon button and which reset commands it answers, and
// the ids the pages share.

#include <span>

#include "platform/win_types.h"

// The bar.
inline constexpr UINT IDD_TOOL_OPTIONS_BAR = 30263;
inline constexpr UINT IDC_TOOL_PAGE_PLACEHOLDER = 1549;

// Pages, by template id.
inline constexpr UINT IDD_AIR_BRUSH_PAGE = 30259;
inline constexpr UINT IDD_BRUSH_PAGE = 30260;
inline constexpr UINT IDD_ERASER_PAGE = 30261;
inline constexpr UINT IDD_BSS_PAGE = 30262;
inline constexpr UINT IDD_DB_PAGE = 30264;
inline constexpr UINT IDD_CLONE_PAGE = 30265;
inline constexpr UINT IDD_PENCIL_PAGE = 30266;
inline constexpr UINT IDD_FILL_PAGE = 30268;
inline constexpr UINT IDD_RECT_PAGE = 30269;
inline constexpr UINT IDD_ELLIPTIC_PAGE = 30270;
inline constexpr UINT IDD_POLY_PAGE = 30271;
inline constexpr UINT IDD_FUZZ_PAGE = 30272;
inline constexpr UINT IDD_BEZIER_PAGE = 30274;
inline constexpr UINT IDD_DRAW_PAGE = 30275;
inline constexpr UINT IDD_BLEND_PAGE = 30276;
inline constexpr UINT IDD_SCALE_PAGE = 30285;
inline constexpr UINT IDD_RRECT_PAGE = 30286;
inline constexpr UINT IDD_PICK_PAGE = 30287;
inline constexpr UINT IDD_ZOOM_PAGE = 30289;
inline constexpr UINT IDD_HAND_PAGE = 30290;
inline constexpr UINT IDD_MOVE_PAGE = 30291;
inline constexpr UINT IDD_TEXT_PAGE = 30292;
inline constexpr UINT IDD_RED_EYE_PAGE = 30293;
inline constexpr UINT IDD_MEASURE_PAGE = 30294;
inline constexpr UINT IDD_HEAL_PAGE = 30327;
inline constexpr UINT IDD_STRAIGHTEN_PAGE = 30330;
inline constexpr UINT IDD_CONTENT_SCALE_PAGE = 30348;
inline constexpr UINT IDD_PERSPECTIVE_PAGE = 30349;
inline constexpr UINT IDD_ROTATE_PAGE = 127;
inline constexpr UINT IDD_SKEW_PAGE = 154;
inline constexpr UINT IDD_CROP_PAGE = 379;

// Controls every page shares.
inline constexpr int IDC_TOOL_ICON_BUTTON = 8754;
// The shared paint options, hidden on the painting pages.
inline constexpr int IDC_BRUSH_LABEL = 1578;
inline constexpr int IDC_MODE_LABEL = 1683;
inline constexpr int IDC_MODE_COMBO = 11018;
inline constexpr int IDC_OPACITY_LABEL = 1439;
inline constexpr int IDC_OPACITY_EDIT = 1426;

// The lasso page's icon-button texts, one per lasso.
inline constexpr UINT IDS_INTELLIGENT_LASSO_TIP = 37327;
inline constexpr UINT IDS_POLYGON_LASSO_TIP = 37328;
inline constexpr UINT IDS_FREEHAND_LASSO_TIP = 37329;

// Menus of the pages.
inline constexpr UINT IDR_TOOL_PAGE_MENU = 10193;  // "&Reset", "Reset &All"
inline constexpr UINT IDR_ZOOM_PAGE_MENU = 10195;  // the zoom presets of "More >"
inline constexpr UINT IDR_STROKE_MENU = 441;       // the path page's "Stroke" menu
inline constexpr UINT IDR_WARP_PATH_MENU = 463;    // the path page's "Path" menu while text warps

// The prompt of a number field whose text is not an integer in its range.
inline constexpr char kIntegerRangePrompt[] = "Enter an integer between %1 and %2.";
// The prompt of a number field that takes any whole number.
inline constexpr char kIntegerPrompt[] = "Enter an integer.";

struct ToolPageInfo {
    UINT pageId;
    const char* className;
    std::span<const int> viewTools;  // the view tool ids the page serves
    UINT iconTextId;                 // the multi-line text of the icon button; 0 for none
    int height;                      // of the template, in dialog units
    bool handlesReset;               // answers "&Reset"
    bool handlesResetAll;            // answers "Reset &All"
    bool hasResetHandler;            // answers WM_TOOLPAGE_RESET
};

// The 31 pages, in the order the bar adds them.
std::span<const ToolPageInfo> ToolPages();
// The page with that id; null when the bar has none.
const ToolPageInfo* FindToolPage(UINT pageId);
// The page that serves a view tool; 0 for a tool without a page.
UINT ToolPageForViewTool(int viewTool);
// The pages "Reset &All" resets, in order.
std::span<const UINT> ResetAllPageOrder();

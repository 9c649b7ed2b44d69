/*
 * Ties each tool option page to the view tools it serves and to the resets it answers, all in one
 * constant table. A caller goes from a tool number to a page id with ToolPageForViewTool, then
 * from the id to the full row with FindToolPage; both scan the table from the top. A second list
 * fixes the order for resetting pages together. Everything handed out points into these static
 * arrays, so it stays valid for the rest of the run and must not be freed.
 */
#include "res/tool_pages.h"

#include <algorithm>
#include <array>

namespace {

// The array size comes from the argument list: kTools<12, 14, 47> is a std::array<int, 3>. A tool
// can be added to a page without keeping a count.
template <int... Ids>
constexpr std::array<int, sizeof...(Ids)> kTools{Ids...};

constexpr auto kAirBrushTools = kTools<19>;
constexpr auto kBrushTools = kTools<9>;
constexpr auto kEraserTools = kTools<16>;
constexpr auto kBssTools = kTools<20>;
constexpr auto kDbTools = kTools<21>;
constexpr auto kCloneTools = kTools<22>;
constexpr auto kHealTools = kTools<23>;
constexpr auto kPencilTools = kTools<8>;
constexpr auto kFillTools = kTools<24>;
constexpr auto kRectTools = kTools<1>;
constexpr auto kEllipticTools = kTools<17>;
// Three view tools share this page, so looking up 12, 14 or 47 gives the same id. A tool number
// should stand in one list only, since the lookup stops at the first row that has it.
constexpr auto kPolyTools = kTools<12, 14, 47>;
constexpr auto kFuzzTools = kTools<25>;
constexpr auto kBezierTools = kTools<27>;
constexpr auto kDrawTools = kTools<6, 28, 29, 30, 48, 51>;
constexpr auto kBlendTools = kTools<31>;
constexpr auto kRRectTools = kTools<2>;
constexpr auto kCropTools = kTools<40>;
constexpr auto kScaleTools = kTools<42>;
constexpr auto kContentScaleTools = kTools<50>;
constexpr auto kRotateTools = kTools<41>;
constexpr auto kSkewTools = kTools<43>;
constexpr auto kPerspectiveTools = kTools<52>;
constexpr auto kPickTools = kTools<3>;
constexpr auto kZoomTools = kTools<4>;
constexpr auto kHandTools = kTools<26>;
constexpr auto kMoveTools = kTools<10>;
constexpr auto kTextTools = kTools<11>;
constexpr auto kRedEyeTools = kTools<45>;
constexpr auto kMeasureTools = kTools<46>;
constexpr auto kStraightenTools = kTools<49>;

// One-letter names keep the flag columns of kPages readable. All three flags are bool and set by
// position, so swapping two of them still compiles.
constexpr bool R = true;   // answers "&Reset"
constexpr bool A = true;   // answers "Reset &All"
constexpr bool W = true;   // answers WM_TOOLPAGE_RESET
// Marks a message the page does not answer: the zoom row's _, A, _ leaves only "Reset All".
constexpr bool _ = false;

// The lasso page's icon text follows its lasso kind; the lasso's own is listed.
const ToolPageInfo kPages[] = {
    {IDD_AIR_BRUSH_PAGE, "AirBrushDlg", kAirBrushTools, 48126, 23, R, A, W},
    {IDD_BRUSH_PAGE, "BrushDlg", kBrushTools, 48125, 23, R, A, W},
    {IDD_ERASER_PAGE, "EraserDlg", kEraserTools, 48128, 23, R, A, W},
    {IDD_BSS_PAGE, "BssDlg", kBssTools, 48129, 23, R, A, W},
    {IDD_DB_PAGE, "DbDlg", kDbTools, 48129, 23, R, A, W},
    {IDD_CLONE_PAGE, "CCloneDlg", kCloneTools, 43650, 23, R, A, W},
    {IDD_HEAL_PAGE, "CHealDlg", kHealTools, 43652, 23, R, A, W},
    {IDD_PENCIL_PAGE, "PencilDlg", kPencilTools, 48127, 23, R, A, W},
    {IDD_FILL_PAGE, "FillDlg", kFillTools, 0, 23, R, A, W},
    {IDD_RECT_PAGE, "RectDlg", kRectTools, 37321, 23, R, A, W},
    {IDD_ELLIPTIC_PAGE, "EllipticDlg", kEllipticTools, 37323, 25, R, A, W},
    {IDD_POLY_PAGE, "PolyDlg", kPolyTools, 37329, 23, R, A, W},
    {IDD_FUZZ_PAGE, "FuzzDlg", kFuzzTools, 37326, 25, R, A, W},
    {IDD_BEZIER_PAGE, "BezierDlg", kBezierTools, 37324, 23, R, A, W},
    {IDD_DRAW_PAGE, "CDrawDlg", kDrawTools, 37320, 23, R, A, W},
    {IDD_BLEND_PAGE, "CBlendDlg", kBlendTools, 37325, 23, R, A, W},
    {IDD_RRECT_PAGE, "RRectDlg", kRRectTools, 37322, 25, R, A, W},
    {IDD_CROP_PAGE, "CCropDlg", kCropTools, 47921, 25, R, A, _},
    {IDD_SCALE_PAGE, "CScaleDlg", kScaleTools, 47918, 25, R, A, W},
    {IDD_CONTENT_SCALE_PAGE, "CContentScaleDlg", kContentScaleTools, 48165, 25, _, A, W},
    {IDD_ROTATE_PAGE, "CRotateDlg", kRotateTools, 47917, 25, _, A, W},
    {IDD_SKEW_PAGE, "CSkewDlg", kSkewTools, 47919, 25, _, A, W},
    {IDD_PERSPECTIVE_PAGE, "CPerspectiveCorrection", kPerspectiveTools, 47919, 25, _, A, W},
    {IDD_PICK_PAGE, "PickDlg", kPickTools, 47928, 23, R, A, W},
    {IDD_ZOOM_PAGE, "ZoomDlg", kZoomTools, 48135, 23, _, A, _},
    {IDD_HAND_PAGE, "HandDlg", kHandTools, 48131, 23, _, A, _},
    {IDD_MOVE_PAGE, "MoveDlg", kMoveTools, 0, 23, _, A, W},
    {IDD_TEXT_PAGE, "TextDlg", kTextTools, 47920, 25, _, A, _},
    {IDD_RED_EYE_PAGE, "EyeOptionDlg", kRedEyeTools, 47916, 23, R, A, W},
    {IDD_MEASURE_PAGE, "CMeasureDlg", kMeasureTools, 48130, 25, _, A, W},
    {IDD_STRAIGHTEN_PAGE, "CStraightenDlg", kStraightenTools, 47926, 25, _, A, W},
};
// Stops the build when a row is added or lost without this number being changed. It does not
// notice a repeated page id.
static_assert(std::size(kPages) == 31);

// The sequence is its own, not the table's: red eye comes before bezier here but near the end of
// kPages. Setting A in a row does not add the page to this list.
const UINT kResetAllOrder[] = {
    IDD_AIR_BRUSH_PAGE, IDD_BRUSH_PAGE, IDD_ERASER_PAGE, IDD_BSS_PAGE, IDD_DB_PAGE,
    IDD_CLONE_PAGE,     IDD_HEAL_PAGE,  IDD_PENCIL_PAGE, IDD_FILL_PAGE, IDD_RECT_PAGE,
    IDD_ELLIPTIC_PAGE,  IDD_FUZZ_PAGE,  IDD_RED_EYE_PAGE, IDD_BEZIER_PAGE, IDD_DRAW_PAGE,
    IDD_BLEND_PAGE,     IDD_PICK_PAGE,  IDD_STRAIGHTEN_PAGE,
};
static_assert(std::size(kResetAllOrder) == 18);

}  // namespace

std::span<const ToolPageInfo> ToolPages()
{
    return kPages;
}

const ToolPageInfo* FindToolPage(UINT pageId)
{
    // Compares ids row by row and returns the address of the row itself, not a copy.
    for (const ToolPageInfo& page : kPages)
        if (page.pageId == pageId)
            return &page;
    // An id without a row gives null, so the caller must check before reading a field.
    return nullptr;
}

UINT ToolPageForViewTool(int viewTool)
{
    // Tool 47 passes the rows before the poly page, matches the third entry of its list and yields
    // IDD_POLY_PAGE.
    for (const ToolPageInfo& page : kPages)
        if (std::ranges::find(page.viewTools, viewTool) != page.viewTools.end())
            return page.pageId;
    // Zero means that no page lists the tool, as for tool 5.
    return 0;
}

std::span<const UINT> ResetAllPageOrder()
{
    // Each id in the list has a row in kPages, so FindToolPage succeeds for all of them.
    return kResetAllOrder;
}

// Choosing tools: the toolbox buttons, tool menus and keys set the view tool, make the
// matching core tool current, remember the tool groups' choices and bring the tool's page of
// the tool options bar to the front.

#include <algorithm>
#include <iterator>

#include "base/settings/app_settings.h"
#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "document/CommandLock.h"
#include "document/ImageDoc.h"
#include "res/command_ids.h"
#include "res/tool_pages.h"
#include "tools/crop/crop_tool.h"
#include "tools/move_tool.h"
#include "tools/tool_registry.h"
#include "tools/transform/transform_tool.h"
#include "view/ImageObjectView.h"
#include "view/ToolOptionsPane.h"
#include "view/ToolOptionsSite.h"
#include "view/ToolPageValues.h"
#include "view/ViewToolId.h"

namespace {

// The profile section that holds the tool choices; the keys below are entries in it.
const char kDefault[] = "Default";
const char kMarqueeKey[] = "round rect";
const char kLassoKey[] = "freehand";
const char kTransformKey[] = "rotate";
// The transform tools' mode, read by the transform core: 0 rotate, 1 scale, 2 skew,
// 3 straighten, 4 content-aware scale, 5 perspective correction.
const char kTransformModeKey[] = "transform";
// Indexed by the transform group's choice, which counts scale first, while the core's mode counts
// rotate first. Choice 0 (scale) therefore gives mode 1 and choice 1 (rotate) gives mode 0; from 2
// on the numbers agree.
constexpr int kTransformModeOfChoice[] = {1, 0, 2, 3, 4, 5};
const char kDrawKey[] = "draw tool";

// Marks a tool that has a row in the table but no page to bring forward.
constexpr int kNoPage = 0;

// The options page of each view tool and what showing it involves.
struct ToolPage {
    int tool;
    int page;
    // Whether showing the page also ends a rubber band in progress. Most command handlers end it
    // themselves as well, so this matters chiefly for callers that stop at ChooseTool.
    bool endsRubberBand;
};
// A view tool without a row here gets the options pane hidden. The two retouch tools must keep
// their rows, because their group handler uses the result of FindToolPage without a null test.
constexpr ToolPage kToolPages[] = {
    {VIEW_TOOL_LINE, 30275, false},          {VIEW_TOOL_DRAW_RECTANGLE, 30275, false},
    {VIEW_TOOL_DRAW_ROUNDED_RECTANGLE, 30275, false},
    {VIEW_TOOL_DRAW_ELLIPSE, 30275, false},  {VIEW_TOOL_DRAW_CURVE, 30275, false},
    {VIEW_TOOL_DRAW_ARROW, 30275, false},    {VIEW_TOOL_BRUSH, 30260, false},
    {VIEW_TOOL_ERASER, 30261, false},        {VIEW_TOOL_CLONE, 30265, false},
    {VIEW_TOOL_HEAL, 30327, false},          {VIEW_TOOL_BLUR_SHARPEN_SMUDGE, 30262, false},
    {VIEW_TOOL_DODGE_BURN, 30264, false},    {VIEW_TOOL_AIRBRUSH, 30259, false},
    {VIEW_TOOL_CROP, 379, true},             {VIEW_TOOL_STRAIGHTEN, 30330, true},
    {VIEW_TOOL_MEASURE, 30294, false},       {VIEW_TOOL_SCALE, 30285, true},
    {VIEW_TOOL_CONTENT_SCALE, 30348, true},  {VIEW_TOOL_ROTATE, 127, true},
    {VIEW_TOOL_SKEW, 154, true},             {VIEW_TOOL_PERSPECTIVE, 30349, true},
    {VIEW_TOOL_GRADIENT, 30276, true},       {VIEW_TOOL_PENCIL, 30266, true},
    {VIEW_TOOL_FILL, 30268, true},           {VIEW_TOOL_ROUND_RECT_MARQUEE, 30286, true},
    {VIEW_TOOL_RECT_MARQUEE, 30269, true},   {VIEW_TOOL_PATH, 30274, true},
    {VIEW_TOOL_LASSO, 30271, false},         {VIEW_TOOL_POLYGON_LASSO, 30271, false},
    {VIEW_TOOL_SCISSORS, 30271, false},      {VIEW_TOOL_ELLIPTIC_MARQUEE, 30270, false},
    {VIEW_TOOL_FUZZY_SELECT, 30272, false},  {VIEW_TOOL_RED_EYE, 30293, false},
    {VIEW_TOOL_MOVE, 30291, false},          {VIEW_TOOL_HAND, 30290, false},
    {VIEW_TOOL_PICKER, 30287, false},        {VIEW_TOOL_ZOOM, 30289, false},
    {VIEW_TOOL_TEXT, 30292, false},          {VIEW_TOOL_HISTOGRAM, kNoPage, true},
};

// The draw page shows one shape at a time, by its number.
struct DrawShapeTool {
    int tool;
    // The same numbering as the draw rows' `choice` in kToolCommands, from 0 for the line to 5 for
    // the arrow.
    int shape;
};
constexpr DrawShapeTool kDrawShapeTools[] = {
    {VIEW_TOOL_LINE, 0},         {VIEW_TOOL_DRAW_RECTANGLE, 1}, {VIEW_TOOL_DRAW_ROUNDED_RECTANGLE, 2},
    {VIEW_TOOL_DRAW_ELLIPSE, 3}, {VIEW_TOOL_DRAW_CURVE, 4},     {VIEW_TOOL_DRAW_ARROW, 5},
};

// The lasso page names the lasso in its icon button's text.
struct LassoTool {
    int tool;
    UINT tipText;
};
constexpr LassoTool kLassoPageTools[] = {
    {VIEW_TOOL_LASSO, IDS_FREEHAND_LASSO_TIP},
    {VIEW_TOOL_POLYGON_LASSO, IDS_POLYGON_LASSO_TIP},
    {VIEW_TOOL_SCISSORS, IDS_INTELLIGENT_LASSO_TIP},
};

// Tells the draw page the shape, or the lasso page the lasso, of the tool it now serves.
void SyncToolPage(HWND page, int tool)
{
    // Several tools share one page, so the page has to be told which of them it serves. Tools
    // found in neither table send nothing.
    for (const DrawShapeTool& draw : kDrawShapeTools)
        if (draw.tool == tool)
            SendMessage(page, WM_DRAW_PAGE_SHAPE, static_cast<WPARAM>(draw.shape), 0);
    for (const LassoTool& lasso : kLassoPageTools)
        if (lasso.tool == tool)
            SendMessage(page, WM_LASSO_PAGE_KIND, lasso.tipText, 0);
}

const ToolPage* FindToolPage(int tool)
{
    for (const ToolPage& page : kToolPages)
        if (page.tool == tool)
            return &page;
    return nullptr;
}

// The transform tools bind to the active image when their page shows.
bool IsTransformTool(int tool)
{
    // Crop is left out on purpose: ShowToolOptionsPage binds it separately, without an image.
    switch (tool) {
    case VIEW_TOOL_STRAIGHTEN:
    case VIEW_TOOL_SCALE:
    case VIEW_TOOL_CONTENT_SCALE:
    case VIEW_TOOL_ROTATE:
    case VIEW_TOOL_SKEW:
    case VIEW_TOOL_PERSPECTIVE:
        return true;
    default:
        return false;
    }
}

// The commands that choose one tool.
enum class Choice {
    Plain,     // no core tool
    Core,      // the core tool of `coreType`
    Paint,     // a paint tool: its core tool only for free strokes
    Spray,     // as Paint, but a shape stroke keeps the core tool there is
    Source,    // the core tool always; needs a layer's pixels (clone and heal)
    Marquee,   // no core tool; the marquee group's choice
    Draw,      // no core tool; the draw group's choice
    Transform, // the core tool; the transform group's choice
    Lasso,     // the lasso group's choice, then the lasso group command
};
struct ToolCommand {
    UINT id;
    int tool;
    // A core tool type, or -1 where the tool works without one; ChooseTool takes -1 as the order
    // to drop the current core tool.
    int coreType;
    Choice kind;
    // The number stored in the profile for the marquee, draw, transform and lasso kinds; the other
    // kinds do not read it.
    int choice;
};
// The command handlers keep references to these rows, so the table must have static lifetime.
// Scale and content-aware scale share one core type and are told apart by the stored transform
// mode, 1 against 4.
constexpr ToolCommand kToolCommands[] = {
    {ID_TOOL_RECTANGLE_MARQUEE, VIEW_TOOL_RECT_MARQUEE, -1, Choice::Marquee, 0},
    {ID_TOOL_ROUNDED_RECTANGLE_MARQUEE, VIEW_TOOL_ROUND_RECT_MARQUEE, -1, Choice::Marquee, 1},
    {ID_TOOL_PICK_COLOR, VIEW_TOOL_PICKER, -1, Choice::Plain, 0},
    {ID_TOOL_ZOOM, VIEW_TOOL_ZOOM, -1, Choice::Plain, 0},
    {ID_TOOL_HAND, VIEW_TOOL_HAND, -1, Choice::Plain, 0},
    {ID_TOOL_DRAW_LINE, VIEW_TOOL_LINE, -1, Choice::Draw, 0},
    {ID_TOOL_DRAW_RECTANGLE, VIEW_TOOL_DRAW_RECTANGLE, -1, Choice::Draw, 1},
    {ID_TOOL_DRAW_ROUNDED_RECTANGLE, VIEW_TOOL_DRAW_ROUNDED_RECTANGLE, -1, Choice::Draw, 2},
    {ID_TOOL_DRAW_ELLIPSE, VIEW_TOOL_DRAW_ELLIPSE, -1, Choice::Draw, 3},
    {ID_TOOL_DRAW_CURVE, VIEW_TOOL_DRAW_CURVE, -1, Choice::Draw, 4},
    {ID_TOOL_DRAW_ARROW, VIEW_TOOL_DRAW_ARROW, -1, Choice::Draw, 5},
    {ID_TOOL_PENCIL, VIEW_TOOL_PENCIL, TOOL_TYPE_PENCIL, Choice::Core, 0},
    {ID_TOOL_FILL, VIEW_TOOL_FILL, TOOL_TYPE_BUCKET_FILL, Choice::Core, 0},
    {ID_TOOL_PATH_CREATION, VIEW_TOOL_PATH, TOOL_TYPE_PATH, Choice::Core, 0},
    {ID_TOOL_GRADIENT, VIEW_TOOL_GRADIENT, TOOL_TYPE_BLEND, Choice::Core, 0},
    {ID_TOOL_MEASURE, VIEW_TOOL_MEASURE, TOOL_TYPE_MEASURE, Choice::Core, 0},
    {ID_TOOL_CROP, VIEW_TOOL_CROP, TOOL_TYPE_CROP, Choice::Core, 0},
    {ID_TOOL_BRUSH, VIEW_TOOL_BRUSH, TOOL_TYPE_PAINTBRUSH, Choice::Paint, 0},
    {ID_TOOL_ERASE, VIEW_TOOL_ERASER, TOOL_TYPE_ERASER, Choice::Paint, 0},
    {ID_TOOL_AIR_BRUSH, VIEW_TOOL_AIRBRUSH, TOOL_TYPE_AIRBRUSH, Choice::Spray, 0},
    {ID_TOOL_CLONE, VIEW_TOOL_CLONE, TOOL_TYPE_CLONE, Choice::Source, 0},
    {ID_TOOL_HEAL, VIEW_TOOL_HEAL, TOOL_TYPE_HEAL, Choice::Source, 0},
    {ID_TOOL_SCALE, VIEW_TOOL_SCALE, TOOL_TYPE_SCALE, Choice::Transform, 0},
    {ID_TOOL_ROTATE, VIEW_TOOL_ROTATE, TOOL_TYPE_ROTATE, Choice::Transform, 1},
    {ID_TOOL_SKEW, VIEW_TOOL_SKEW, TOOL_TYPE_SKEW, Choice::Transform, 2},
    {ID_TOOL_STRAIGHTEN, VIEW_TOOL_STRAIGHTEN, TOOL_TYPE_STRAIGHTEN, Choice::Transform, 3},
    {ID_TOOL_CONTENT_AWARE_SCALE, VIEW_TOOL_CONTENT_SCALE, TOOL_TYPE_SCALE, Choice::Transform, 4},
    {ID_TOOL_PERSPECTIVE_CORRECTION, VIEW_TOOL_PERSPECTIVE, TOOL_TYPE_PERSPECTIVE,
     Choice::Transform, 5},
    {ID_TOOL_LASSO, VIEW_TOOL_LASSO, -1, Choice::Lasso, 1},
    {ID_TOOL_POLYGON_LASSO, VIEW_TOOL_POLYGON_LASSO, -1, Choice::Lasso, 0},
    {ID_TOOL_INTELLIGENT_LASSO, VIEW_TOOL_SCISSORS, TOOL_TYPE_SCISSORS, Choice::Lasso, 2},
    {ID_TOOL_ELLIPTIC_MARQUEE, VIEW_TOOL_ELLIPTIC_MARQUEE, -1, Choice::Plain, 0},
    {ID_TOOL_FUZZY_SELECT, VIEW_TOOL_FUZZY_SELECT, -1, Choice::Plain, 0},
    {ID_TOOL_TEXT, VIEW_TOOL_TEXT, -1, Choice::Plain, 0},
};

// The lasso choices 0, 1, 2 and the tools they run.
constexpr int kLassoTools[] = {VIEW_TOOL_POLYGON_LASSO, VIEW_TOOL_LASSO, VIEW_TOOL_SCISSORS};

// The group buttons: the command each choice runs.
struct ToolGroup {
    UINT id;
    const char* key;
    int defaultChoice;
    // Indexed by the stored choice, so the order must match the `choice` numbers in kToolCommands.
    // Code that indexes it checks against 6, so a group of another size needs those checks changed
    // too.
    UINT commands[6];
};
constexpr ToolGroup kToolGroups[] = {
    {ID_TOOL_TRANSFORM_GROUP, kTransformKey, 0,
     {ID_TOOL_SCALE, ID_TOOL_ROTATE, ID_TOOL_SKEW, ID_TOOL_STRAIGHTEN,
      ID_TOOL_CONTENT_AWARE_SCALE, ID_TOOL_PERSPECTIVE_CORRECTION}},
    {ID_TOOL_DRAW_GROUP, kDrawKey, 0,
     {ID_TOOL_DRAW_LINE, ID_TOOL_DRAW_RECTANGLE, ID_TOOL_DRAW_ROUNDED_RECTANGLE,
      ID_TOOL_DRAW_ELLIPSE, ID_TOOL_DRAW_CURVE, ID_TOOL_DRAW_ARROW}},
};

// The retouch tools with modes: the group command runs the tool in the program-wide mode
// that its sub-mode commands set, and remembers the mode in "<section>"/"type".
struct RetouchGroup {
    UINT id;
    int tool;
    const char* section;
    // A pointer to member, so that one handler can serve both groups: it picks bssMode or dbMode
    // out of g_toolPageValues.
    int ToolPageValues::*mode;
    // How many entries of the two arrays are in use; dodge and burn fill two and leave the third
    // zero.
    int modeCount;
    UINT modeCommands[3];
    int coreTypes[3];
};
constexpr RetouchGroup kRetouchGroups[] = {
    {ID_TOOL_BLUR_SHARPEN_SMUDGE_GROUP, VIEW_TOOL_BLUR_SHARPEN_SMUDGE, "bss",
     &ToolPageValues::bssMode, 3, {ID_TOOL_BLUR, ID_TOOL_SHARPEN, ID_TOOL_SMUDGE},
     {TOOL_TYPE_BLUR, TOOL_TYPE_SHARPEN, TOOL_TYPE_SMUDGE}},
    {ID_TOOL_DODGE_BURN_GROUP, VIEW_TOOL_DODGE_BURN, "db", &ToolPageValues::dbMode, 2,
     {ID_TOOL_DODGE, ID_TOOL_BURN}, {TOOL_TYPE_DODGE, TOOL_TYPE_BURN}},
};
// The mode each group last applied to its tool, program-wide; -1 before the first.
int g_appliedRetouchMode[std::size(kRetouchGroups)] = {-1, -1};

// Looks only at the single-tool commands; group, retouch and move commands give null.
const ToolCommand* FindToolCommand(UINT id)
{
    for (const ToolCommand& command : kToolCommands)
        if (command.id == id)
            return &command;
    return nullptr;
}

// The tool a group's stored choice runs; -1 for a choice outside the group.
int GroupTool(const ToolGroup& group)
{
    const int choice = GetProfileInt(kDefault, group.key, group.defaultChoice);
    // The choice comes from the stored settings and may be any number, so it is checked before it
    // indexes the array.
    if (choice < 0 || choice >= 6)
        return -1;
    const ToolCommand* command = FindToolCommand(group.commands[choice]);
    return command ? command->tool : -1;
}

// The command that chooses the view tool `tool` as the user did; 0 for a tool no command
// chooses (none, or one an adjustment or a dialog set).
UINT CommandOfTool(int tool)
{
    // The retouch tools have no row in kToolCommands, so they are looked up in their own table
    // next and come back as the group command, which then applies the current mode. The move tool
    // is in neither table and is handled last.
    for (const ToolCommand& command : kToolCommands)
        if (command.tool == tool)
            return command.id;
    for (const RetouchGroup& group : kRetouchGroups)
        if (group.tool == tool)
            return group.id;
    return tool == VIEW_TOOL_MOVE ? ID_TOOL_SELECT_AND_MOVE : 0;
}

// The default of 1 is the freehand lasso; 0 is the polygon lasso and 2 the intelligent one.
int LassoChoice()
{
    return GetProfileInt(kDefault, kLassoKey, 1);
}

// Any stored value other than 1 counts as the plain rectangle.
int MarqueeTool()
{
    return GetProfileInt(kDefault, kMarqueeKey, 0) == 1 ? VIEW_TOOL_ROUND_RECT_MARQUEE
                                                        : VIEW_TOOL_RECT_MARQUEE;
}

// Only 0 and 2 index the table. The freehand lasso answers for 1 and for any number out of range,
// so a stray stored value cannot read past the end.
int LassoTool()
{
    const int choice = LassoChoice();
    return choice == 0 || choice == 2 ? kLassoTools[choice] : VIEW_TOOL_LASSO;
}

} // namespace

// Brings the options bar in line with the current view tool and binds the core tools that need it.
// It reads GetViewToolId and current_tool, so both must be set before the call. Returns 0 when
// there is no options bar, otherwise 1, even if the pane ends up hidden.
int CImageObjectView::ShowToolOptionsPage()
{
    ToolOptionsSite* bar = GetToolOptionsSite();
    if (!bar)
        return 0;
    if (!g_bShowToolOptions)
        ShowToolOptionsPane(FALSE);
    const int tool = GetViewToolId();
    const ToolPage* page = FindToolPage(tool);
    if (!page) {
        // Leaves at once, so neither the core tool binding nor the rubber band handling below runs
        // for a tool without a row.
        ShowToolOptionsPane(FALSE);
        return 1;
    }
    CDibImage* image = m_pDoc ? m_pDoc->GetActiveImage() : nullptr;
    if (page->page == kNoPage) {
        // The histogram shows its own window instead of a page.
        if (current_tool)
            tools_init_on_view(current_tool->type, GetToolView(), image);
        ShowToolOptionsPane(FALSE);
    } else {
        // The page is made active even while the user keeps the pane hidden, so it is already the
        // right one when the pane is switched on.
        bar->SetActivePage(static_cast<UINT>(page->page));
        if (g_bShowToolOptions)
            ShowToolOptionsPane(TRUE);
        if (tool == VIEW_TOOL_PATH)
            SendMessage(bar->PageWindow(static_cast<UINT>(page->page)), WM_PATH_PAGE_SYNC, 0,
                        reinterpret_cast<LPARAM>(GetToolView()));
        // Comes after the page is made active and applies to the shared draw and lasso pages; for
        // other tools it does nothing.
        SyncToolPage(bar->PageWindow(static_cast<UINT>(page->page)), tool);
        // Crop starts with no image bound, whereas a transform tool is first bound to the active
        // image and only then started on it.
        if (current_tool && tool == VIEW_TOOL_CROP) {
            tools_init_on_view(current_tool->type, GetToolView(), nullptr);
        } else if (current_tool && IsTransformTool(tool)) {
            tools_init_on_view(current_tool->type, GetToolView(), image);
            transform_tool_start(current_tool, GetToolView());
        }
        if (tool == VIEW_TOOL_CROP) {
            // The page shows the whole canvas until a crop opens.
            if (auto* crop = dynamic_cast<CropToolPage*>(bar->PageWindow(IDD_CROP_PAGE)))
                crop->UpdateCropFields(m_pDoc, FALSE);
        }
    }
    if (page->endsRubberBand)
        EndRubberBand();
    return 1;
}

// The common path for switching tools. The core tool is replaced first and the view tool set
// second, because ShowToolOptionsPage reads both; the cursor is set last, once the new tool is in
// place. A negative coreType means that the view tool works without a core tool.
void CImageObjectView::ChooseTool(int tool, int coreType)
{
    if (coreType >= 0)
        tools_select(coreType);
    else
        tools_destroy_current();
    SetViewToolId(tool);
    ShowToolOptionsPage();
    SetToolCursor();
}

// Goes directly to ChooseTool instead of through the command, so the remembered marquee choice is
// not overwritten by this fallback.
void CImageObjectView::SelectRectangleTool()
{
    ChooseTool(VIEW_TOOL_RECT_MARQUEE, -1);
}

// A core tool works on one view at a time. If the current one is bound to another view it is
// dropped in favour of the rectangle marquee; one that is not yet bound, or is bound here, stays.
void CImageObjectView::EndToolOfOtherView()
{
    if (current_tool && current_tool->view && current_tool->view != GetToolView())
        SelectRectangleTool();
}

void CImageObjectView::RestoreToolBeforeAdjustment()
{
    // The command is looked up before the field is cleared, and the field is cleared before the
    // command runs. Going through the command brings back the matching core tool too; when no
    // command fits, the rectangle marquee takes over.
    const UINT command = CommandOfTool(m_nToolBeforeAdjustment);
    m_nToolBeforeAdjustment = VIEW_TOOL_NONE;
    if (command)
        ExecuteCommand(command);
    else
        SelectRectangleTool();
    // The tools' keys go to the view, not to the window the dialog leaves behind.
    setFocus();
}

void CImageObjectView::SelectMoveTool(BOOL start)
{
    if (GetViewToolId() == VIEW_TOOL_MOVE)
        return;
    // An effect's preview would be moved with the layer: its dialog reverts it first.
    if (g_openEffectDialog)
        SendMessage(g_openEffectDialog, WM_CLOSE);
    SetViewToolId(VIEW_TOOL_MOVE);
    tools_select(TOOL_TYPE_MOVE);
    // ShowToolOptionsPage does not bind the move tool, so it is bound here. Without a document it
    // is bound with a null image.
    if (current_tool)
        tools_init_on_view(current_tool->type, GetToolView(),
                           m_pDoc ? m_pDoc->GetActiveImage() : nullptr);
    ShowToolOptionsPage();
    // The move tool's row in kToolPages does not end the rubber band, so it is done explicitly.
    EndRubberBand();
    SetToolCursor();
    // Framing what a drag would move; a ruler's press drags a new guide instead.
    if (start && current_tool && m_pDoc)
        move_tool_show_bounds(current_tool, GetToolView());
}

// Returns 1 if the move tool was current and has been cycled, else 0. The pause must be followed
// by the resume, or the tool would be left paused.
LRESULT CImageObjectView::RedrawMoveTool()
{
    if (GetViewToolId() != VIEW_TOOL_MOVE)
        return 0;
    tools_control(TOOL_ACTION_PAUSE, GetToolView());
    tools_control(TOOL_ACTION_RESUME, GetToolView());
    return 1;
}

// Runs the lasso that the profile names, so whoever wants a particular one stores its number
// first. Of the three only the intelligent lasso has a core tool; the other two drop the current
// one.
void CImageObjectView::RunLassoGroup()
{
    const int tool = LassoTool();
    if (GetViewToolId() == tool)
        return;
    ChooseTool(tool, tool == VIEW_TOOL_SCISSORS ? TOOL_TYPE_SCISSORS : -1);
    EndRubberBand();
}

// Connects each tool command to a handler and to an update handler that sets its check mark and
// enabled state. Group commands mostly work by running another command, so the actual switch
// happens in one place for each kind.
void CImageObjectView::RegisterToolCommands()
{
    // Captures nothing but the view, so the update handlers can each hold a copy after this
    // function has returned.
    const auto activeLayer = [this](CCmdUI* ui) {
        ui->Enable(!IsCommandLocked() && m_pDoc && m_pDoc->GetActiveLayer());
    };
    for (const ToolCommand& command : kToolCommands) {
        OnCommand(command.id, [this, &command] {
            if (command.kind == Choice::Lasso) {
                // Stored before the group command runs, because RunLassoGroup reads the choice
                // back from the profile. The test for a tool that is already active is made there
                // too.
                WriteProfileInt(kDefault, kLassoKey, command.choice);
                ExecuteCommand(ID_TOOL_LASSO_GROUP);
                return;
            }
            // Choosing the active tool again changes nothing, so its core tool and any work in
            // progress are kept.
            if (GetViewToolId() == command.tool)
                return;
            switch (command.kind) {
            case Choice::Marquee:
                WriteProfileInt(kDefault, kMarqueeKey, command.choice);
                break;
            case Choice::Draw:
                WriteProfileInt(kDefault, kDrawKey, command.choice);
                break;
            case Choice::Transform:
                WriteProfileInt(kDefault, kTransformKey, command.choice);
                // Both keys are written before ChooseTool creates the core tool, which depends on
                // the mode. Scale, for example, stores choice 0 for the group button and mode 1
                // for the core.
                WriteProfileInt(kDefault, kTransformModeKey,
                                kTransformModeOfChoice[command.choice]);
                break;
            default:
                break;
            }
            // Stroke type 0 is the free stroke; the other types draw shapes, for which the paint
            // tools are chosen without their own core tool.
            const bool freeStrokes = GetBrushStrokeType() == 0;
            if (command.kind == Choice::Spray && !freeStrokes) {
                // A shape stroke leaves the current core tool as it is.
                SetViewToolId(command.tool);
                ShowToolOptionsPage();
                SetToolCursor();
                EndRubberBand();
                return;
            }
            // With a shape stroke set, the brush and the eraser get -1 here and the current core
            // tool is dropped. Clone and heal keep their core tool in either case.
            const bool core = command.kind == Choice::Core || command.kind == Choice::Transform ||
                              command.kind == Choice::Source ||
                              ((command.kind == Choice::Paint || command.kind == Choice::Spray) &&
                               freeStrokes);
            ChooseTool(command.tool, core ? command.coreType : -1);
            EndRubberBand();
        });
        OnUpdateCommand(command.id, [this, &command, activeLayer](CCmdUI* ui) {
            // The lasso commands show the stored choice, so one stays checked while some other
            // tool is active; the remaining commands are checked only while their tool is in use.
            if (command.kind == Choice::Lasso)
                ui->SetCheck(LassoChoice() == command.choice ? 1 : 0);
            else
                ui->SetCheck(GetViewToolId() == command.tool ? 1 : 0);
            switch (command.tool) {
            case VIEW_TOOL_PICKER:
                // Disabled only while the text tool is active and commands are locked; a lock
                // under any other tool leaves the picker available.
                ui->Enable(!(GetViewToolId() == VIEW_TOOL_TEXT && IsCommandLocked()));
                break;
            case VIEW_TOOL_ZOOM:
                ui->Enable(!IsCommandLocked());
                break;
            case VIEW_TOOL_HAND:
                // Without a scroll bar the whole image is in view and there is nothing to drag.
                ui->Enable(HasHorizontalScrollBar() || HasVerticalScrollBar());
                break;
            case VIEW_TOOL_TEXT:
                // Text goes onto layers, so it is unavailable while a channel is being edited.
                ui->Enable(!IsCommandLocked() && m_pDoc && !m_pDoc->GetEditedChannel() &&
                           m_pDoc->GetActiveLayer());
                break;
            default:
                // Clone and heal leave the decision to the document, which knows whether the layer
                // has pixels; with no document they are simply disabled.
                if (command.kind == Choice::Source) {
                    if (m_pDoc)
                        m_pDoc->UpdateLayerPixelCommand(ui);
                    else
                        ui->Enable(FALSE);
                } else {
                    activeLayer(ui);
                }
                break;
            }
        });
    }
    OnCommand(ID_VIEW_TOOL_OPTIONS, [] {
        // The flag is flipped first, then applied to the pane and saved, so all three agree.
        g_bShowToolOptions = !g_bShowToolOptions;
        ShowToolOptionsPane(g_bShowToolOptions);
        WriteProfileInt(kDefault, "tool options", g_bShowToolOptions);
    });
    OnUpdateCommand(ID_VIEW_TOOL_OPTIONS,
                    [](CCmdUI* ui) { ui->SetCheck(g_bShowToolOptions ? 1 : 0); });
    OnCommand(ID_TOOL_SELECT_AND_MOVE, [this] { SelectMoveTool(TRUE); });
    OnUpdateCommand(ID_TOOL_SELECT_AND_MOVE, [](CCmdUI* ui) {
        ui->SetCheck(GetViewToolId() == VIEW_TOOL_MOVE ? 1 : 0);
        // Stays available in the text tool even under a command lock, unlike the other tools that
        // check the lock.
        ui->Enable(GetViewToolId() == VIEW_TOOL_TEXT || !IsCommandLocked());
    });

    // Runs the remembered marquee's own command, which does nothing if that marquee is already
    // active.
    OnCommand(ID_TOOL_SELECTION_GROUP, [this] {
        ExecuteCommand(MarqueeTool() == VIEW_TOOL_ROUND_RECT_MARQUEE
                           ? ID_TOOL_ROUNDED_RECTANGLE_MARQUEE
                           : ID_TOOL_RECTANGLE_MARQUEE);
    });
    OnUpdateCommand(ID_TOOL_SELECTION_GROUP, [activeLayer](CCmdUI* ui) {
        ui->SetCheck(GetViewToolId() == MarqueeTool() ? 1 : 0);
        activeLayer(ui);
    });
    OnCommand(ID_TOOL_LASSO_GROUP, [this] { RunLassoGroup(); });
    OnUpdateCommand(ID_TOOL_LASSO_GROUP, [activeLayer](CCmdUI* ui) {
        ui->SetCheck(GetViewToolId() == LassoTool() ? 1 : 0);
        activeLayer(ui);
    });
    for (const ToolGroup& group : kToolGroups) {
        OnCommand(group.id, [this, &group] {
            const int choice = GetProfileInt(kDefault, group.key, group.defaultChoice);
            // A stored choice outside the group is ignored, and the button then does nothing.
            if (choice >= 0 && choice < 6)
                ExecuteCommand(group.commands[choice]);
        });
        OnUpdateCommand(group.id, [&group, activeLayer](CCmdUI* ui) {
            // The button is checked only when the active tool is the one the group would run, and
            // the choice is read from the profile at each update.
            ui->SetCheck(GetViewToolId() == GroupTool(group) ? 1 : 0);
            activeLayer(ui);
        });
    }
    // The handlers take the index by value and the group by reference to the static table, so both
    // remain good after the loop.
    for (std::size_t i = 0; i < std::size(kRetouchGroups); ++i) {
        const RetouchGroup& group = kRetouchGroups[i];
        OnCommand(group.id, [this, &group, i] {
            const int mode = g_toolPageValues.*group.mode;
            // The modes of a group share one view tool, so comparing the tool alone would swallow
            // a change from blur to sharpen. The mode last applied, 0 against the new 1, lets it
            // through.
            if (GetViewToolId() == group.tool && g_appliedRetouchMode[i] == mode)
                return;
            WriteProfileInt(group.section, "type", mode);
            g_appliedRetouchMode[i] = mode;
            // A mode outside the group falls back to the first core type: 2 is smudge in the first
            // group, but with only two modes in dodge and burn it gives index 0, dodge.
            const int coreType = group.coreTypes[mode > 0 && mode < group.modeCount ? mode : 0];
            ChooseTool(group.tool, GetBrushStrokeType() == 0 ? coreType : -1);
            // Sent after ChooseTool has brought the page forward, so that its controls show the
            // mode now in force.
            if (ToolOptionsSite* bar = GetToolOptionsSite())
                SendMessage(bar->PageWindow(static_cast<UINT>(FindToolPage(group.tool)->page)),
                            WM_RETOUCH_PAGE_MODE, static_cast<WPARAM>(mode), 0);
            EndRubberBand();
        });
        OnUpdateCommand(group.id, [&group, activeLayer](CCmdUI* ui) {
            ui->SetCheck(GetViewToolId() == group.tool ? 1 : 0);
            activeLayer(ui);
        });
        for (int mode = 0; mode < group.modeCount; ++mode) {
            OnCommand(group.modeCommands[mode], [this, &group, mode] {
                // The mode has to be set before the group command runs, as that handler compares,
                // saves and applies whatever it finds here.
                g_toolPageValues.*group.mode = mode;
                ExecuteCommand(group.id);
            });
            OnUpdateCommand(group.modeCommands[mode], [&group, mode, activeLayer](CCmdUI* ui) {
                // Shows the mode the group would use next, whether or not its tool is active, so
                // one entry can be checked at any time.
                ui->SetCheck(g_toolPageValues.*group.mode == mode ? 1 : 0);
                activeLayer(ui);
            });
        }
    }
}

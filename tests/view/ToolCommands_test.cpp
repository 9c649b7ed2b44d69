/*
 * Runs tool commands on a view and checks what they leave behind: the view tool id, the core tool
 * record in current_tool, the stored profile values, and the pages and visibility flags sent to a
 * recording options bar. This state is global rather than part of the view, so a test often
 * switches to the zoom tool first to make the next choice show as a change. A second fixture puts
 * scripted answers in place of the option dialogs. The paint script writes a setting before it
 * answers, which shows whether OK or Cancel made the view read the settings again.
 */
#include <functional>

#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "document/Channel.h"
#include "document/Sprite.h"
#include "platform/message_box.h"
#include "res/command_ids.h"
#include "tests/view/pointer_view_fixture.h"
#include "tools/airbrush.h"
#include "tools/eraser.h"
#include "tools/move_tool.h"
#include "tools/paintbrush.h"
#include "tools/transform/transform_tool.h"
#include "view/PaintOptionsDialog.h"
#include "view/SelectionDialogs.h"

namespace {

class ToolCommandsTest : public PointerViewTest {
protected:
    void SetUp() override
    {
        PointerViewTest::SetUp();
    }

    // Both lists, pages and panes, grow over a test, so tests look at the last entry or clear the
    // lists before the call they watch.
    RecordingBar m_bar;
};

// One command with the state expected after it: tool is compared with GetViewToolId(), coreType
// with the type of current_tool, and page with the last page the bar received.
struct CommandCase {
    UINT id;
    int tool;
    int coreType; // -1: no core tool
    int page;
};

TEST_F(ToolCommandsTest, EachCommandChoosesItsToolOnceAndShowsItsPage)
{
    // The rows run one after the other on a single view, so each starts with the tool of the row
    // before. Pages are not unique (the three lassos share 30271; line, curve and arrow share
    // 30275), which is why the tool id is checked as well.
    const CommandCase cases[] = {
        {ID_TOOL_RECTANGLE_MARQUEE, VIEW_TOOL_RECT_MARQUEE, -1, 30269},
        {ID_TOOL_ROUNDED_RECTANGLE_MARQUEE, VIEW_TOOL_ROUND_RECT_MARQUEE, -1, 30286},
        {ID_TOOL_PICK_COLOR, VIEW_TOOL_PICKER, -1, 30287},
        {ID_TOOL_ZOOM, VIEW_TOOL_ZOOM, -1, 30289},
        {ID_TOOL_DRAW_LINE, VIEW_TOOL_LINE, -1, 30275},
        {ID_TOOL_PENCIL, VIEW_TOOL_PENCIL, TOOL_TYPE_PENCIL, 30266},
        {ID_TOOL_BRUSH, VIEW_TOOL_BRUSH, TOOL_TYPE_PAINTBRUSH, 30260},
        {ID_TOOL_SELECT_AND_MOVE, VIEW_TOOL_MOVE, TOOL_TYPE_MOVE, 30291},
        {ID_TOOL_LASSO, VIEW_TOOL_LASSO, -1, 30271},
        {ID_TOOL_POLYGON_LASSO, VIEW_TOOL_POLYGON_LASSO, -1, 30271},
        {ID_TOOL_INTELLIGENT_LASSO, VIEW_TOOL_SCISSORS, TOOL_TYPE_SCISSORS, 30271},
        {ID_TOOL_FILL, VIEW_TOOL_FILL, TOOL_TYPE_BUCKET_FILL, 30268},
        {ID_TOOL_HAND, VIEW_TOOL_HAND, -1, 30290},
        {ID_TOOL_PATH_CREATION, VIEW_TOOL_PATH, TOOL_TYPE_PATH, 30274},
        {ID_TOOL_GRADIENT, VIEW_TOOL_GRADIENT, TOOL_TYPE_BLEND, 30276},
        {ID_TOOL_CROP, VIEW_TOOL_CROP, TOOL_TYPE_CROP, 379},
        {ID_TOOL_ROTATE, VIEW_TOOL_ROTATE, TOOL_TYPE_ROTATE, 127},
        {ID_TOOL_SCALE, VIEW_TOOL_SCALE, TOOL_TYPE_SCALE, 30285},
        {ID_TOOL_SKEW, VIEW_TOOL_SKEW, TOOL_TYPE_SKEW, 154},
        {ID_TOOL_MEASURE, VIEW_TOOL_MEASURE, TOOL_TYPE_MEASURE, 30294},
        {ID_TOOL_DRAW_CURVE, VIEW_TOOL_DRAW_CURVE, -1, 30275},
        {ID_TOOL_STRAIGHTEN, VIEW_TOOL_STRAIGHTEN, TOOL_TYPE_STRAIGHTEN, 30330},
        // The scale row makes the content-aware mode the command stored.
        {ID_TOOL_CONTENT_AWARE_SCALE, VIEW_TOOL_CONTENT_SCALE, TOOL_TYPE_CONTENT_SCALE, 30348},
        {ID_TOOL_DRAW_ARROW, VIEW_TOOL_DRAW_ARROW, -1, 30275},
        {ID_TOOL_PERSPECTIVE_CORRECTION, VIEW_TOOL_PERSPECTIVE, TOOL_TYPE_PERSPECTIVE, 30349},
    };
    // The hand needs a view that scrolls.
    m_view->ExecuteCommand(ID_VIEW_ZOOM_16_1);
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.id);
        CCmdUI ui(c.id);
        // Asked while the previous row's tool is still current, so a command must be enabled
        // whatever row came before it.
        ASSERT_TRUE(m_view->UpdateCommand(&ui));
        EXPECT_TRUE(ui.enabled);

        ASSERT_TRUE(m_view->ExecuteCommand(c.id));
        EXPECT_EQ(GetViewToolId(), c.tool);
        // Choosing a tool without a core type must also drop the core tool left by the row before.
        // The lasso row, for example, follows the move tool, and current_tool has to go from
        // TOOL_TYPE_MOVE back to null.
        if (c.coreType < 0) {
            EXPECT_EQ(current_tool, nullptr);
        } else {
            ASSERT_NE(current_tool, nullptr);
            EXPECT_EQ(current_tool->type, c.coreType);
        }
        // An assertion that stops the test, because back() on an empty vector is undefined.
        ASSERT_FALSE(m_bar.pages.empty());
        EXPECT_EQ(m_bar.pages.back(), c.page);
        EXPECT_EQ(m_bar.panes.back(), TRUE); // no row hides the bar
        // A fresh CCmdUI, so the check mark cannot stem from the query made before the command
        // ran.
        CCmdUI checked(c.id);
        m_view->UpdateCommand(&checked);
        EXPECT_EQ(checked.checked, 1);

        // Again: nothing changes, not even the tool record.
        const ToolRecord* tool = current_tool;
        // For rows without a core tool the two pointers are both null, and the page count alone
        // shows that the repeated command did nothing.
        const size_t pages = m_bar.pages.size();
        m_view->ExecuteCommand(c.id);
        EXPECT_EQ(current_tool, tool);
        EXPECT_EQ(m_bar.pages.size(), pages);
    }
}

// A group button runs the kind last chosen from its group, which is kept as a number in the
// "Default" section. The steps are the same each time: choose a kind, read the stored number, move
// to another tool, press the group button.
TEST_F(ToolCommandsTest, GroupChoicesAreStoredAndRunByTheGroupButtons)
{
    m_view->ExecuteCommand(ID_TOOL_INTELLIGENT_LASSO);
    // The intelligent lasso is stored as 2. The fallback of 1 differs from it, so a key that was
    // never written fails here.
    EXPECT_EQ(GetProfileInt("Default", "freehand", 1), 2);
    // Without this switch the scissors would still be current and the group button would prove
    // nothing.
    m_view->ExecuteCommand(ID_TOOL_ZOOM);
    m_view->ExecuteCommand(ID_TOOL_LASSO_GROUP);
    EXPECT_EQ(GetViewToolId(), VIEW_TOOL_SCISSORS);
    CCmdUI lassoKind(ID_TOOL_INTELLIGENT_LASSO);
    m_view->UpdateCommand(&lassoKind);
    EXPECT_EQ(lassoKind.checked, 1);

    m_view->ExecuteCommand(ID_TOOL_ROUNDED_RECTANGLE_MARQUEE);
    EXPECT_EQ(GetProfileInt("Default", "round rect", 0), 1);
    m_view->ExecuteCommand(ID_TOOL_ZOOM);
    m_view->ExecuteCommand(ID_TOOL_SELECTION_GROUP);
    EXPECT_EQ(GetViewToolId(), VIEW_TOOL_ROUND_RECT_MARQUEE);

    m_view->ExecuteCommand(ID_TOOL_SKEW);
    // Skew is stored as 2 under "rotate" and the arrow as 5 under "draw tool". The arrow then
    // replaces skew as the current tool, so the transform button can only get skew back from the
    // profile, and the draw button likewise the arrow.
    EXPECT_EQ(GetProfileInt("Default", "rotate", 0), 2);
    m_view->ExecuteCommand(ID_TOOL_DRAW_ARROW);
    EXPECT_EQ(GetProfileInt("Default", "draw tool", 0), 5);
    m_view->ExecuteCommand(ID_TOOL_TRANSFORM_GROUP);
    EXPECT_EQ(GetViewToolId(), VIEW_TOOL_SKEW);
    // The group button carries the check mark too while a tool of its group is current.
    CCmdUI group(ID_TOOL_TRANSFORM_GROUP);
    m_view->UpdateCommand(&group);
    EXPECT_EQ(group.checked, 1);
    m_view->ExecuteCommand(ID_TOOL_DRAW_GROUP);
    EXPECT_EQ(GetViewToolId(), VIEW_TOOL_DRAW_ARROW);

    // Stored choices outside a group's range do nothing.
    struct OutOfRange {
        const char* key;
        UINT group;
        int value;
    };
    // The arrow's 5 is a working "draw tool" value, so 6 is tried as the first one above it and -1
    // as the first below 0.
    for (const OutOfRange& c : {OutOfRange{"rotate", ID_TOOL_TRANSFORM_GROUP, 6},
                                OutOfRange{"rotate", ID_TOOL_TRANSFORM_GROUP, -1},
                                OutOfRange{"draw tool", ID_TOOL_DRAW_GROUP, 6},
                                OutOfRange{"draw tool", ID_TOOL_DRAW_GROUP, -1}}) {
        SCOPED_TRACE(c.value);
        // Written straight into the profile, past the commands. With "rotate" at 6, say, the
        // transform button must leave the zoom tool chosen on the next line in place.
        WriteProfileInt("Default", c.key, c.value);
        m_view->ExecuteCommand(ID_TOOL_ZOOM);
        m_view->ExecuteCommand(c.group);
        EXPECT_EQ(GetViewToolId(), VIEW_TOOL_ZOOM);
    }
}

TEST_F(ToolCommandsTest, TheToolOptionsSettingDecidesWhetherThePaneShows)
{
    // Has to be set before the command, because the pane is shown or hidden while the tool is
    // being chosen.
    g_bShowToolOptions = FALSE;
    m_view->ExecuteCommand(ID_TOOL_BRUSH);
    EXPECT_EQ(m_bar.pages.back(), 30260); // the page still follows the tool
    // Comparing the whole list also proves that the command reported the visibility exactly once.
    EXPECT_EQ(m_bar.panes, std::vector<BOOL>{FALSE});

    // A tool without a page of its own hides the bar whatever the setting.
    g_bShowToolOptions = TRUE;
    // Emptied so that the entries checked below come from the direct call and not from the brush
    // command above.
    m_bar.pages.clear();
    m_bar.panes.clear();
    SetViewToolId(VIEW_TOOL_CURVES);
    // The result 1 means there was a bar to tell, not that a page is visible: here the bar is
    // hidden. Without a bar the result is 0, as checked at the end.
    EXPECT_EQ(m_view->ShowToolOptionsPage(), 1);
    EXPECT_TRUE(m_bar.pages.empty());
    EXPECT_EQ(m_bar.panes, std::vector<BOOL>{FALSE});

    // Without the bar nothing is shown.
    SetToolOptionsSite(nullptr);
    EXPECT_EQ(m_view->ShowToolOptionsPage(), 0);
}

TEST_F(ToolCommandsTest, TheBrushWithAShapeBrushTypeHasNoCoreTool)
{
    // The stroke type must be set before the command, since it decides whether choosing the brush
    // makes a core tool. In the table test the same command gives TOOL_TYPE_PAINTBRUSH.
    SetBrushStrokeType(3);
    m_view->ExecuteCommand(ID_TOOL_BRUSH);
    EXPECT_EQ(GetViewToolId(), VIEW_TOOL_BRUSH);
    EXPECT_EQ(current_tool, nullptr);
    // Its drag draws a rectangle with the brush.
    Drag({{10, 5}, {30, 15}});
    // With no core tool to take the drag, the view makes the drawing call itself, with the press
    // point 10 5 and the release point 30 15 as corners.
    EXPECT_EQ(m_view->calls, std::vector<std::string>{"draw rect 10 5 30 15 0"});
}

TEST_F(ToolCommandsTest, ClosingTheViewOfTheToolLeavesNoTool)
{
    m_view->ExecuteCommand(ID_TOOL_BRUSH);
    UseRecordingTool(TOOL_TYPE_PAINTBRUSH);
    Drag({{10, 10}, {20, 10}});
    // The precondition of the test: the tool must really point at this view, or the null pointer
    // expected below would say nothing about closing a view under its tool.
    ASSERT_EQ(current_tool->view, m_view->GetToolView());
    // Destroying the view has to clear the global tool as well, because current_tool->view would
    // otherwise point at a destroyed object.
    m_view.reset();
    EXPECT_EQ(current_tool, nullptr);
    EXPECT_EQ(GetViewToolId(), VIEW_TOOL_NONE);
    EXPECT_EQ(m_bar.panes.back(), FALSE);
}

TEST_F(ToolCommandsTest, ChosenTransformToolsShowTheirBoxAtOnce)
{
    // No pointer event is sent in this loop: the command alone must make the tool active, tie it
    // to the view and the layer's image, and set its box to the whole 60 x 20 layer.
    for (UINT id : {ID_TOOL_ROTATE, ID_TOOL_SCALE, ID_TOOL_SKEW, ID_TOOL_STRAIGHTEN,
                    ID_TOOL_CONTENT_AWARE_SCALE, ID_TOOL_PERSPECTIVE_CORRECTION}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(m_view->ExecuteCommand(id));
        ASSERT_NE(current_tool, nullptr);
        EXPECT_EQ(current_tool->state, TOOL_ACTIVE);
        EXPECT_EQ(current_tool->view, m_view->GetToolView());
        EXPECT_EQ(current_tool->image, m_layer->GetImage());
        const TransformToolState* box = transform_tool_state(current_tool);
        EXPECT_EQ(box->x1, 0);
        EXPECT_EQ(box->y1, 0);
        EXPECT_EQ(box->x2, 60);
        EXPECT_EQ(box->y2, 20);
    }

    // Over a masked layer the tool waits for the press that refuses it.
    m_view->ExecuteCommand(ID_TOOL_ZOOM);
    // The mask goes on while zoom is current and no core tool exists, so the rotate tool meets the
    // masked layer from its start.
    m_layer->SetLayerMask(CChannel::NewSelection(60, 20, &m_doc));
    m_view->ExecuteCommand(ID_TOOL_ROTATE);
    ASSERT_NE(current_tool, nullptr);
    // The tool is still chosen and has its record; only the activation is held back.
    EXPECT_NE(current_tool->state, TOOL_ACTIVE);
}

TEST_F(ToolCommandsTest, TheMoveToolClosesTheEffectDialogAndFramesTheLayer)
{
    MessageLog effectDialog;
    g_openEffectDialog = &effectDialog;
    ASSERT_TRUE(m_view->ExecuteCommand(ID_TOOL_SELECT_AND_MOVE));
    // The log lives on the stack, so the global pointer is reset as soon as the command has run.
    g_openEffectDialog = nullptr;
    ASSERT_EQ(effectDialog.messages.size(), 1u);
    EXPECT_EQ(effectDialog.messages[0].message, static_cast<UINT>(WM_CLOSE));

    ASSERT_NE(current_tool, nullptr);
    EXPECT_EQ(current_tool->state, TOOL_ACTIVE);
    // This pointer is kept across the palette message below, so the tool must update the frame in
    // place within the same data.
    const auto* frame = static_cast<const MoveToolData*>(current_tool->private_data);
    EXPECT_EQ(frame->x2, 60);
    EXPECT_EQ(frame->y2, 20);

    // A layer linked meanwhile widens the frame once the layers palette says so.
    auto* image = new CDibImage;
    image->CreateDIB(10, 10, 24);
    CSprite* other = CreateLayerFromImage(nullptr, image, "other", 100, 0, nullptr, &m_doc);
    // The second layer covers 70..80 by 30..40. Joined with the first, 0..60 by 0..20, the frame
    // must end at 80, 40.
    other->SetImageOffset(70, 30);
    m_doc.GetLayerList().AddTop(other);
    // The first layer is made active again, so the frame grows through the link and not because
    // another layer became the active one.
    m_doc.SetActiveLayerMember(m_layer);
    m_layer->SetLinked(TRUE);
    other->SetLinked(TRUE);
    EXPECT_EQ(SendMessage(m_view.get(), WM_PALETTE_REBUILD), 1);
    EXPECT_EQ(frame->x2, 80);
    EXPECT_EQ(frame->y2, 40);

    // Choosing zoom leaves no core tool, so frame must not be read after this line. The message
    // then finds no move tool to serve and answers 0 instead of 1.
    m_view->ExecuteCommand(ID_TOOL_ZOOM);
    EXPECT_EQ(SendMessage(m_view.get(), WM_PALETTE_REBUILD), 0);
}

TEST_F(ToolCommandsTest, ColourToolsWorkOnAnImageCopyOfATextLayer)
{
    auto* text = new CDibImage;
    text->CreateDIB(60, 20, 24);
    text->FillRGB(255, 255, 255);
    text->SetDocument(&m_doc);
    m_layer->SetTextImage(text);
    m_layer->SetKind(LAYER_KIND_TEXT);
    for (UINT id : {ID_ADJUST_LEVELS, ID_ADJUST_CURVES, ID_ADJUST_THRESHOLD, ID_ADJUST_POSTERIZE}) {
        SCOPED_TRACE(id);
        // Holds in later rounds only because the undo at the end of the loop removes the copy and
        // makes the text layer active again.
        ASSERT_EQ(m_doc.GetActiveLayer(), m_layer);
        ASSERT_TRUE(m_view->ExecuteCommand(id));
        ASSERT_NE(m_doc.GetActiveLayer(), m_layer);
        EXPECT_EQ(m_doc.GetActiveLayer()->GetName(), "Image from layer Copy");
        ASSERT_FALSE(m_doc.GetUndoArray().empty());
        EXPECT_EQ(m_doc.GetUndoArray().back()->m_strName, "Add Text Image");
        ASSERT_NE(current_tool, nullptr);
        // The tool works on the copied layer, so it is destroyed before the undo takes that layer
        // away.
        tools_destroy_current();
        // Without the dialog that ends it, the tool's preview leaves recording off.
        m_doc.EnableUndo();
        m_doc.UndoLast(FALSE, TRUE, nullptr);
    }
}

// The options dialogs answer from a script: the tool asked for is recorded, and before
// answering the dialog "writes" a setting the way its page would.
struct OptionDialogScript {
    static inline std::vector<int> tools;
    static inline int answer = IDCANCEL;
    // Section and key must be set before Run is called, as it passes them on to WriteProfileInt
    // unchecked.
    static inline const char* section = nullptr;
    static inline const char* key = nullptr;
    static inline int value = 0;
    // Static, because it is installed as a plain function without an object. It writes the setting
    // on Cancel too, which leaves profile and record different and so shows whether the view read
    // the settings again.
    static int Run(int viewTool)
    {
        tools.push_back(viewTool);
        WriteProfileInt(section, key, value);
        return answer;
    }
};

class OptionDialogsTest : public ToolCommandsTest {
protected:
    void SetUp() override
    {
        ToolCommandsTest::SetUp();
        OptionDialogScript::tools.clear();
        // TheSelectionDialogs() returns a reference to shared state, so a copy is kept here and
        // assigned back in TearDown.
        m_savedDialogs = TheSelectionDialogs();
        // Records other tests left behind.
        FreeRecords();
    }
    void TearDown() override
    {
        g_paintOptionsDialog = nullptr;
        TheSelectionDialogs() = m_savedDialogs;
        FreeRecords();
        ToolCommandsTest::TearDown();
    }
    // The records are globals that outlive a test. One left over would make the first Cancel below
    // find a value where it expects -1.
    static void FreeRecords()
    {
        airbrush_options_free();
        paintbrush_options_free();
        eraser_options_free();
    }
    bool Enabled(UINT id)
    {
        CCmdUI ui(id);
        m_view->UpdateCommand(&ui);
        return ui.enabled;
    }

    SelectionDialogs m_savedDialogs;
};

TEST_F(OptionDialogsTest, OkReadsTheToolsStrokeOptionsAgainCancelDoesNot)
{
    struct Case {
        UINT command; // 0: no command reaches the tool's dialog
        int tool;
        const char* section;
        const char* key;
        // Reads the global record at the time of the call, so the same case can be asked before
        // and after each dialog.
        std::function<double()> recorded; // -1 without a record
    };
    const Case cases[] = {
        {ID_STROKE_BLUR_SHARPEN_SMUDGE, VIEW_TOOL_AIRBRUSH, "air brush", "pressure value",
         [] { return airbrush_options ? airbrush_options->pressure : -1; }},
        {ID_STROKE_DODGE_BURN, VIEW_TOOL_BRUSH, "brush", "rate value",
         [] { return paintbrush_options ? paintbrush_options->fade_length : -1; }},
        {0, VIEW_TOOL_ERASER, "eraser", "hard edge",
         [] { return eraser_options ? eraser_options->hard_edge : -1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        if (c.command) {
            EXPECT_FALSE(Enabled(c.command)); // no dialog installed
        }
        g_paintOptionsDialog = OptionDialogScript::Run;
        OptionDialogScript::section = c.section;
        OptionDialogScript::key = c.key;
        // A failing ASSERT in here leaves only the lambda, and the steps after it still run.
        const auto run = [&](int answer, int value) {
            OptionDialogScript::answer = answer;
            OptionDialogScript::value = value;
            // The command reports success even when the dialog is cancelled, whereas
            // EditPaintToolOptions returns true for OK alone.
            if (c.command) {
                ASSERT_TRUE(Enabled(c.command));
                ASSERT_TRUE(m_view->ExecuteCommand(c.command));
            } else {
                EXPECT_EQ(m_view->EditPaintToolOptions(c.tool) != FALSE, answer == IDOK);
            }
        };
        // Cancel makes no record; OK makes it from the settings, and later reads them again.
        run(IDCANCEL, 1);
        EXPECT_EQ(c.recorded(), -1);
        run(IDOK, 1);
        EXPECT_EQ(c.recorded(), 1);
        // The cancelled dialog has now put 0 into the profile while the record still holds 1. The
        // OK that follows must bring the record to 0.
        run(IDCANCEL, 0);
        EXPECT_EQ(c.recorded(), 1);
        run(IDOK, 0);
        EXPECT_EQ(c.recorded(), 0);
        // Four runs, each of which asked for the dialog of this tool exactly once.
        EXPECT_EQ(OptionDialogScript::tools, std::vector<int>(4, c.tool));
        OptionDialogScript::tools.clear();
        g_paintOptionsDialog = nullptr;
    }
}

TEST_F(OptionDialogsTest, MarqueeFeatherIsAskedKeptWrittenAndItsToolChosen)
{
    // Static, so the lambda below can use both without a capture.
    static int asked = -1;
    static BOOL confirm = TRUE;
    TheSelectionDialogs().askFeatherRadius = [](int& radius) {
        asked = radius;
        // The radius is changed even when the answer is no, so the test shows that a cancelled
        // value is thrown away.
        radius = 7;
        return confirm;
    };
    struct Case {
        int tool;
        int lassoKind; // "Default"/"freehand"
        const char* section;
        int SelectionToolOptions::*feather;
        // Differs from tool in the last row: with "freehand" at 0, editing the lasso's feather
        // chooses the polygon lasso. With 2 it is still the plain lasso, not the scissors.
        int chosen;
    };
    const Case cases[] = {
        {VIEW_TOOL_RECT_MARQUEE, 1, "rect", &SelectionToolOptions::rectFeather,
         VIEW_TOOL_RECT_MARQUEE},
        {VIEW_TOOL_ELLIPTIC_MARQUEE, 1, "elliptic", &SelectionToolOptions::ellipseFeather,
         VIEW_TOOL_ELLIPTIC_MARQUEE},
        {VIEW_TOOL_LASSO, 1, "poly", &SelectionToolOptions::lassoFeather, VIEW_TOOL_LASSO},
        {VIEW_TOOL_LASSO, 2, "poly", &SelectionToolOptions::lassoFeather, VIEW_TOOL_LASSO},
        {VIEW_TOOL_LASSO, 0, "poly", &SelectionToolOptions::lassoFeather,
         VIEW_TOOL_POLYGON_LASSO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.section << " " << c.lassoKind);
        WriteProfileInt("Default", "freehand", c.lassoKind);
        m_view->ExecuteCommand(ID_TOOL_ZOOM);
        g_selectionOptions.*c.feather = 3;
        confirm = FALSE;
        EXPECT_FALSE(m_view->EditMarqueeFeather(c.tool));
        EXPECT_EQ(asked, 3);
        EXPECT_EQ(g_selectionOptions.*c.feather, 3);
        // The fallback -1 coming back means that Cancel wrote no key at all.
        EXPECT_EQ(GetProfileInt(c.section, "feather", -1), -1);
        EXPECT_EQ(GetViewToolId(), VIEW_TOOL_ZOOM);

        confirm = TRUE;
        EXPECT_TRUE(m_view->EditMarqueeFeather(c.tool));
        EXPECT_EQ(g_selectionOptions.*c.feather, 7);
        EXPECT_EQ(GetProfileInt(c.section, "feather", -1), 7);
        EXPECT_EQ(GetViewToolId(), c.chosen);
        EXPECT_EQ(current_tool, nullptr);
        // Removes the feather just written. The three lasso rows share the section "poly", and the
        // next one would otherwise find 7 after its Cancel instead of -1.
        RegistryDelete(HKEY_CURRENT_USER, "Software\\Corvanti", nullptr);
    }
    // Tools without a feather of their own are not asked.
    asked = -1;
    EXPECT_FALSE(m_view->EditMarqueeFeather(VIEW_TOOL_ROUND_RECT_MARQUEE));
    EXPECT_EQ(asked, -1);
}

TEST_F(OptionDialogsTest, AntialiasTogglesAreWrittenCheckedAndChooseTheirTool)
{
    struct Case {
        int tool;
        const char* section;
        int SelectionToolOptions::*antialias;
    };
    for (const Case& c : {Case{VIEW_TOOL_ELLIPTIC_MARQUEE, "elliptic",
                               &SelectionToolOptions::ellipseAntialias},
                          Case{VIEW_TOOL_LASSO, "poly", &SelectionToolOptions::lassoAntialias}}) {
        SCOPED_TRACE(c.section);
        g_selectionOptions.*c.antialias = 1;
        m_view->ExecuteCommand(ID_TOOL_ZOOM);
        // The tool argument selects the option that is read, so the same id 1 serves for all tools
        // here.
        CCmdUI on(1);
        m_view->UpdateMarqueeAntialias(c.tool, &on);
        EXPECT_EQ(on.checked, 1);

        // One call does three things: it turns the option from 1 to 0, writes it to the tool's
        // section and makes the tool current.
        m_view->ToggleMarqueeAntialias(c.tool);
        EXPECT_EQ(g_selectionOptions.*c.antialias, 0);
        EXPECT_EQ(GetProfileInt(c.section, "antialias", -1), 0);
        EXPECT_EQ(GetViewToolId(), c.tool);
        CCmdUI off(1);
        m_view->UpdateMarqueeAntialias(c.tool, &off);
        EXPECT_EQ(off.checked, 0);

        // The second toggle runs with the tool already current and must still write the value, now
        // 1 again.
        m_view->ToggleMarqueeAntialias(c.tool);
        EXPECT_EQ(GetProfileInt(c.section, "antialias", -1), 1);
    }
    // The rectangle has no antialiasing to turn over.
    m_view->ExecuteCommand(ID_TOOL_ZOOM);
    // For a tool without the option the call must not even change the current tool, so zoom stays.
    m_view->ToggleMarqueeAntialias(VIEW_TOOL_RECT_MARQUEE);
    EXPECT_EQ(GetViewToolId(), VIEW_TOOL_ZOOM);
    CCmdUI rect(1);
    m_view->UpdateMarqueeAntialias(VIEW_TOOL_RECT_MARQUEE, &rect);
    EXPECT_EQ(rect.checked, 0);
}

} // namespace

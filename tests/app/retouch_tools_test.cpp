// The blur/sharpen/smudge and dodge/burn tools in the running program: their group buttons
// and mode commands choose tool, mode and page, and a drag retouches the image window.

#include "base/settings/profile.h"
#include "paint_tools_fixture.h"
#include "res/command_ids.h"
#include "tooloptions/RetouchPages.h"
#include "tooloptions/ToolDlg.h"
#include "tools/tool_registry.h"
#include "view/ToolPageValues.h"

namespace {

// Adds to the painting fixture what both tests need: running a command through its menu action,
// reading its check mark, and finding the retouch page now shown.
class RetouchToolsTest : public PaintToolsTest {
protected:
    void TearDown() override
    {
        // The page values are global and would carry over into the next test, so they go back to
        // their defaults here.
        g_toolPageValues = {};
        PaintToolsTest::TearDown();
    }

    // The enabled menu entry of the command (the group buttons' drop-down menus).
    void Run(UINT id)
    {
        // The actions hold the enabled and checked states of the last update, so they are
        // refreshed before being read. Checked does the same.
        frame->UpdateCommandStates();
        const std::vector<QAction*> actions = frame->Actions().ActionsFor(id);
        ASSERT_FALSE(actions.empty()) << id;
        ASSERT_TRUE(actions.front()->isEnabled()) << id;
        actions.front()->trigger();
    }
    bool Checked(UINT id)
    {
        frame->UpdateCommandStates();
        return frame->Actions().ActionsFor(id).front()->isChecked();
    }
    // Null when there is no tool options dialog, no active page, or a page of another kind, so
    // callers test it before asking for the mode.
    const RetouchModePage* Page() const
    {
        TStackedPageEntry* entry = g_pToolDlg ? g_pToolDlg->GetActivePageEntry() : nullptr;
        return entry ? dynamic_cast<const RetouchModePage*>(entry->page) : nullptr;
    }
};

} // namespace

TEST_F(RetouchToolsTest, ModeCommandsChooseToolModeAndPage)
{
    struct Case {
        UINT command;
        UINT group;
        int viewTool;
        const char* section;
        // Counted within the group: blur 0, sharpen 1 and smudge 2 in "bss"; dodge 0 and burn 1 in
        // "db".
        int mode;
        int recordType; // sharpen and burn share the records of blur and dodge
        UINT page;
    };
    // Each row after the first differs from the one before in group or mode, so a command that did
    // nothing would fail its row. Dodge comes last because the checks after the loop rely on it
    // being the chosen mode.
    for (const Case& c : {Case{ID_TOOL_SHARPEN, ID_TOOL_BLUR_SHARPEN_SMUDGE_GROUP,
                               VIEW_TOOL_BLUR_SHARPEN_SMUDGE, "bss", 1, TOOL_TYPE_BLUR, 30262},
                          Case{ID_TOOL_SMUDGE, ID_TOOL_BLUR_SHARPEN_SMUDGE_GROUP,
                               VIEW_TOOL_BLUR_SHARPEN_SMUDGE, "bss", 2, TOOL_TYPE_SMUDGE, 30262},
                          Case{ID_TOOL_BLUR, ID_TOOL_BLUR_SHARPEN_SMUDGE_GROUP,
                               VIEW_TOOL_BLUR_SHARPEN_SMUDGE, "bss", 0, TOOL_TYPE_BLUR, 30262},
                          Case{ID_TOOL_BURN, ID_TOOL_DODGE_BURN_GROUP, VIEW_TOOL_DODGE_BURN, "db",
                               1, TOOL_TYPE_DODGE, 30264},
                          Case{ID_TOOL_DODGE, ID_TOOL_DODGE_BURN_GROUP, VIEW_TOOL_DODGE_BURN, "db",
                               0, TOOL_TYPE_DODGE, 30264}}) {
        SCOPED_TRACE(c.command);
        Run(c.command);
        EXPECT_EQ(GetViewToolId(), c.viewTool);
        ASSERT_NE(current_tool, nullptr);
        EXPECT_EQ(current_tool->type, c.recordType);
        // The mode is in the profile as soon as the command has run. The default of -1 is no mode,
        // so a missing entry cannot pass for blur or dodge.
        EXPECT_EQ(GetProfileInt(c.section, "type", -1), c.mode);
        ASSERT_NE(Page(), nullptr);
        EXPECT_EQ(g_pToolDlg->GetActivePageEntry()->pageId, c.page);
        EXPECT_EQ(Page()->Mode(), c.mode);
        EXPECT_TRUE(Checked(c.command));
        EXPECT_TRUE(Checked(c.group));
    }
    EXPECT_FALSE(Checked(ID_TOOL_SMUDGE)) << "the blur mode is the chosen one";

    // The same tool in the same mode again keeps the tool it has.
    const int serial = current_tool->serial;
    // The group command names no mode and falls back on the group's current one, dodge. An
    // unchanged serial shows that the tool was kept and not made anew.
    Run(ID_TOOL_DODGE_BURN_GROUP);
    EXPECT_EQ(current_tool->serial, serial);
    Run(ID_TOOL_DODGE);
    EXPECT_EQ(current_tool->serial, serial);
}

TEST_F(RetouchToolsTest, DragsRetouchTheImageInOneNamedStep)
{
    // Vertical stripes for the blur and smudge; a mid grey for the dodge and burn.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            image->SetPixelRGB(x, y,
                               x < 30 ? ((x / 2) % 2 ? RGB(200, 200, 200) : RGB(40, 40, 40))
                                      : RGB(120, 120, 120));
    struct Case {
        UINT command;
        const char* undoName;
        // The ends of the stroke: 5 to 20 lies within the stripes, 35 to 50 within the plain grey.
        // Blur, sharpen and smudge need differing neighbours to change a pixel, while dodge and
        // burn work on flat colour.
        int x1, x2;
    };
    for (const Case& c :
         {Case{ID_TOOL_BLUR, "Blur", 5, 20}, Case{ID_TOOL_SHARPEN, "Sharpen", 5, 20},
          Case{ID_TOOL_SMUDGE, "Smudge", 5, 20}, Case{ID_TOOL_DODGE, "Dodge", 35, 50},
          Case{ID_TOOL_BURN, "Burn", 35, 50}}) {
        SCOPED_TRACE(c.undoName);
        Run(c.command);
        // For 5 to 20 this gives 13, the right column of the dark stripe 12 to 13, next to a light
        // one, so mixing with its neighbours changes it. For 35 to 50 it gives 43, in the grey.
        const int mid = (c.x1 + c.x2) / 2 + 1;
        const COLORREF before = Pixel(mid, 20);
        const QColor shownBefore = Shown(mid, 20);
        Drag(c.x1, 20, c.x2, 20);
        EXPECT_EQ(doc->GetUndoName(), c.undoName);
        EXPECT_NE(Pixel(mid, 20), before);
        EXPECT_NE(Shown(mid, 20), shownBefore);
        // The pattern depends on x alone, so row 35 began with the same colour as row 20 and can
        // be compared with it.
        EXPECT_EQ(Pixel(mid, 35), before) << "away from the stroke";
        doc->OnEditUndo();
        // One undo brings the pixel back, so the drag was a single step, and the next tool starts
        // from the pattern again.
        EXPECT_EQ(Pixel(mid, 20), before);
    }
}

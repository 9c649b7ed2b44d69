// Paths and selections in files, the paths palette and the view's path commands in the running
// program: the file dialogs answered by script, the palette in its pane.

#include <fstream>
#include <iterator>

#include <QToolButton>

#include "base/settings/profile.h"
#include "dialogs/GetNameDlg.h"
#include "dialogs/MyFileDialog.h"
#include "dialogs/SelectionOperationDlgs.h"
#include "dialogs/modal_script.h"
#include "document/Channel.h"
#include "document/PathRecord.h"
#include "document/Sprite.h"
#include "document/paths/bezier_curve.h"
#include "document/paths/path_operations.h"
#include "palettes/PalettePanes.h"
#include "palettes/PathDlg.h"
#include "path_app_fixture.h"
#include "platform/command_router.h"
#include "res/command_ids.h"
#include "res/palette_controls.h"
#include "tools/path/path_tool.h"
#include "tools/tool_registry.h"

namespace {

// Binary mode keeps zero bytes and line ends as they are in the file. A file that cannot be opened
// gives an empty string, which is why callers check the size or the first bytes.
std::string Contents(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the view's file commands without a user: a ModalScript answers each dialog while it is in
// scope, so it has to be created before the command that opens the dialog. What the file dialog
// was set up with stays in `seen` until the next one, and messages to the user are read through
// PromptTexts().
class PathFilesTest : public PathToolAppTest {
protected:
    // Runs the command with the file dialog answered by `file` (empty: cancelled); the
    // dialog seen is kept.
    void RunWithFile(UINT command, const std::string& file)
    {
        ModalScript<MyFileDialog> answer([this, file](MyFileDialog& dlg) {
            // Recorded before the answer is chosen, so a cancelled dialog can be checked as well.
            // The strings are copies and outlive the dialog.
            seen = Seen{dlg.m_ofn.lpstrTitle, dlg.m_ofn.lpstrInitialDir, dlg.InitialFileName(),
                        dlg.DefaultExtension(), dlg.IsOpenDialog() != FALSE};
            if (file.empty())
                return IDCANCEL;
            dlg.SetChosenPaths({file});
            return IDOK;
        });
        // A failed assertion leaves only this helper: the test goes on, with `seen` still
        // describing the dialog before.
        ASSERT_TRUE(Enabled(command)) << command;
        view->ExecuteCommand(command);
    }
    // Loads the file as a selection with the operation button `operation`.
    void LoadSelection(const std::string& file, int operation)
    {
        // This script and the one in RunWithFile() are both in place when the command runs, since
        // loading a selection asks for a file and for an operation. The dialog must come up with
        // operation 0 whatever an earlier load chose.
        ModalScript<CLoadSelectionDlg> answer([operation](CLoadSelectionDlg& dlg) {
            EXPECT_EQ(dlg.m_nOperation, 0);
            dlg.m_nOperation = operation;
            return IDOK;
        });
        RunWithFile(ID_SELECT_LOAD, file);
    }
    bool Enabled(UINT command)
    {
        CCmdUI state(command);
        view->UpdateCommand(&state);
        return state.enabled;
    }
    RECT SelectionBounds()
    {
        // An empty rectangle stands for no selection. Right and bottom lie one past the last
        // selected pixel: a 20 x 20 piece at (5, 5) gives (5, 5, 25, 25).
        RECT bounds{};
        if (!doc->GetSelection()->GetBounds(&bounds.left, &bounds.top, &bounds.right,
                                            &bounds.bottom))
            return RECT{};
        return bounds;
    }
    // A selection file of a canvas of the size with the rectangle selected.
    std::string SelectionFile(const std::string& name, int width, int height, RECT selected)
    {
        // The channel has its own size, which may differ from the canvas of `doc`. It stays owned
        // here; saving only borrows it.
        std::unique_ptr<CChannel> channel(CChannel::NewSelection(width, height, doc));
        // CombineRect takes a width and a height, not corners: (70, 50, 110, 80) becomes 40 x 30
        // at (70, 50). An all-zero rectangle adds nothing and leaves an empty mask.
        channel->CombineRect(CHANNEL_OP_ADD, selected.left, selected.top,
                             selected.right - selected.left, selected.bottom - selected.top);
        const std::string file = folder / name;
        EXPECT_TRUE(doc->SaveObjectToFile(file.c_str(), channel.get()));
        return file;
    }

    struct Seen {
        std::string title, folder, fileName, extension;
        bool open = false;
    } seen;
};

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

TEST_F(PathFilesTest, SavedSelectionHoldsACopyOfTheSelectionChannel)
{
    EXPECT_FALSE(Enabled(ID_SELECT_SAVE)); // nothing selected
    doc->GetSelection()->CombineRect(CHANNEL_OP_ADD, 5, 6, 20, 10);
    // Taken after the selection is made, so the later comparison shows only what saving does to
    // the flag.
    const BOOL modified = doc->IsModified();
    const std::string file = folder / "mask.sel";
    RunWithFile(ID_SELECT_SAVE, file);
    EXPECT_EQ(seen.title, "Get List File Name");
    EXPECT_EQ(seen.fileName, "*.sel");
    EXPECT_EQ(seen.extension, "sel");
    EXPECT_FALSE(seen.open);

    const std::string bytes = Contents(file);
    ASSERT_GT(bytes.size(), 14u);
    // The class name follows its length, 8, as a 16-bit number with the low byte first. The
    // explicit 14 is needed because the literal holds zero bytes, at which the string would
    // otherwise end. The literal is split because the C of "CChannel" is a hex digit and would be
    // read as part of the escape before it.
    EXPECT_EQ(bytes.substr(0, 14), std::string("\xFF\xFF\x00\x00\x08\x00" "CChannel", 14));
    // The length 15 counts the 14 characters of the name and its closing zero; with the four
    // length bytes that makes 19.
    EXPECT_NE(bytes.find(std::string("\x0F\x00\x00\x00" "Selection Copy\0", 19)),
              std::string::npos);
    EXPECT_NE(bytes.find("CDibImage"), std::string::npos);
    EXPECT_EQ(doc->IsModified(), modified);
    EXPECT_EQ(GetProfileString("path", "dir"), folder.path().string());
    EXPECT_TRUE(PromptTexts().empty());

    // The next dialog opens where the last file was; a cancelled one remembers nothing.
    WriteProfileString("path", "dir", "/elsewhere");
    RunWithFile(ID_SELECT_SAVE, "");
    EXPECT_EQ(seen.folder, "/elsewhere");
    EXPECT_EQ(GetProfileString("path", "dir"), "/elsewhere");

    // A file that cannot be written says so.
    const std::string unwritable = folder / "missing/mask.sel";
    // The folder "missing" is never created, so the file cannot be opened for writing. No prompt
    // came before, so the list holds this one alone.
    RunWithFile(ID_SELECT_SAVE, unwritable);
    EXPECT_EQ(PromptTexts(),
              (std::vector<std::string>{"Failed to save selection to " + unwritable}));
}

TEST_F(PathFilesTest, LoadedSelectionsAreClippedToTheCanvas)
{
    struct Case {
        const char* name;
        int width, height;
        RECT selected;
        RECT expected;
    };
    const Case cases[] = {
        {"larger.sel", 120, 90, {70, 50, 110, 80}, {70, 50, 80, 60}},
        {"smaller.sel", 20, 10, {0, 0, 20, 10}, {0, 0, 20, 10}},
    };
    for (const Case& c : cases) {
        const std::string file = SelectionFile(c.name, c.width, c.height, c.selected);
        // A piece apart from the loaded one shows that operation 0 replaces the selection: were it
        // kept, the bounds of "smaller.sel" would reach to (35, 35) instead of (20, 10). In
        // "larger.sel" the right edge 110 is cut to 80 and the bottom 80 to 60, the canvas size.
        doc->GetSelection()->CombineRect(CHANNEL_OP_ADD, 30, 30, 5, 5);
        LoadSelection(file, 0);
        EXPECT_EQ(seen.title, "Get File Name");
        EXPECT_TRUE(seen.open);
        EXPECT_TRUE(SameRect(SelectionBounds(), c.expected)) << c.name;
    }
    EXPECT_TRUE(PromptTexts().empty());
}

TEST_F(PathFilesTest, IntersectingWithAnEmptyMaskEmptiesTheSelection)
{
    doc->GetSelection()->CombineRect(CHANNEL_OP_ADD, 5, 5, 20, 20);
    const std::string file = SelectionFile("empty.sel", 80, 60, RECT{0, 0, 0, 0});
    // Operation 3 intersects. The mask has the canvas's size but nothing selected, so no pixel is
    // left, and the change still has to be recorded for undo.
    LoadSelection(file, 3);
    EXPECT_FALSE(doc->HasSelection());
    EXPECT_EQ(doc->GetUndoName(), "Selection");
}

TEST_F(PathFilesTest, FilesWithoutASelectionAreRefused)
{
    doc->GetSelection()->CombineRect(CHANNEL_OP_ADD, 5, 5, 20, 20);
    const std::string empty = folder / "empty.sel";
    std::ofstream(empty).close();
    const std::string other = folder / "other.sel";
    // A well-formed start of an object file, but of another class: six bytes of header and the
    // nine letters of "CDibImage". It must be refused for its class, the empty file for having no
    // object at all.
    std::ofstream(other) << std::string("\xFF\xFF\x00\x00\x09\x00" "CDibImage", 15);
    for (const std::string& file : {empty, other}) {
        // Cleared in each round, so that the comparison sees the message for this file only.
        prompts->prompts.clear();
        LoadSelection(file, 0);
        EXPECT_EQ(PromptTexts(), (std::vector<std::string>{"Failed to open selection " + file}));
    }
    // Neither refusal may touch the selection made at the start.
    EXPECT_TRUE(SameRect(SelectionBounds(), RECT{5, 5, 25, 25}));
}

TEST_F(PathFilesTest, SavedPathLoadsBackAsANewPath)
{
    EXPECT_FALSE(Enabled(ID_PATH_SAVE));
    DrawRectanglePath();
    doc->GetActivePath()->name = "Outline";
    const std::string file = folder / "outline.pth";
    RunWithFile(ID_PATH_SAVE, file);
    EXPECT_EQ(seen.fileName, "*.pth");
    EXPECT_EQ(Contents(file).substr(0, 7), "[PATH]\n");

    // Loading adds a path beside the drawn one and makes it active. It is called "Path" although
    // "Outline" was saved, so the name does not come back with the file. The 12 points are three
    // for each of the four corners; the fifth click only closes the path.
    RunWithFile(ID_PATH_LOAD, file);
    ASSERT_EQ(doc->GetPathList().size(), 2u);
    EXPECT_EQ(doc->GetActivePath()->name, "Path");
    EXPECT_EQ(doc->GetActivePath()->points->GetCount(), 12);
}

TEST_F(PathFilesTest, CtrlWShowsTheActivePathInThePathTool)
{
    DrawRectanglePath();
    // Another tool and a selection are set up first, so that the shortcut has something to change:
    // it must switch back to the path tool, drop the selection and load the active path's curve.
    view->ExecuteCommand(ID_TOOL_BRUSH);
    doc->GetSelection()->CombineRect(CHANNEL_OP_ADD, 5, 5, 20, 20);
    Key(QEvent::KeyPress, Qt::Key_W, Qt::ControlModifier);
    Key(QEvent::KeyRelease, Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(doc->HasSelection());
    EXPECT_EQ(GetViewToolId(), VIEW_TOOL_PATH);
    ASSERT_NE(path_tool_curve(current_tool), nullptr);
    EXPECT_EQ(path_tool_curve(current_tool)->count, 12);
}

TEST_F(PathFilesTest, PalettePathsAreRenamedAndTurnedIntoSelections)
{
    ASSERT_NE(g_pPathsPalette, nullptr);
    DrawRectanglePath();
    // "Paths" is the document's command while its image is layered.
    ASSERT_TRUE(TheCommandRouter().Execute(ID_VIEW_PATHS));
    QApplication::processEvents();
    // The test sends the idle update itself, before it reads the palette's rows.
    SendMessage(g_pPathsPalette, WM_IDLE_UPDATE);
    ASSERT_EQ(g_pPathsPalette->Items().size(), 1u);
    EXPECT_EQ(g_pPathsPalette->List()->GetCurSel(), 0);

    // A double click asks for the new name.
    {
        ModalScript<CGetNameDlg> answer([](CGetNameDlg& dlg) {
            EXPECT_EQ(dlg.WindowTitle(), "Change Path Name");
            EXPECT_EQ(dlg.m_strName, "Path");
            dlg.m_strName = "Frame";
            return IDOK;
        });
        // The braces end the script with the dialog it answers, so it cannot take part in the
        // later steps.
        SendMessage(g_pPathsPalette, WM_LIST_DBLCLK, 0, 0);
    }
    EXPECT_EQ(doc->GetActivePath()->name, "Frame");

    // The selection button asks the "Create Selection From Path" dialog.
    {
        ModalScript<CFromPathDlg> answer([](CFromPathDlg& dlg) {
            EXPECT_EQ(dlg.m_nOperation, 0);
            return IDOK;
        });
        g_pPathsPalette->Button(IDC_PATH_SELECTION_FROM_PATH)->click();
    }
    EXPECT_TRUE(SameRect(SelectionBounds(), RECT{10, 10, 60, 40}));

    // The path button turns the selection into a path listed first (while another tool is
    // current).
    view->ExecuteCommand(ID_TOOL_BRUSH);
    SendMessage(g_pPathsPalette, WM_IDLE_UPDATE);
    g_pPathsPalette->Button(IDC_PATH_FROM_SELECTION)->click();
    // Read straight after the click, without another idle update: the button itself has to bring
    // the list up to date.
    ASSERT_EQ(g_pPathsPalette->Items().size(), 2u);
    EXPECT_EQ(g_pPathsPalette->Items()[0]->path->name, "From Selection");
    EXPECT_EQ(g_pPathsPalette->List()->GetCurSel(), 0);

    // A click below the rows selects nothing and empties the path tool's curve.
    view->ExecuteCommand(ID_TOOL_PATH_CREATION);
    // Choosing the path tool loads the active path. Without this check the count of 0 below could
    // come from a curve that was empty all along.
    ASSERT_GT(path_tool_curve(current_tool)->count, 0);
    SendMessage(g_pPathsPalette, WM_PATHLIST_CLICK);
    // An index of -1 means that no path is active, which also disables renaming. The paths
    // themselves stay in the document.
    EXPECT_EQ(doc->GetActivePathIndex(), -1);
    EXPECT_EQ(path_tool_curve(current_tool)->count, 0);
    EXPECT_FALSE(Enabled(ID_PATH_CHANGE_NAME));
}

TEST_F(PathFilesTest, TheTextPathIsLoadedFromTheActivePathAndSavedForTextLayers)
{
    EXPECT_FALSE(Enabled(ID_PATH_SAVE_ACTIVE));
    view->ExecuteCommand(ID_PATH_LOAD_ACTIVE);
    EXPECT_EQ(PromptTexts(), (std::vector<std::string>{"No active path to be loaded"}));

    DrawRectanglePath();
    doc->GetActivePath()->name = "Outline";
    view->ExecuteCommand(ID_PATH_LOAD_ACTIVE);
    ASSERT_NE(g_warpTextPath, nullptr);
    // The text path is a copy with its own name, not the document's path itself.
    EXPECT_EQ(g_warpTextPath->name, "Outline copy");
    EXPECT_EQ(g_warpTextPath->points->GetCount(), 12);

    // An image layer takes no path and says nothing.
    prompts->prompts.clear();
    ASSERT_TRUE(Enabled(ID_PATH_SAVE_ACTIVE));
    view->ExecuteCommand(ID_PATH_SAVE_ACTIVE);
    EXPECT_EQ(doc->GetPathList().size(), 1u);
    EXPECT_TRUE(PromptTexts().empty());

    CSprite* layer = doc->GetActiveLayer();
    // The image layer poses as a text layer for one save and is turned back before the checks. The
    // new path takes its name from the layer's text.
    layer->SetKind(LAYER_KIND_TEXT);
    layer->SetText("Hello");
    view->ExecuteCommand(ID_PATH_SAVE_ACTIVE);
    layer->SetKind(LAYER_KIND_IMAGE);
    ASSERT_EQ(doc->GetPathList().size(), 2u);
    EXPECT_EQ(doc->GetActivePath()->name, "Hello - Path");

    view->ExecuteCommand(ID_PATH_NEW);
    EXPECT_EQ(g_warpTextPath, nullptr);
    // The layer is an image layer again, which was passed over silently above. With no text path
    // the message comes all the same, so the missing path is reported whatever the layer's kind.
    view->ExecuteCommand(ID_PATH_SAVE_ACTIVE);
    EXPECT_EQ(PromptTexts(), (std::vector<std::string>{"No path to be saved"}));
}

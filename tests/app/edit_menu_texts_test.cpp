// The menus' texts: the Edit menu names the steps Undo and Redo would take, and only while
// there is one; every entry reads cleanly, with its key in the key column.

#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>

#include "app/shell/command_actions.h"
#include "res/command_ids.h"
#include "res/document_commands.h"
#include "running_app.h"

namespace {

using EditMenuTexts = RunningAppTest;

// Reads the texts of the running frame's menu actions. The first test records undo steps straight
// into the document, with no image data behind them, since only their names matter. It refreshes
// the command states after changing the document and before reading the Undo and Redo texts. The
// second test gathers the entries of the whole menu bar recursively and holds each text against
// general rules, then a few against exact strings.
CUndoDoc* RecordStep(CImageDoc& doc, const std::string& name)
{
    return doc.RecordUndoStep(name, nullptr, 0, 1, 0, TRUE, nullptr, nullptr);
}

TEST_F(EditMenuTexts, RedoIsNamedOnlyForAStepThatCanBeRedone)
{
    CMainFrame* frame = Start();
    CImageDoc* doc = Open(Bmp("steps.bmp"));
    ASSERT_NE(doc, nullptr);
    const std::vector<QAction*> redo = frame->Actions().ActionsFor(ID_EDIT_REDO);
    const std::vector<QAction*> undo = frame->Actions().ActionsFor(ID_EDIT_UNDO);
    ASSERT_FALSE(redo.empty());
    ASSERT_FALSE(undo.empty());

    RecordStep(*doc, "Brush");
    doc->OnEditUndo();
    frame->UpdateCommandStates();
    EXPECT_TRUE(redo[0]->isEnabled());
    EXPECT_EQ(redo[0]->text().toStdString(), "&Redo Brush");

    // A new step recorded after an undo discards what could be redone, so "Brush" is gone from
    // Redo.
    RecordStep(*doc, "Fill");
    frame->UpdateCommandStates();
    EXPECT_FALSE(redo[0]->isEnabled());
    EXPECT_EQ(redo[0]->text().toStdString(), "&Redo") << "no step to redo, no name";
    EXPECT_EQ(undo[0]->text().toStdString(), "&Undo Fill");

    // "Fill" was the only step left, "Brush" having been dropped, so Undo has nothing to name.
    doc->OnEditUndo();
    frame->UpdateCommandStates();
    EXPECT_EQ(undo[0]->text().toStdString(), "&Undo");
    EXPECT_EQ(redo[0]->text().toStdString(), "&Redo Fill");
}

// Every entry of every menu and submenu, depth first.
void CollectEntries(const QMenu* menu, std::vector<const QAction*>& entries)
{
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        // A submenu's own entry is added before the entries inside it.
        entries.push_back(action);
        if (action->menu())
            CollectEntries(action->menu(), entries);
    }
}

TEST_F(EditMenuTexts, EveryEntryReadsCleanlyWithItsKeyInTheKeyColumn)
{
    CMainFrame* frame = Start();
    std::vector<const QAction*> entries;
    for (const QAction* popup : frame->menuBar()->actions())
        if (popup->menu())
            CollectEntries(popup->menu(), entries);
    // Guards the loop below, which would pass without checking anything if the menus were empty.
    ASSERT_GT(entries.size(), 100u);
    // Matches only at the end of a name: "Zoom (Ctrl+Z)" would be caught, "Zoom (100%)" would not.
    const QRegularExpression keyInName(QStringLiteral("\\((Ctrl|Shift|Alt)\\+[^)]*\\)$"));
    for (const QAction* entry : entries) {
        // The tab splits the name from the key column, so "Zoom Tool\tShift+Z" is checked as "Zoom
        // Tool".
        const QString name = entry->text().section('\t', 0, 0);
        SCOPED_TRACE(entry->text().toStdString());
        EXPECT_FALSE(name.contains(QStringLiteral("  "))) << "two blanks in a row";
        EXPECT_FALSE(keyInName.match(name).hasMatch()) << "a key written into the name";
    }
    const struct {
        UINT id;
        const char* text;
    } tools[] = {{ID_TOOL_SELECT_AND_MOVE, "Select and Move Tool\tCtrl+M"},
                 {ID_TOOL_PICK_COLOR, "Pick a Color Tool\tCtrl+Shift+I"},
                 {ID_TOOL_ZOOM, "Zoom Tool\tShift+Z"},
                 {ID_SELECT_SAVE, "&Save Selection..."}};
    for (const auto& tool : tools) {
        const std::vector<QAction*> actions = frame->Actions().ActionsFor(tool.id);
        ASSERT_FALSE(actions.empty()) << tool.id;
        EXPECT_EQ(actions.front()->text().toStdString(), tool.text);
        // The view answers the tools' keys itself: the menu only shows them.
        EXPECT_TRUE(actions.front()->shortcut().isEmpty()) << tool.id;
    }
}

} // namespace

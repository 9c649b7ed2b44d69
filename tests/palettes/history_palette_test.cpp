/*
 * Runs the undo history palette against a small document and checks its list, current row, count
 * label and buttons. Steps are recorded on the document and never handed to the palette, so each
 * line in the list shows that the palette follows the document's undo records. The tests then call
 * the palette's handlers directly or send it messages, and look for the resulting commands in the
 * document's recorder. The idle message matters when two documents are in play: it brings the
 * palette back to the document whose view is shown.
 */
#include "palettes/UndoHistoryDlg.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QToolButton>

#include "base/settings/UndoSettings.h"
#include "controls/dialog_items.h"
#include "document/UndoKinds.h"
#include "palette_document.h"
#include "res/document_commands.h"
#include "res/palette_controls.h"

namespace {

// Undo and redo of these steps change nothing.
CUndoDoc* RecordStep(CImageDoc& doc, const std::string& name, int kind = 1)
{
    // Only the name and the kind vary between calls; the group kinds bracket the steps recorded
    // between them.
    return doc.RecordUndoStep(name, nullptr, 0, kind, 0, TRUE, nullptr, nullptr);
}

class HistoryPaletteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The undo settings are shared beyond this fixture, so they are copied before the next
        // line overwrites them.
        m_savedLevel = GetUndoSettings();
        // The level of 40 is what the first test counts on: one step more than this has to push a
        // line out.
        GetUndoSettings() = UndoSettings{40, TRUE};
        m_doc.ShowView();
        ASSERT_TRUE(m_palette.Create(nullptr, 30323, 0, 8869));
    }
    // Runs even when the assertion in SetUp fails, so the changed undo level does not leak into
    // other tests.
    void TearDown() override { GetUndoSettings() = m_savedLevel; }

    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        for (int i = 0; i < m_palette.List()->count(); ++i)
            lines.push_back(m_palette.List()->item(i)->text().toStdString());
        return lines;
    }
    bool Enabled(UINT id) const { return GetDlgItem(&m_palette, static_cast<int>(id))->isEnabled(); }
    std::string Label() const
    {
        return static_cast<QLabel*>(GetDlgItem(&m_palette, IDC_HISTORY_LABEL))->text().toStdString();
    }

    UndoSettings m_savedLevel;
    PaletteDocument m_doc{10, 10};
    // Declared after m_doc and therefore destroyed before it, while the document it follows still
    // exists.
    CUndoHistoryDlg m_palette;
};

} // namespace

TEST_F(HistoryPaletteTest, UndoLevelDropsTheOldestLine)
{
    // 41 steps against a level of 40: "step 1" falls off the front and the newest line ends up at
    // row 39, counted from zero.
    for (int i = 1; i <= 41; ++i)
        RecordStep(m_doc.doc, "step " + std::to_string(i));
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 40u);
    EXPECT_EQ(lines.front(), "step 2");
    EXPECT_EQ(lines.back(), "step 41");
    EXPECT_EQ(m_palette.List()->currentRow(), 39);
    EXPECT_EQ(Label(), "History: 40");
}

TEST_F(HistoryPaletteTest, UndoToTheThirdLineThenRedo)
{
    for (const char* name : {"a", "b", "c", "d", "e"})
        RecordStep(m_doc.doc, name);
    // Row 2 is "c". The selected step is undone along with the newer ones, so c, d and e go and
    // only a and b stay.
    m_palette.List()->setCurrentRow(2);
    m_palette.OnUndoToSelection();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(m_palette.List()->currentRow(), 1);
    EXPECT_TRUE(Enabled(IDC_HISTORY_REDO));

    // One redo brings back one step, "c", not all three. The recorder holds the redo command
    // alone, so the undo to the selection did not pass through it.
    m_palette.OnRedo();
    EXPECT_EQ(m_doc.recorder.commands, (std::vector<UINT>{ID_EDIT_REDO}));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(m_palette.List()->currentRow(), 2);
}

TEST_F(HistoryPaletteTest, UndoWithTheNewestOrNoLineSelectedUndoesOneStep)
{
    for (const char* name : {"a", "b", "c"})
        RecordStep(m_doc.doc, name);
    m_palette.OnUndoToSelection();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"a", "b"}));
    // Clearing the selection leaves Qt's current row in place, so the row is also set to -1 to
    // reach the state with no line at all.
    m_palette.List()->clearSelection();
    m_palette.List()->setCurrentRow(-1);
    m_palette.OnUndoToSelection();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"a"}));
}

TEST_F(HistoryPaletteTest, GroupIsOneLineNamedByItsOpening)
{
    RecordStep(m_doc.doc, "single");
    // Four records run from the opening to the end of the group, yet the list gains one line:
    // neither the inner steps nor the end add their own.
    RecordStep(m_doc.doc, "Group", UNDO_KIND_GROUP_BEGIN);
    RecordStep(m_doc.doc, "inner 1");
    RecordStep(m_doc.doc, "inner 2");
    RecordStep(m_doc.doc, "Group", UNDO_KIND_GROUP_END);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"single", "Group"}));
}

TEST_F(HistoryPaletteTest, FollowsTheActiveDocumentAndStepsOfAnotherOne)
{
    RecordStep(m_doc.doc, "first");
    PaletteDocument other(5, 5);
    RecordStep(other.doc, "other 1");
    // A step of another document switches the palette to it, each step listed once.
    EXPECT_EQ(m_palette.History().Document(), &other.doc);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"other 1"}));
    RecordStep(other.doc, "other 2");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"other 1", "other 2"}));

    // No ShowView call was made for the second document, so the idle pass returns to m_doc and
    // lists its steps instead of the other's.
    SendMessage(&m_palette, WM_IDLE_UPDATE);
    EXPECT_EQ(m_palette.History().Document(), &m_doc.doc);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"first"}));
    EXPECT_EQ(m_palette.List()->currentRow(), 0);

    // The closing message carries the document's address. The list empties at once, without
    // waiting for an idle pass.
    SendMessage(&m_palette, WM_DOC_CLOSING, reinterpret_cast<WPARAM>(&m_doc.doc));
    EXPECT_TRUE(Lines().empty());
    for (UINT id : {IDC_HISTORY_UNDO_TO, IDC_HISTORY_REDO, IDC_HISTORY_PURGE})
        EXPECT_FALSE(Enabled(id)) << id;
    other.HideView();
}

TEST_F(HistoryPaletteTest, PurgeEmptiesTheListAndDisablesTheButtons)
{
    for (const char* name : {"a", "b", "c"})
        RecordStep(m_doc.doc, name);
    // One undo on the document leaves a and b to undo and c to redo, so all three buttons have a
    // reason to be enabled before the purge.
    m_doc.doc.UndoLast(TRUE, TRUE, nullptr);
    EXPECT_TRUE(Enabled(IDC_HISTORY_UNDO_TO));
    EXPECT_TRUE(Enabled(IDC_HISTORY_REDO));
    EXPECT_TRUE(Enabled(IDC_HISTORY_PURGE));
    // The purge takes the redo side too, which is why the redo button is expected to be disabled
    // afterwards.
    m_palette.OnPurge();
    EXPECT_EQ(m_doc.recorder.commands, (std::vector<UINT>{ID_EDIT_PURGE_UNDO}));
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(Label(), "History: 0");
    for (UINT id : {IDC_HISTORY_UNDO_TO, IDC_HISTORY_REDO, IDC_HISTORY_PURGE})
        EXPECT_FALSE(Enabled(id)) << id;
}

TEST_F(HistoryPaletteTest, DocumentDestroyedWithoutClosingIsDropped)
{
    {
        // The inner scope destroys this document without a closing message from the test. The
        // palette must let go of the pointer by itself, or the checks below would meet a dangling
        // one.
        PaletteDocument scratch(4, 4);
        RecordStep(scratch.doc, "scratch");
        EXPECT_EQ(m_palette.History().Document(), &scratch.doc);
    }
    EXPECT_EQ(m_palette.History().Document(), nullptr);
    EXPECT_TRUE(Lines().empty());
    EXPECT_FALSE(Enabled(IDC_HISTORY_REDO));
}

TEST_F(HistoryPaletteTest, BackFromAnotherDocumentTheStepsAreOldestFirstWithTheNewestChosen)
{
    for (const char* name : {"a", "b", "c"})
        RecordStep(m_doc.doc, name);
    PaletteDocument other(5, 5);
    RecordStep(other.doc, "other");
    ASSERT_EQ(m_palette.History().Document(), &other.doc);

    // Coming back refills the list from steps already recorded, rather than adding lines one by
    // one as they happen, so order and current row need their own check.
    SendMessage(&m_palette, WM_IDLE_UPDATE);
    ASSERT_EQ(m_palette.History().Document(), &m_doc.doc);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(m_palette.List()->currentRow(), 2);
    // Undo to the selection undoes the newest step alone.
    m_palette.OnUndoToSelection();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"a", "b"}));
    other.HideView();
}

TEST_F(HistoryPaletteTest, ButtonTipsSayWhatEachButtonDoes)
{
    const struct {
        UINT id;
        const char* tip;
    } buttons[] = {{IDC_HISTORY_UNDO_TO, "Clicks to undo to the selected item"},
                   {IDC_HISTORY_REDO, "Clicks to redo the previously undone item"},
                   {IDC_HISTORY_PURGE, "Clicks to purge all undo items"}};
    for (const auto& button : buttons)
        EXPECT_EQ(GetDlgItem(&m_palette, static_cast<int>(button.id))->toolTip().toStdString(),
                  button.tip);
}

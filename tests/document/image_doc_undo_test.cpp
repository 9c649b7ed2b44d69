/*
 * Drives a document's undo and redo arrays with logged steps and checks three traces: the records
 * left in the array, the step log of undo, redo and free calls, and the operation codes sent to
 * the history. A group is a pair of marker records around its inner steps and counts as one step
 * for the limit, the step count and the notices. The logs outlive a single action, so many tests
 * clear them just before the call they examine.
 */
#include <gtest/gtest.h>

#include "document/CommandLock.h"
#include "document/ImageDoc.h"
#include "res/document_commands.h"
#include "test_support.h"

namespace {

using Strings = std::vector<std::string>;

// Free entries in the step log carry a digit: 0 for a step dropped from the undo array or never
// kept, 1 for one that had been undone when it was freed.
class UndoEngine : public ::testing::Test {
protected:
    void SetUp() override { StepLog().clear(); }

    // Opening record, the inner steps, end record.
    void RecordGroup(const std::string& name, const Strings& inner)
    {
        // Both markers carry the group's name, so UndoNames shows it twice, before and after the
        // inner steps.
        RecordGroupRecord(doc, UNDO_KIND_GROUP_BEGIN, name);
        for (const std::string& tag : inner)
            RecordLoggedStep(doc, tag);
        RecordGroupRecord(doc, UNDO_KIND_GROUP_END, name);
    }

    Strings UndoNames() const
    {
        Strings names;
        for (const auto& step : doc.GetUndoArray())
            names.push_back(step->m_strName);
        return names;
    }

    PaletteSet palettes;
    // 40 is more than these tests record, so the limit acts only where a test sets a lower one.
    ScopedUndoLevel level{40, TRUE};
    CImageDoc doc;
};

TEST_F(UndoEngine, LevelLimitDropsTheOldestStepBeforeAddingTheNewOne)
{
    ScopedUndoLevel three(3, TRUE);
    for (const char* tag : {"a", "b", "c", "d"})
        RecordLoggedStep(doc, tag);

    EXPECT_EQ(UndoNames(), (Strings{"b", "c", "d"}));
    EXPECT_EQ(doc.GetUndoStepCount(), 3);
    // Three additions send 0 each; the fourth step first drops a, which sends 1, and is then added
    // with another 0.
    EXPECT_EQ(HistoryOps(), (std::vector<int>{0, 0, 0, 1, 0}));
    EXPECT_EQ(StepLog(), (Strings{"free0:a"}));
}

TEST_F(UndoEngine, GroupIsDroppedWholeWithOneNotice)
{
    ScopedUndoLevel one(1, TRUE);
    RecordLoggedStep(doc, "single");
    RecordGroup("group", {"g1", "g2"});
    // The count is compared only while no group is open: the single step goes at the end.
    EXPECT_EQ(UndoNames(), (Strings{"group", "g1", "g2", "group"}));
    EXPECT_EQ(StepLog(), (Strings{"free0:single"}));

    MessageLog().clear();
    StepLog().clear();
    // The group counts as one step, which already fills the limit of 1, so its four records go
    // together. That sends a single 1, and only the two inner steps log a free.
    RecordLoggedStep(doc, "next");
    EXPECT_EQ(UndoNames(), (Strings{"next"}));
    EXPECT_EQ(HistoryOps(), (std::vector<int>{1, 0}));
    EXPECT_EQ(StepLog(), (Strings{"free0:g1", "free0:g2"}));
    EXPECT_EQ(doc.GetUndoStepCount(), 1);
}

TEST_F(UndoEngine, GroupUndoesAndRedoesAsOneStep)
{
    RecordLoggedStep(doc, "before");
    RecordGroup("group", {"g1", "g2", "g3"});
    const int countAfterRecording = doc.GetChangeCount();
    MessageLog().clear();

    // With the end marker on top, one call runs back to the opening marker and undoes g3, g2, g1,
    // because later steps build on earlier ones. The count drops from 2 to 1.
    doc.UndoLast(TRUE, TRUE, nullptr);
    EXPECT_EQ(StepLog(), (Strings{"undo:g3", "undo:g2", "undo:g1"}));
    EXPECT_EQ(UndoNames(), (Strings{"before"}));
    EXPECT_EQ(doc.GetUndoStepCount(), 1);
    EXPECT_EQ(doc.GetRedoName(), "group");

    StepLog().clear();
    doc.RedoLast();
    EXPECT_EQ(StepLog(), (Strings{"redo:g1", "redo:g2", "redo:g3"}));
    EXPECT_EQ(doc.GetUndoStepCount(), 2);
    EXPECT_EQ(doc.GetChangeCount(), countAfterRecording);
    EXPECT_EQ(HistoryOps(), (std::vector<int>{2, 3}));
    EXPECT_FALSE(doc.CanRedo());
}

TEST_F(UndoEngine, UndoToRecordGoesBackThroughTheGroup)
{
    RecordLoggedStep(doc, "a");
    CUndoDoc* opening = RecordGroupRecord(doc, UNDO_KIND_GROUP_BEGIN, "group");
    RecordLoggedStep(doc, "g1");
    RecordGroupRecord(doc, UNDO_KIND_GROUP_END, "group");
    RecordLoggedStep(doc, "b");

    // The target is undone as well: b goes first, then the whole group up to its opening record,
    // which leaves a alone.
    doc.UndoToRecord(opening);
    EXPECT_EQ(StepLog(), (Strings{"undo:b", "undo:g1"}));
    EXPECT_EQ(UndoNames(), (Strings{"a"}));
    EXPECT_EQ(doc.GetUndoStepCount(), 1);
}

TEST_F(UndoEngine, UndoToARecordNoLongerThereDoesNothing)
{
    RecordLoggedStep(doc, "a");
    CUndoDoc* b = RecordLoggedStep(doc, "b");
    doc.UndoLast(TRUE, TRUE, nullptr);
    StepLog().clear();

    // The undo took b out of the undo array. A target that is not found must leave a untouched
    // instead of undoing everything on the way to the start.
    doc.UndoToRecord(b);
    EXPECT_TRUE(StepLog().empty());
    EXPECT_EQ(UndoNames(), (Strings{"a"}));
}

TEST_F(UndoEngine, NewStepClearsRedoAndFreesItsData)
{
    RecordLoggedStep(doc, "a");
    RecordLoggedStep(doc, "b");
    doc.UndoLast(TRUE, TRUE, nullptr);
    ASSERT_TRUE(doc.CanRedo());
    StepLog().clear();

    RecordLoggedStep(doc, "c");
    EXPECT_FALSE(doc.CanRedo());
    EXPECT_EQ(StepLog(), (Strings{"free1:b"}));
    EXPECT_EQ(UndoNames(), (Strings{"a", "c"}));
}

TEST_F(UndoEngine, UndoWithoutKeepingForRedoFreesTheStep)
{
    RecordLoggedStep(doc, "a");
    doc.UndoLast(FALSE, FALSE, nullptr);
    EXPECT_EQ(StepLog(), (Strings{"undo:a", "free1:a"}));
    EXPECT_FALSE(doc.CanRedo());
    EXPECT_EQ(doc.GetUndoStepCount(), 0);
}

TEST_F(UndoEngine, DisabledUndoCountsTheChangeAndFreesAtOnce)
{
    doc.DisableUndo();
    // A null result means the step is already freed, so a caller must not touch it afterwards. The
    // change still counts, although nothing can be undone.
    EXPECT_EQ(RecordLoggedStep(doc, "a"), nullptr);
    EXPECT_EQ(doc.GetChangeCount(), 1);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(StepLog(), (Strings{"free0:a"}));
    EXPECT_TRUE(doc.GetUndoArray().empty());
}

TEST_F(UndoEngine, LevelZeroUnderTheLimitRecordsNothing)
{
    ScopedUndoLevel zero(0, TRUE);
    EXPECT_EQ(RecordLoggedStep(doc, "a"), nullptr);
    EXPECT_EQ(StepLog(), (Strings{"free0:a"}));
}

TEST_F(UndoEngine, PurgeFreesRedoThenUndoAndTellsTheHistory)
{
    RecordLoggedStep(doc, "a");
    RecordLoggedStep(doc, "b");
    doc.UndoLast(TRUE, TRUE, nullptr);
    StepLog().clear();
    MessageLog().clear();

    // Redo is emptied before undo, so the newest step goes first, and the history hears one 4 for
    // the whole purge instead of one notice per step.
    doc.OnEditPurgeUndo();
    EXPECT_EQ(StepLog(), (Strings{"free1:b", "free0:a"}));
    EXPECT_EQ(HistoryOps(), (std::vector<int>{4}));
    EXPECT_EQ(doc.GetUndoStepCount(), 0);
    EXPECT_FALSE(doc.CanUndo());
}

TEST_F(UndoEngine, DeleteContentsFreesRedoFirstWithoutHistoryNotice)
{
    RecordLoggedStep(doc, "a");
    RecordLoggedStep(doc, "b");
    doc.UndoLast(TRUE, TRUE, nullptr);
    StepLog().clear();
    MessageLog().clear();

    doc.DeleteContents();
    EXPECT_EQ(StepLog(), (Strings{"free1:b", "free0:a"}));
    EXPECT_TRUE(HistoryOps().empty());
}

TEST_F(UndoEngine, ChangeCounterDrivesTheModifiedFlag)
{
    RecordLoggedStep(doc, "a");
    doc.UndoLast(TRUE, TRUE, nullptr);
    EXPECT_EQ(doc.GetChangeCount(), 0);
    EXPECT_FALSE(doc.IsModified());

    RecordLoggedStep(doc, "b");
    RecordLoggedStep(doc, "c");
    doc.SetModifiedFlag(FALSE); // saved
    doc.UndoLast(TRUE, TRUE, nullptr);
    EXPECT_EQ(doc.GetChangeCount(), 1);
    EXPECT_TRUE(doc.IsModified());
    doc.UndoLast(TRUE, TRUE, nullptr);
    EXPECT_EQ(doc.GetChangeCount(), 0);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(UndoEngine, EmptyArraysDoNothingAndRefreshNothing)
{
    RecordingWindow view("view");
    doc.AddView(&view);
    MessageLog().clear();
    EXPECT_EQ(doc.UndoLast(TRUE, TRUE, nullptr), 0);
    EXPECT_EQ(doc.RedoLast(), 0);
    EXPECT_TRUE(MessageLog().empty());
}

TEST_F(UndoEngine, UndoRefreshesTheViewLaterOrEverythingAfterACanvasChange)
{
    RecordingWindow view("view");
    doc.AddView(&view);
    RecordLoggedStep(doc, "a");
    MessageLog().clear();
    doc.UndoLast(TRUE, TRUE, nullptr);
    // The palettes hear of every step, one that changed no pixel too.
    EXPECT_EQ(LogSummary(),
              (Strings{"history:changed", "view:pending", "channels:changed", "layers:changed",
                       "tray:image", "navigator:changed", "view:histogram"}));

    // The request stays pending until the redo, which then sends hint1 in place of the pending
    // notice and clears it.
    doc.RequestFullRefresh();
    MessageLog().clear();
    doc.RedoLast();
    EXPECT_EQ(LogSummary().at(1), "view:hint1");
    EXPECT_FALSE(doc.IsFullRefreshPending());
}

TEST_F(UndoEngine, HistoryListShowsGroupsOnceNewestFirst)
{
    RecordLoggedStep(doc, "a");
    RecordGroup("outer", {"o1"});
    RecordGroupRecord(doc, UNDO_KIND_GROUP_BEGIN, "open");
    RecordLoggedStep(doc, "inner");

    std::vector<UndoHistoryItem> items;
    // Six records become three lines. An item's step is the array's own record, not a copy, so the
    // list is stale once that record is dropped.
    doc.FillHistoryList(items);
    Strings names;
    for (const auto& item : items)
        names.push_back(item.name);
    // A group still being recorded is listed as one line and hides nothing older.
    EXPECT_EQ(names, (Strings{"open", "outer", "a"}));
    EXPECT_EQ(items.back().step, doc.GetUndoArray().front().get());
}

TEST_F(UndoEngine, FailedStepInsideAnOpenGroupKeepsTheCountsRight)
{
    RecordGroupRecord(doc, UNDO_KIND_GROUP_BEGIN, "group");
    RecordLoggedStep(doc, "g1");
    RecordLoggedStep(doc, "failed");
    // Only the inner step goes, since the group is still open. It was never counted on its own, so
    // the closed group still makes the count 1, not 0.
    doc.UndoLast(TRUE, FALSE, nullptr);
    RecordGroupRecord(doc, UNDO_KIND_GROUP_END, "group");
    EXPECT_EQ(doc.GetUndoStepCount(), 1);

    doc.UndoLast(TRUE, TRUE, nullptr);
    EXPECT_EQ(doc.GetUndoStepCount(), 0);
    EXPECT_EQ(doc.GetUndoGroupNesting(), 0);
}

TEST_F(UndoEngine, AnOpenGroupUndoneWithAGroupInsideIsOneStepAndOneNotice)
{
    RecordLoggedStep(doc, "before");
    CUndoDoc* open = RecordGroupRecord(doc, UNDO_KIND_GROUP_BEGIN, "open");
    RecordGroup("inner", {"i1"});
    RecordLoggedStep(doc, "o1");
    MessageLog().clear();
    // The last argument names the record to go back to. The undo passes o1 and the finished inner
    // group on its way and also ends the nesting, as no end record will follow.
    doc.UndoLast(TRUE, FALSE, open);
    EXPECT_EQ(UndoNames(), (Strings{"before"}));
    EXPECT_EQ(doc.GetUndoStepCount(), 1);
    EXPECT_EQ(doc.GetUndoGroupNesting(), 0);
    EXPECT_EQ(HistoryOps(), (std::vector<int>{UNDO_HISTORY_UNDONE}));
}

TEST_F(UndoEngine, MenuTextsAndStatesFollowTheArraysAndTheLock)
{
    RecordLoggedStep(doc, "Fill");
    CCmdUI undo(ID_EDIT_UNDO), redo(ID_EDIT_REDO), purge(ID_EDIT_PURGE_UNDO);
    ASSERT_TRUE(doc.UpdateCommand(&undo));
    ASSERT_TRUE(doc.UpdateCommand(&redo));
    ASSERT_TRUE(doc.UpdateCommand(&purge));
    EXPECT_TRUE(undo.enabled);
    EXPECT_EQ(undo.text.value_or(""), "&Undo Fill\tCtrl+Z");
    EXPECT_FALSE(redo.enabled);
    EXPECT_TRUE(purge.enabled);

    // The lock disables the entry although a step is there to undo, and is taken off before the
    // command is run below.
    SetCommandLock(TRUE);
    CCmdUI locked(ID_EDIT_UNDO);
    doc.UpdateCommand(&locked);
    SetCommandLock(FALSE);
    EXPECT_FALSE(locked.enabled);

    ASSERT_TRUE(doc.ExecuteCommand(ID_EDIT_UNDO));
    CCmdUI redoAfter(ID_EDIT_REDO);
    doc.UpdateCommand(&redoAfter);
    EXPECT_EQ(redoAfter.text.value_or(""), "&Redo Fill\tCtrl+Y");
}

} // namespace

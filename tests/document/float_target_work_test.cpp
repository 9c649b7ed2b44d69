// Work done while a piece floats: what it records, and what it leaves when it changes nothing
// or is not finished.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/float_target_work.h"
#include "image/DibImage.h"
#include "res/channel_strings.h"
#include "test_support.h"
#include "test_support_floating.h"

namespace {

// The history as records: what was recorded, and what Redo holds.
struct History {
    // Addresses serve as identities: two histories are equal only when they hold the same records
    // in the same order, so a record replaced by an equal one still shows. The pointers are not
    // owned and are only compared.
    std::vector<const CUndoDoc*> undo, redo;
    bool operator==(const History&) const = default;
};

History HistoryOf(const CImageDoc& doc)
{
    History history;
    for (const auto& step : doc.GetUndoArray())
        history.undo.push_back(step.get());
    for (const auto& step : doc.GetRedoArray())
        history.redo.push_back(step.get());
    return history;
}

CDibImage* MiddleImage(const CImageDoc& doc)
{
    return FindLayer(doc, "Middle")->GetImage();
}

} // namespace

TEST(FloatTargetWork, WorkThatChangesNothingLeavesAFullHistoryAndItsRedo)
{
    // Each work object lives and dies inside its lambda, so its destructor has run before the
    // history is compared.
    const struct {
        const char* name;
        std::function<void(CImageDoc&)> work;
    } rows[] = {
        {"on the target",
         [](CImageDoc& doc) { const FloatTargetWork work(doc, MiddleImage(doc), IDS_UNDO_FILL); }},
        {"on the target, marked done",
         [](CImageDoc& doc) {
             FloatTargetWork work(doc, MiddleImage(doc), IDS_UNDO_FILL);
             work.Done();
         }},
        {"on anything under the piece",
         [](CImageDoc& doc) { const FloatTargetWork work(doc, TRUE); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // With a limit of two the history is already full, so a record made even for a moment
        // would push out the oldest step, and taking it back could not hide that.
        const ScopedUndoLevel twoSteps(2, TRUE);
        std::unique_ptr<CImageDoc> doc = NewDocumentWithPiece("Middle", PieceOver::Image);
        RecordLoggedStep(*doc, "oldest");
        RecordLoggedStep(*doc, "newest");
        const std::vector<long> shown = ShownPicture(*doc);
        const History full = HistoryOf(*doc);
        ASSERT_EQ(full.undo.size(), 2u);
        row.work(*doc);
        EXPECT_EQ(HistoryOf(*doc), full);

        // One undo moves a step to Redo, so the second run also shows that idle work keeps what
        // can be redone.
        doc->UndoLast(FALSE, TRUE, nullptr);
        const History withRedo = HistoryOf(*doc);
        ASSERT_EQ(withRedo.redo.size(), 1u);
        row.work(*doc);
        EXPECT_EQ(HistoryOf(*doc), withRedo);
        EXPECT_EQ(ShownPicture(*doc), shown);
        EXPECT_EQ(FloatPlace(*doc), "Middle image");
    }
}

TEST(FloatTargetWork, WorkOnTheTargetIsOneStepAndUnfinishedWorkIsTakenBack)
{
    for (const bool finished : {true, false}) {
        SCOPED_TRACE(finished ? "finished" : "not finished");
        std::unique_ptr<CImageDoc> doc = NewDocumentWithPiece("Middle", PieceOver::Image);
        const std::vector<long> shown = ShownPicture(*doc);
        // Unfinished work must leave the raw number of records as it was, while finished work is
        // measured in user steps, of which it may add just one.
        const std::size_t steps = doc->GetUndoArray().size();
        const int undoSteps = doc->GetUndoStepCount();
        {
            // The block sets the lifetime: at its end the destructor keeps the change if Done was
            // called and otherwise takes it back. The picture is therefore read only after the
            // block.
            FloatTargetWork work(*doc, MiddleImage(*doc), IDS_UNDO_FILL);
            CDibImage* target = MiddleImage(*doc);
            // The pixels are saved before the fill, since undo needs them as they were.
            ASSERT_TRUE(target->SaveUndo(IDS_UNDO_FILL, TRUE, RECT{}));
            target->FillRGB(10, 20, 30);
            if (finished)
                work.Done();
        }
        const std::vector<long> after = ShownPicture(*doc);
        EXPECT_EQ(FloatPlace(*doc), "Middle image");
        if (!finished) {
            EXPECT_EQ(after, shown);
            EXPECT_EQ(doc->GetUndoArray().size(), steps);
            continue;
        }
        // Without this check a fill that did nothing would pass the undo and redo comparisons
        // below.
        EXPECT_NE(after, shown);
        EXPECT_EQ(doc->GetUndoStepCount(), undoSteps + 1);
        doc->UndoLast(FALSE, TRUE, nullptr);
        EXPECT_EQ(ShownPicture(*doc), shown);
        doc->RedoLast();
        EXPECT_EQ(ShownPicture(*doc), after);
    }
}

/*
 * Exercises undo steps recorded by an image and replayed by its document. A test saves a step with
 * SaveUndo, changes the image, then undoes or redoes through the document and compares full dumps
 * of the pixels. The step has to be saved before the change, since it holds the state to return
 * to. Further tests cover the messages sent when an area is invalidated and the selection bounds
 * in a layer's own coordinates.
 */
#include <gtest/gtest.h>

#include <vector>

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "image/DibImage.h"
#include "test_support.h"

namespace {

// Every pixel value and alpha byte, row by row: equal vectors mean equal images.
std::vector<DWORD> Contents(const CDibImage& image)
{
    // The size comes first, so images of different shape never compare equal. The two entries of
    // pixel (x, y) then start at 2 + 2 * (y * width + x).
    std::vector<DWORD> values{DWORD(image.GetWidth()), DWORD(image.GetHeight())};
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            DWORD value = 0;
            image.GetPixel(x, y, &value);
            values.push_back(value);
            values.push_back(image.GetAlpha(x, y));
        }
    return values;
}

// A 24-bit image with alpha whose every pixel differs.
void FillPattern(CDibImage& image, int width, int height, int seed)
{
    // A failed ASSERT here returns from this helper only, not from the test that called it.
    ASSERT_TRUE(image.CreateDIB(width, height, 24));
    ASSERT_TRUE(image.CreateAlpha(255));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            image.SetPixel(x, y, RGB(x * 7 + seed, y * 11, x + y + seed));
            image.SetAlpha(x, y, BYTE(x * 16 + y + seed));
        }
}

class ImageUndo : public ::testing::Test {
protected:
    void SetUp() override
    {
        FillPattern(image, 6, 5, 1);
        // The image needs its document to record steps; without one SaveUndo returns FALSE, as a
        // test below shows.
        image.SetDocument(&doc);
        original = Contents(image);
        MessageLog().clear();
    }

    // Paints over the image without saving a step, so the caller saves one first. The pattern of
    // the fixture holds neither this colour nor alpha 9, so each pixel and each alpha byte really
    // changes.
    void Scribble()
    {
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x) {
                image.SetPixel(x, y, RGB(200, 100, 50));
                image.SetAlpha(x, y, 9);
            }
    }

    // Members are destroyed in reverse order: the image goes before the document it points to, and
    // the document before the undo level and the palettes.
    PaletteSet palettes;
    ScopedUndoLevel level{40, TRUE};
    CImageDoc doc;
    CDibImage image;
    std::vector<DWORD> original;
};

TEST_F(ImageUndo, WholeImageStepRestoresExactBytesBothWays)
{
    // An empty rectangle stands for the whole image, and TRUE asks for the pixels to be kept as
    // well as the placement.
    ASSERT_TRUE(image.SaveUndo(0, TRUE, RECT{}));
    Scribble();
    const std::vector<DWORD> changed = Contents(image);

    doc.UndoLast(TRUE, TRUE, nullptr);
    EXPECT_EQ(Contents(image), original);
    doc.RedoLast();
    EXPECT_EQ(Contents(image), changed);
    // A second undo after the redo shows that redoing recorded a step of its own. Once that is
    // used up, the undo array is empty.
    doc.UndoLast(TRUE, TRUE, nullptr);
    EXPECT_EQ(Contents(image), original);
    EXPECT_EQ(doc.GetUndoArray().size(), 0u);
}

TEST_F(ImageUndo, WholeImageStepRestoresTheSizeAndOffset)
{
    image.SetOffset(3, 4);
    ASSERT_TRUE(image.SaveUndo(0, TRUE, RECT{}));
    // Creates a new 2 x 9 bitmap in the same object, so the undo has to bring back the 6 x 5 size
    // along with the pixels.
    FillPattern(image, 2, 9, 40);
    image.SetOffset(0, 0);

    doc.UndoLast(TRUE, TRUE, nullptr);
    EXPECT_EQ(Contents(image), original);
    int x, y;
    image.GetOffset(x, y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 4);
    // Exchanging the image's contents must not cut its link to the document, which later steps
    // need.
    EXPECT_EQ(image.GetDocument(), &doc);
}

TEST_F(ImageUndo, AreaStepRestoresOnlyTheArea)
{
    // Right and bottom are exclusive: the area holds columns 1 to 3 of rows 1 and 2, which is 6 of
    // the 30 pixels.
    const RECT area{1, 1, 4, 3};
    ASSERT_TRUE(image.SaveUndo(0, TRUE, area));
    Scribble();
    const std::vector<DWORD> changed = Contents(image);

    doc.UndoLast(TRUE, TRUE, nullptr);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool inside = PtInRect(area, POINT{x, y});
            // For pixel (1, 1) this is 2 + 2 * 7 = 16, with its alpha at 17.
            const std::size_t at = 2 + 2 * std::size_t(y * 6 + x);
            const std::vector<DWORD>& expected = inside ? original : changed;
            EXPECT_EQ(Contents(image)[at], expected[at]) << x << "," << y;
            EXPECT_EQ(Contents(image)[at + 1], expected[at + 1]) << x << "," << y;
        }
    doc.RedoLast();
    EXPECT_EQ(Contents(image), changed);
}

TEST_F(ImageUndo, StepWithoutPixelsRestoresPlacementOnly)
{
    image.SetOffset(10, 20);
    // FALSE leaves the pixels out of the step, so the pixel painted below has to survive the undo
    // while the offset goes back.
    ASSERT_TRUE(image.SaveUndo(0, FALSE, RECT{}));
    image.SetOffset(30, 40);
    image.SetPixel(0, 0, RGB(1, 2, 3));
    const DWORD painted = RGB(1, 2, 3);

    doc.UndoLast(TRUE, TRUE, nullptr);
    int x, y;
    image.GetOffset(x, y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    DWORD value = 0;
    image.GetPixel(0, 0, &value);
    EXPECT_EQ(value, painted);
    EXPECT_EQ(image.GetWidth(), 6);

    doc.RedoLast();
    image.GetOffset(x, y);
    EXPECT_EQ(x, 30);
}

TEST_F(ImageUndo, ImageWithoutDocumentRecordsAndReportsNothing)
{
    CDibImage loose;
    FillPattern(loose, 2, 2, 0);
    EXPECT_FALSE(loose.SaveUndo(0, TRUE, RECT{}));
    loose.InvalidateRect(0, 0, 2, 2);
    EXPECT_TRUE(MessageLog().empty());
    EXPECT_EQ(loose.UndoLastStep(), 0);
}

TEST_F(ImageUndo, SnapshotThatCannotBeMadeRecordsNothing)
{
    // A DIB whose header no longer describes valid pixels cannot be copied: the snapshot
    // fails, so the operation must not start.
    auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(image.GetHandle()));
    // The true bit count is put back before the checks, so the image is valid again when the
    // fixture destroys it.
    const WORD bitCount = header->biBitCount;
    header->biBitCount = 7;
    const BOOL saved = image.SaveUndo(0, TRUE, RECT{});
    header->biBitCount = bitCount;
    GlobalUnlock(image.GetHandle());

    EXPECT_FALSE(saved);
    EXPECT_FALSE(doc.CanUndo());
    // A failed snapshot must leave no trace: neither a step to undo nor a counted change.
    EXPECT_EQ(doc.GetChangeCount(), 0);
}

TEST_F(ImageUndo, FailedOperationLeavesNoRedo)
{
    ASSERT_TRUE(image.SaveUndo(0, TRUE, RECT{}));
    Scribble();
    // Unlike UndoLast with the arguments used above, this takes the step back without offering a
    // redo, as fits an operation that failed halfway.
    image.UndoLastStep();
    EXPECT_EQ(Contents(image), original);
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_FALSE(doc.CanRedo());
}

TEST_F(ImageUndo, InvalidateRectQueuesTheCanvasAreaAndTellsThePalettes)
{
    RecordingWindow view("view");
    doc.AddView(&view);
    image.SetOffset(5, 7);
    // Called before the log is cleared, so anything it reports is not among the messages checked
    // below.
    doc.InvalidateChannelThumbnails();
    MessageLog().clear();

    image.InvalidateRect(1, 2, 3, 4);
    ASSERT_FALSE(MessageLog().empty());
    EXPECT_EQ(LogSummary()[0], "view:hint3");
    // The arguments are x, y, width and height in the image, and the offset (5, 7) moves them onto
    // the canvas: 1 + 5 = 6 and 2 + 7 = 9, then 6 + 3 = 9 and 9 + 4 = 13.
    const RECT queued = MessageLog()[0].hintRect;
    EXPECT_EQ(queued.left, 6);
    EXPECT_EQ(queued.top, 9);
    EXPECT_EQ(queued.right, 9);
    EXPECT_EQ(queued.bottom, 13);
    EXPECT_EQ(LogSummary()[1], "view:hint4");
    EXPECT_EQ(LogSummary()[2], "channels:changed");
    EXPECT_FALSE(image.m_bPreviewCacheValid);
}

TEST(ImageSelectionBounds, TableOfCases)
{
    struct Case {
        const char* name;
        RECT selected; // empty: nothing selected
        int offsetX, offsetY;
        BOOL expectedResult;
        RECT expected;
    };
    // In the first row the 25 x 25 layer lies at (20, 5). Less that offset, the selection runs
    // from -10 to 30 across and from 5 to 35 down, and is clamped to 0 to 25 and 5 to 25.
    const Case cases[] = {
        {"layer offset clamps", {10, 10, 50, 40}, 20, 5, TRUE, {0, 5, 25, 25}},
        {"inside the layer", {2, 3, 6, 7}, 0, 0, TRUE, {2, 3, 6, 7}},
        {"empty selection is none", {}, 0, 0, FALSE, {0, 0, 25, 25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CImageDoc doc;
        doc.SetSelection(CChannel::NewSelection(60, 60, &doc));
        CDibImage* mask = doc.GetSelection()->GetImage();
        for (int y = c.selected.top; y < c.selected.bottom; ++y)
            for (int x = c.selected.left; x < c.selected.right; ++x)
                mask->SetPixel(x, y, 255);
        // The pixels were set directly in the mask, so the channel has to be told to work out its
        // bounds again.
        doc.GetSelection()->InvalidateBounds();
        CDibImage layer;
        ASSERT_TRUE(layer.CreateDIB(25, 25, 24));
        layer.SetOffset(c.offsetX, c.offsetY);
        RECT got;
        // With nothing selected the result is FALSE, yet the bounds are still filled in with the
        // whole layer.
        EXPECT_EQ(layer.GetSelectionBounds(&doc, &got.left, &got.top, &got.right, &got.bottom),
                  c.expectedResult);
        EXPECT_EQ(got.left, c.expected.left);
        EXPECT_EQ(got.top, c.expected.top);
        EXPECT_EQ(got.right, c.expected.right);
        EXPECT_EQ(got.bottom, c.expected.bottom);
    }
}

TEST(ImageSelectionBounds, TheSelectionMaskItselfGetsItsWholeArea)
{
    CImageDoc doc;
    doc.SetSelection(CChannel::NewSelection(8, 6, &doc));
    CDibImage* mask = doc.GetSelection()->GetImage();
    mask->SetPixel(2, 2, 255);
    doc.GetSelection()->InvalidateBounds();
    RECT got;
    // The selected pixel at (2, 2) does not narrow the result: for the mask itself the call
    // returns FALSE and the full 8 x 6 area.
    EXPECT_FALSE(mask->GetSelectionBounds(&doc, &got.left, &got.top, &got.right, &got.bottom));
    EXPECT_EQ(got.right, 8);
    EXPECT_EQ(got.bottom, 6);
}

} // namespace

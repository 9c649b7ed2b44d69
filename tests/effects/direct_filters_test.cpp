/*
 * Runs six filter commands through a real document and compares the result with each filter's
 * kernel applied by hand to a copy of the same pixels. The parameterized tests look the table row
 * up by command id, take their expected pixels before the command changes the picture, then check
 * pixels, undo names, the stored last filter and view messages. The plain tests below them cover
 * single cases: a flat picture, an edited mask, a failing kernel with undo on and off, and a text
 * layer.
 */
#include "effects/direct_filters.h"

#include <gtest/gtest.h>

#include "document/CommandLock.h"
#include "document/Sprite.h"
#include "document/ViewMessages.h"
#include "effect_doc.h"
#include "document/last_filter.h"
#include "image/DibImage.h"
#include "platform/string_table.h"
#include "res/command_ids.h"

namespace {

constexpr int W = 9, H = 7;

const DirectFilter& Filter(UINT id)
{
    for (const DirectFilter& f : DirectFilters())
        if (f.id == id)
            return f;
    // An id without a row throws, which fails the test at once instead of letting it go on with
    // another filter's kernel.
    throw std::logic_error("no such filter");
}

// The filter's kernel run by hand on a copy of `rect` of the picture.
std::unique_ptr<CDibImage> Expected(const AdjustDocument& d, const DirectFilter& f, RECT rect)
{
    // The copy holds only `rect`, so the kernel treats the edge of the rectangle as the edge of
    // the picture. Its pixel (0, 0) is the picture's (rect.left, rect.top). Call this before the
    // command runs, because the kernel needs the unfiltered pixels.
    auto copy = std::make_unique<CDibImage>();
    d.image->CopyRect(copy.get(), &rect, FALSE);
    f.kernel(*copy, nullptr);
    return copy;
}

Rgba At(const CDibImage& image, int x, int y)
{
    COLORREF c = 0;
    image.GetPixelRGB(x, y, &c);
    // An image without an alpha plane counts as opaque, so both sides of a comparison have four
    // comparable values.
    return {GetRValue(c), GetGValue(c), GetBValue(c),
            image.HasAlpha() ? image.GetAlpha(x, y) : 255};
}

class DirectFilterTest : public ::testing::TestWithParam<UINT> {
protected:
    // GoogleTest builds a new fixture for every test and parameter, so no selection, undo step or
    // pixel carries over from one filter to the next.
    AdjustDocument d{W, H, varied_pixel, true};
};

TEST_P(DirectFilterTest, WithoutSelectionTheWholeLayerChangesInOneStep)
{
    const DirectFilter& f = Filter(GetParam());
    const auto before = Pixels(d);
    const auto expected = Expected(d, f, RECT{0, 0, W, H});

    d.doc.ExecuteCommand(f.id);

    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            ASSERT_EQ(d.At(x, y), At(*expected, x, y)) << x << "," << y;
    // Comparing with a one-element list checks the name and also that the command left exactly one
    // step.
    EXPECT_EQ(UndoNames(d.doc), std::vector<std::string>{LoadResString(f.undoNameId)});
    d.doc.OnEditUndo();
    EXPECT_EQ(Pixels(d), before);
}

TEST_P(DirectFilterTest, WithSelectionOnlySelectedPixelsChange)
{
    const DirectFilter& f = Filter(GetParam());
    // Right and bottom are exclusive: columns 2 to 6 and rows 1 to 4 are selected, 5 x 4 pixels.
    const RECT rect{2, 1, 7, 5};
    d.Select(rect.left, rect.top, rect.right, rect.bottom, 255);
    const auto before = Pixels(d);
    const auto expected = Expected(d, f, rect);

    d.doc.ExecuteCommand(f.id);

    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const bool inside =
                x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
            // Inside, coordinates shift by the corner: picture pixel (3, 2) is compared with (1,
            // 1) of the copy. Outside, the old value is looked up row by row: (8, 6) is at 6 * 9 +
            // 8 = 62, the last entry.
            const Rgba want =
                inside ? At(*expected, x - rect.left, y - rect.top) : before[y * W + x];
            ASSERT_EQ(d.At(x, y), want) << x << "," << y;
        }
    EXPECT_EQ(UndoNames(d.doc), std::vector<std::string>{LoadResString(f.undoNameId)});
    d.doc.OnEditUndo();
    EXPECT_EQ(Pixels(d), before);
}

TEST_P(DirectFilterTest, StoresItselfAsLastFilterOnlyWhenItsRowSaysSo)
{
    const DirectFilter& f = Filter(GetParam());
    // The 1 is a marker: it must still be there afterwards if the row does not ask to be stored.
    g_nLastFilterCommand = 1;
    d.doc.ExecuteCommand(f.id);
    EXPECT_EQ(g_nLastFilterCommand, f.storesLast ? f.id : 1u);
}

// The instantiation also covers the preview-copy test defined further down, since GoogleTest
// applies it to the whole suite wherever its tests stand.
INSTANTIATE_TEST_SUITE_P(All, DirectFilterTest,
                         ::testing::Values(ID_FILTER_FIND_EDGES, ID_FILTER_BLUR,
                                           ID_FILTER_DESPECKLE, ID_FILTER_HORIZONTAL_EDGES,
                                           ID_FILTER_VERTICAL_EDGES, ID_FILTER_MEAN));

// Counts the recomposite requests a view is sent.
class CountingView : public MessageTarget {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM) override
    {
        if (message == WM_VIEW_UPDATE && wParam == HINT_QUEUE_RECOMPOSITE_RECT)
            ++recomposites;
        return 0;
    }
    int recomposites = 0;
};

TEST_P(DirectFilterTest, OnAPreviewCopyOnlyTheEdgeAndMeanFiltersAnnounceTheChange)
{
    const DirectFilter& f = Filter(GetParam());
    CountingView view;
    d.doc.AddView(&view);
    d.doc.SetPreviewCopy(TRUE);
    const auto before = Pixels(d);
    d.doc.ExecuteCommand(f.id);
    // Proves that the filter ran, so a count of zero below means it kept quiet and not that
    // nothing happened.
    EXPECT_NE(Pixels(d), before);
    EXPECT_EQ(view.recomposites > 0, f.invalidateOnPreviewCopy);
    // The view is a local that dies before the fixture's document, so it has to be taken out
    // first.
    d.doc.RemoveView(&view);
}

TEST(DirectFilters, FindEdgesGivesDarkEdgesOnALightGround)
{
    // A flat picture has no edges at all: everything becomes white.
    AdjustDocument d{5, 5, [](int, int) { return Rgba{90, 140, 30, 255}; }, false};
    d.doc.ExecuteCommand(ID_FILTER_FIND_EDGES);
    EXPECT_EQ(d.At(2, 2), (Rgba{255, 255, 255, 255}));
}

TEST(DirectFilters, FindEdgesWorksOnTheLayerEvenWhileItsMaskIsEdited)
{
    AdjustDocument d{W, H, varied_pixel, false};
    d.layer->AttachMask(d.layer->CreateMaskChannel(MASK_FILL_REVEAL_ALL, FALSE));
    // Guards the setup: if attaching the mask did not start editing it, the test would only repeat
    // the ordinary case.
    ASSERT_TRUE(d.layer->IsMaskEdited());
    const auto before = Pixels(d);
    RunDirectFilter(d.doc, Filter(ID_FILTER_FIND_EDGES));
    EXPECT_NE(Pixels(d), before);
}

TEST(DirectFilters, AFailingKernelLeavesTheHistoryAsItWas)
{
    // Kernels refuse a 32-bit image; the snapshot goes again and the failure text shows.
    ScopedPrompter prompter;
    AdjustDocument d{W, H, varied_pixel, false};
    d.image->CreateDIB(W, H, 32);
    // Gives the history a step to lose. A snapshot left behind would add a name to the list, and
    // one step too many taken back would remove "Paint".
    d.doc.RecordUndoStep("Paint", nullptr, 0, 1, 0, TRUE, nullptr, nullptr);

    EXPECT_EQ(RunDirectFilter(d.doc, Filter(ID_FILTER_BLUR)), 0);

    EXPECT_EQ(UndoNames(d.doc), std::vector<std::string>{"Paint"});
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"Failed to blur"});
}

TEST(DirectFilters, AFailureWithUndoOffTakesNoOtherStepBack)
{
    // With undo off the filter records nothing, so the newest step is someone else's.
    ScopedPrompter prompter;
    AdjustDocument d{W, H, varied_pixel, false};
    // Recorded while undo is still on, so that the list has an entry when the filter fails.
    d.doc.RecordUndoStep("Paint", nullptr, 0, 1, 0, TRUE, nullptr, nullptr);
    d.image->CreateDIB(W, H, 32);
    d.doc.DisableUndo();
    EXPECT_EQ(RunDirectFilter(d.doc, Filter(ID_FILTER_MEAN)), 0);
    EXPECT_EQ(UndoNames(d.doc), std::vector<std::string>{"Paint"});
}

TEST(DirectFilters, AnActiveTextLayerIsConvertedFirst)
{
    AdjustDocument d{W, H, varied_pixel, false};
    CSprite* text = new CSprite;
    CDibImage* rendered = new CDibImage;
    rendered->CreateDIB(W, H, 24);
    rendered->CreateAlpha(255);
    text->SetTextImage(rendered);
    text->SetKind(LAYER_KIND_TEXT);
    text->SetText("Title");
    d.doc.AddLayer(text, -1, FALSE, FALSE);

    d.doc.ExecuteCommand(ID_FILTER_BLUR);

    // The old pointer is only compared by address and not read after the command.
    EXPECT_NE(d.doc.GetActiveLayer(), text);
    EXPECT_EQ(d.doc.GetActiveLayer()->GetKind(), LAYER_KIND_IMAGE);
    // The conversion's group, then the filter's own step.
    const auto names = UndoNames(d.doc);
    // Must stop the test here when there are too few names, because size() - 2 is unsigned and
    // would wrap. With three names, indexes 0 and 1 belong to the conversion and 2 is the filter.
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names.front(), "Add Text Image");
    EXPECT_EQ(names[names.size() - 2], "Add Text Image");
    EXPECT_EQ(names.back(), "Blur");
}

} // namespace

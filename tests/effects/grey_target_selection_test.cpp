// Filters and adjustments on a layer mask or an alpha channel being edited, inside a selection:
// the selected part changes, weighted by the selection as on a colour layer, nothing outside
// it, as one named step that Undo takes back and Redo gives again.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "document/Channel.h"
#include "effect_doc.h"
#include "effects/command_executor.h"
#include "res/command_ids.h"
#include "settings_test_support.h"

// Named: the tests are compiled in batches with other files.
namespace grey_target_selection {

constexpr int kW = 28, kH = 22;
// Selected whole over x 8..19, y 6..15, but for its first two columns, selected by half.
constexpr RECT kSelected{8, 6, 20, 16};
constexpr int kHalfColumns = 2;

enum class Edited { Mask, Channel };

bool Inside(int x, int y)
{
    return x >= kSelected.left && x < kSelected.right && y >= kSelected.top &&
           y < kSelected.bottom;
}

BYTE SelectionAt(int x, int y)
{
    if (!Inside(x, y))
        return 0;
    return x < kSelected.left + kHalfColumns ? 128 : 255;
}

// Greys with no even run and room on both sides, so that every filter, and a stretch of the
// levels, has something to change.
BYTE GreyAt(int x, int y)
{
    return static_cast<BYTE>(50 + (37 * x * x + 91 * y * y + 13 * x * y) % 150);
}

// A colour photo whose layer mask, or an alpha channel, is being edited and holds varied
// greys; a rectangle is selected, its left columns by half.
struct GreyTargetDocument {
    explicit GreyTargetDocument(Edited edited) : photo(kW, kH, varied_pixel, false)
    {
        if (edited == Edited::Mask) {
            photo.layer->AttachMask(photo.layer->CreateMaskChannel(MASK_FILL_REVEAL_ALL, FALSE));
            target = photo.layer->GetLayerMask()->GetImage();
        } else {
            CChannel* channel = CChannel::NewChannel(kW, kH, "Alpha 1", 50, nullptr, &photo.doc);
            photo.doc.AddChannel(channel);
            photo.doc.SetEditedChannelMember(channel);
            target = channel->GetImage();
        }
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                target->SetPixel(x, y, GreyAt(x, y));
        photo.Select(kSelected.left, kSelected.top, kSelected.right, kSelected.bottom, 255);
        photo.Select(kSelected.left, kSelected.top, kSelected.left + kHalfColumns,
                     kSelected.bottom, 128);
    }

    std::vector<BYTE> Bytes() const
    {
        std::vector<BYTE> bytes;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                bytes.push_back(static_cast<BYTE>(target->GetPixelValue(x, y)));
        return bytes;
    }

    AdjustDocument photo;
    CDibImage* target = nullptr;
};

struct Row {
    UINT id;
    const char* step;
};

// The commands that work on a copy of the selected rectangle and write it back through the
// selection.
constexpr Row kRows[] = {
    {ID_ADJUST_INVERT, "Invert"},
    {ID_ADJUST_AUTO_CONTRAST, "Auto Contrast"},
    {ID_ADJUST_EQUALIZE, "Equalize"},
    {ID_FILTER_GAUSSIAN_BLUR, "Gaussian Blur"},
    {ID_FILTER_SELECTIVE_BLUR, "Selective Blur"},
    {ID_FILTER_SHARPEN, "Sharpen"},
    {ID_FILTER_UNSHARP_MASK, "Unsharp Mask"},
    {ID_FILTER_ADD_NOISE, "Add Noise"},
    {ID_FILTER_DESPECKLE, "Despeckle"},
    {ID_FILTER_WAVE, "Wave"},
    {ID_FILTER_TWIRL, "Twirl"},
    {ID_FILTER_PINCH, "Pinch"},
    {ID_FILTER_SPREAD, "Spread"},
    {ID_EFFECT_SPHERIZE, "Spherize"},
    {ID_EFFECT_GLASS, "Glass Effect"},
    {ID_FILTER_BUMP_MAP, "Bump Map"},
    {ID_FILTER_SOLARIZE, "Solarize"},
};

class GreyTargetSelection : public FreshProfileTest {};

TEST_F(GreyTargetSelection, EachCommandChangesTheSelectedPartAsOneStep)
{
    for (const Row& row : kRows)
        for (const Edited edited : {Edited::Mask, Edited::Channel}) {
            SCOPED_TRACE(testing::Message()
                         << row.step << (edited == Edited::Mask ? " on a mask" : " on a channel"));
            GreyTargetDocument d(edited);
            CImageDoc& doc = d.photo.doc;
            const std::vector<BYTE> before = d.Bytes();
            const std::size_t steps = doc.GetUndoArray().size();

            ScopedPrompter prompter;
            EXPECT_EQ(RunCommandOnDocument(doc, row.id, nullptr, nullptr), 1);
            EXPECT_TRUE(prompter.Texts().empty());
            const std::vector<BYTE> after = d.Bytes();
            int changedInside = 0;
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    const int at = y * kW + x;
                    if (!Inside(x, y))
                        EXPECT_EQ(after[at], before[at]) << "outside at " << x << "," << y;
                    changedInside += Inside(x, y) && after[at] != before[at];
                }
            EXPECT_GT(changedInside, 0);
            EXPECT_EQ(doc.GetUndoArray().size(), steps + 1);
            EXPECT_EQ(doc.GetUndoName(), row.step);

            doc.UndoLast(TRUE, TRUE, nullptr);
            EXPECT_EQ(d.Bytes(), before);
            doc.RedoLast();
            EXPECT_EQ(d.Bytes(), after);
        }
}

// A point operation shows the weighting exactly: Invert gives 255 - v where the selection is
// whole, halfway to it where it is half, and v outside.
TEST_F(GreyTargetSelection, InvertIsWeightedByTheSelection)
{
    for (const Edited edited : {Edited::Mask, Edited::Channel}) {
        SCOPED_TRACE(edited == Edited::Mask ? "on a mask" : "on a channel");
        GreyTargetDocument d(edited);
        ASSERT_EQ(RunCommandOnDocument(d.photo.doc, ID_ADJUST_INVERT, nullptr, nullptr), 1);
        const std::vector<BYTE> after = d.Bytes();
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const int v = GreyAt(x, y), weight = SelectionAt(x, y);
                const int expected = (v * (255 - weight) + (255 - v) * weight + 127) / 255;
                EXPECT_LE(std::abs(after[y * kW + x] - expected), weight == 128 ? 1 : 0)
                    << x << "," << y;
            }
    }
}

// The grey pixels floated off a mask or a channel are what is edited while they float: a
// filter inside a selection changes them there, and Undo gives them back floating.
TEST_F(GreyTargetSelection, APieceFloatedOffAMaskOrAChannelChangesInsideTheSelection)
{
    for (const Edited edited : {Edited::Mask, Edited::Channel}) {
        SCOPED_TRACE(edited == Edited::Mask ? "off a mask" : "off a channel");
        GreyTargetDocument d(edited);
        CImageDoc& doc = d.photo.doc;
        CSprite* piece = doc.FloatSelection(d.target, 0, 0, TRUE);
        ASSERT_NE(piece, nullptr);
        CDibImage* pixels = piece->GetImage();
        const int w = pixels->GetWidth(), h = pixels->GetHeight();
        const auto bytes = [&] {
            std::vector<long> values;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    values.push_back(pixels->GetPixelValue(x, y));
            return values;
        };
        const std::vector<long> before = bytes();
        // The right half of the piece selected.
        doc.GetSelection()->Clear(FALSE);
        d.photo.Select(kSelected.left + w / 2, kSelected.top, kSelected.right, kSelected.bottom,
                       255);

        ASSERT_EQ(RunCommandOnDocument(doc, ID_ADJUST_INVERT, nullptr, nullptr), 1);
        const std::vector<long> after = bytes();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const long v = before[y * w + x];
                EXPECT_EQ(after[y * w + x], x >= w / 2 ? 255 - v : v) << x << "," << y;
            }
        EXPECT_EQ(doc.GetUndoName(), "Invert");
        doc.UndoLast(TRUE, TRUE, nullptr);
        EXPECT_EQ(doc.GetFloatingLayer(), piece);
        EXPECT_EQ(bytes(), before);
        doc.RedoLast();
        EXPECT_EQ(bytes(), after);
    }
}

} // namespace grey_target_selection

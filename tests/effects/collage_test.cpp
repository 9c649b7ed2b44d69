#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/settings/profile.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "effect_doc.h"
#include "image/DibImage.h"
#include "platform/progress.h"
#include "settings_test_support.h"

namespace {

// The colour of the i-th layer from the top.
COLORREF LayerColour(int i)
{
    return RGB(10 + i * 20, 200 - i * 15, 5 * i);
}

constexpr COLORREF kFrame = RGB(49, 49, 49);

class Collage : public FreshProfileTest {
protected:
    // Layers of one colour each, the first given on top.
    void AddLayers(const std::vector<std::pair<int, int>>& sizes)
    {
        doc.SetCanvasSize(50, 50);
        for (int i = static_cast<int>(sizes.size()) - 1; i >= 0; --i) {
            auto* image = new CDibImage;
            image->CreateDIB(sizes[i].first, sizes[i].second, 24);
            const COLORREF c = LayerColour(i);
            image->FillRGB(GetRValue(c), GetGValue(c), GetBValue(c));
            auto* layer = new CSprite;
            layer->SetLayerImage(image);
            layer->AttachImageAtView(nullptr, nullptr);
            doc.AddLayer(layer, -1, FALSE, FALSE);
        }
    }
    void AddSquares(int count, int side)
    {
        AddLayers(std::vector<std::pair<int, int>>(count, {side, side}));
    }
    static void Layout(int columns, int rows, int cell, int frame, int featured, int align)
    {
        WriteProfileInt("collage", "column", columns);
        WriteProfileInt("collage", "row", rows);
        WriteProfileInt("collage", "dimension", cell);
        WriteProfileInt("collage", "frame", frame);
        WriteProfileInt("collage", "center", featured);
        WriteProfileInt("collage", "align", align);
    }
    static COLORREF At(const CDibImage& image, int x, int y)
    {
        COLORREF c = 0;
        image.GetPixelRGB(x, y, &c);
        return c;
    }

    CImageDoc doc;
    ScopedPrompter prompter;
};

TEST_F(Collage, DefaultsPutTheFeaturedPhotoFirstInsideTheFrame)
{
    AddSquares(9, 400);
    CProgressCtrl progress;
    std::unique_ptr<CDibImage> collage(doc.MakeCollage(nullptr, &progress));
    ASSERT_NE(collage, nullptr);
    EXPECT_EQ(collage->GetWidth(), 1280);
    EXPECT_EQ(collage->GetHeight(), 480);
    EXPECT_EQ(collage->GetBitCount(), 24);
    EXPECT_EQ(At(*collage, 39, 39), kFrame);
    EXPECT_EQ(At(*collage, 40, 40), LayerColour(0));
    EXPECT_EQ(At(*collage, 439, 439), LayerColour(0));
    EXPECT_EQ(At(*collage, 440, 40), LayerColour(1));
    EXPECT_EQ(At(*collage, 1239, 40), LayerColour(4));
    EXPECT_EQ(At(*collage, 440, 240), LayerColour(5));
    EXPECT_EQ(At(*collage, 1240, 440), kFrame);
    EXPECT_EQ(progress.GetUpper(), 9);
    EXPECT_EQ(progress.GetPos(), 0);
    EXPECT_TRUE(UndoNames(doc).empty());
    EXPECT_TRUE(prompter.Texts().empty());
}

TEST_F(Collage, TheFeaturedPhotoFollowsTheAlignment)
{
    // Four columns of 20 by two rows, frame 4: the featured photo is 40 wide. Each row says
    // which layer the column starting at that x shows.
    struct Row {
        int columns, rows, align;
        std::vector<std::pair<int, int>> xyLayer; // points inside cells
        std::vector<int> layers;                  // the layer each point shows
    };
    const Row rows[] = {
        {4, 2, 0, {{4, 4}, {44, 4}, {64, 4}, {104, 24}}, {0, 1, 2, 8}},
        {4, 2, 1, {{4, 4}, {24, 4}, {44, 4}, {84, 4}, {104, 24}}, {1, 2, 0, 3, 8}},
        {4, 2, 2, {{4, 4}, {64, 24}, {84, 4}}, {1, 8, 0}},
        // Portrait: two columns by four rows, the featured photo 40 high above the grid,
        // in the middle of it or below it.
        {2, 4, 0, {{4, 4}, {4, 44}, {24, 104}}, {0, 1, 8}},
        {2, 4, 1, {{4, 4}, {4, 24}, {4, 44}, {4, 84}, {24, 104}}, {1, 3, 0, 5, 8}},
        {2, 4, 2, {{4, 4}, {24, 64}, {4, 84}}, {1, 8, 0}},
    };
    // Large enough to cover the featured photo's cell too.
    AddSquares(9, 40);
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.columns << " x " << row.rows << " align "
                                        << row.align);
        Layout(row.columns, row.rows, 20, 4, 1, row.align);
        std::unique_ptr<CDibImage> collage(doc.MakeCollage(nullptr, nullptr));
        ASSERT_NE(collage, nullptr);
        for (size_t i = 0; i < row.layers.size(); ++i) {
            const auto [x, y] = row.xyLayer[i];
            EXPECT_EQ(At(*collage, x, y), LayerColour(row.layers[i])) << x << "," << y;
        }
    }
}

TEST_F(Collage, PicturesCoverTheirCellWithoutBeingEnlarged)
{
    // One row of two 200-pixel cells without frame or featured photo.
    Layout(2, 1, 200, 0, 0, 0);
    struct Row {
        int w, h;
        RECT filled; // the part of the first cell the picture fills
    };
    const Row rows[] = {
        {100, 50, {50, 75, 150, 125}}, // centred, kept small
        {400, 200, {0, 0, 200, 200}},  // its middle used at its own size
        {800, 600, {0, 0, 200, 200}},  // shrunk to 267 x 200, then cropped
        {50, 300, {0, 0, 200, 200}},   // larger one way: scaled to 200 x 1200 to cover it
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.w << " x " << row.h);
        doc.DeleteContents();
        AddLayers({{row.w, row.h}, {10, 10}});
        std::unique_ptr<CDibImage> collage(doc.MakeCollage(nullptr, nullptr));
        ASSERT_NE(collage, nullptr);
        EXPECT_EQ(collage->GetWidth(), 400);
        const RECT& r = row.filled;
        EXPECT_EQ(At(*collage, r.left, r.top), LayerColour(0));
        EXPECT_EQ(At(*collage, r.right - 1, r.bottom - 1), LayerColour(0));
        if (r.left > 0) {
            EXPECT_EQ(At(*collage, r.left - 1, r.top), kFrame);
        }
        if (r.top > 0) {
            EXPECT_EQ(At(*collage, r.left, r.top - 1), kFrame);
        }
    }
}

TEST_F(Collage, TheMiddleOfAWidePictureIsUsed)
{
    Layout(2, 1, 2, 0, 0, 0);
    AddLayers({{4, 2}, {2, 2}});
    CDibImage* wide = doc.GetLayerList().GetTop()->GetImage();
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y)
            wide->SetPixelRGB(x, y, RGB(x * 50, 0, 0));
    std::unique_ptr<CDibImage> collage(doc.MakeCollage(nullptr, nullptr));
    ASSERT_NE(collage, nullptr);
    EXPECT_EQ(At(*collage, 0, 0), RGB(50, 0, 0));
    EXPECT_EQ(At(*collage, 1, 1), RGB(100, 0, 0));
}

TEST_F(Collage, TooFewLayersOrImpossibleSizesFailWithTheMessage)
{
    AddSquares(3, 20);
    struct Row {
        const char* name;
        int columns, rows, cell;
    };
    const Row rows[] = {
        {"a cell without a layer", 2, 2, 20},
        {"zero cell size", 1, 1, 0},
        {"no columns", 0, 1, 20},
        {"beyond the largest image", 256, 256, 4096},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Layout(row.columns, row.rows, row.cell, 4, 0, 0);
        CProgressCtrl progress;
        EXPECT_EQ(doc.MakeCollage(nullptr, &progress), nullptr);
        EXPECT_EQ(progress.GetPos(), 0);
    }
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>(4, "Failed to make collage"));
}

} // namespace

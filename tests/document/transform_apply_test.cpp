/*
 * Runs whole-layer transforms on a real document and checks what they leave behind: pixels, alpha,
 * offsets, the mask, paths, undo steps and the selection. Each test first calls AddLayer, which
 * fills the fixture's doc and layer; AddMask needs that layer to exist. Most tests then hand the
 * layer's image and a matrix built from the identity to transform_layer_image, while the
 * perspective tests pass four corner points and one test drives the content_scale calls itself.
 * After a transform the layer is asked for its image again before its pixels are read.
 */
#include "document/transform/transform_apply.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/PathRecord.h"
#include "document/Sprite.h"
#include "document/transform/content_scale.h"
#include "document/transform/transform_geometry.h"
#include "document/transform/transform_resample.h"
#include "image/DibImage.h"
#include "pixel/matrix3.h"
#include "platform/message_box.h"
#include "res/transform_strings.h"
#include "test_support_transform.h"

namespace {

constexpr UINT kUndoName = 1026; // "Scale"

// The scaling is about the canvas origin and not the layer's corner, so it moves a layer too: a
// left edge at 2 scaled by 0.75 lands at 1.5.
Matrix3 Scaling(double sx, double sy)
{
    Matrix3 m = kMatrix3Identity;
    matrix3_scale(&m, sx, sy);
    return m;
}

Matrix3 Translation(double dx, double dy)
{
    Matrix3 m = kMatrix3Identity;
    matrix3_translate(&m, dx, dy);
    return m;
}

// Flat grey with a 4-pixel stripe of alternating bright values at columns 18 to 21; the
// stripe's alpha is 128 when the image has a plane.
Rgba StripeOnGrey(int x, int)
{
    if (x >= 18 && x < 22) {
        // Even columns get 250 and odd ones 200, so the stripe has contrast from column to column
        // and the grey around it has none. Images of 6 to 10 columns end before column 18 and come
        // out as plain opaque grey.
        const int v = x % 2 ? 200 : 250;
        return {v, v, v, 128};
    }
    return {100, 100, 100, 255};
}

// The head of the list is the anchor at (1.5, 2.0), which FirstPoint reads back. Whoever asks for
// the path has to free it with path_free.
PathRecord* NewPath(bool locked)
{
    auto* path = new PathRecord;
    path->points = new PathPointList;
    path->points->AddTail(path_point_new(PATH_POINT_ANCHOR, 1.5, 2.0));
    path->points->AddTail(path_point_new(PATH_POINT_CONTROL, 4.0, 3.0));
    path->locked = locked;
    return path;
}

PathPoint FirstPoint(const PathRecord* path) { return *path->points->GetHead(); }

// A 40 x 40 document with one image layer at (2, 3).
class TransformApplyTest : public ::testing::Test {
protected:
    // The colour is a plain function pointer, so a lambda passed here must capture nothing. A
    // second call makes a new layer and overwrites the pointer, so a test that loops has to remove
    // the old layer first.
    void AddLayer(int width, int height, bool alpha, Rgba (*colour)(int, int))
    {
        doc.SetCanvasSize(40, 40);
        doc.SetSelection(CChannel::NewSelection(40, 40, &doc));
        layer = new CSprite;
        // The unique_ptr gives the image up here, leaving the layer with the raw pointer.
        layer->m_pImage = MakeColourImage(width, height, alpha, colour).release();
        layer->AttachImageAtView(nullptr, nullptr);
        layer->SetImageOffset(2, 3);
        layer->SetName("Layer");
        doc.AddLayer(layer, -1, FALSE, FALSE);
    }

    void AddMask()
    {
        CChannel* mask = layer->CreateMaskChannel(MASK_FILL_REVEAL_ALL, FALSE);
        // A failed ASSERT returns from this helper only; the calling test would carry on.
        ASSERT_NE(layer->AttachMask(mask), nullptr);
    }

    CImageDoc doc;
    CSprite* layer = nullptr;
};

// The layer goes from (2, 3) by (3, 2) to (5, 5), and the mask has to land on the same spot.
// Moving either a second time would give (8, 7). The locked path follows, from (1.5, 2) to (4.5,
// 4), while the unlocked one stays where it was.
TEST_F(TransformApplyTest, MaskAndLockedPathsMoveWithTheLayerOnce)
{
    AddLayer(6, 4, true, StripeOnGrey);
    AddMask();
    doc.GetPathList().push_back(NewPath(true));
    doc.GetPathList().push_back(NewPath(false));
    const Matrix3 m = Translation(3, 2);

    ASSERT_TRUE(transform_layer_image(layer->GetImage(), &m, TRANSFORM_FORWARD, INTERP_BICUBIC, 3,
                                      BOUNDS_ENCLOSE, 4, kUndoName));
    int x, y;
    layer->GetImage()->GetOffset(x, y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 5);
    layer->GetLayerMask()->GetImage()->GetOffset(x, y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 5);
    EXPECT_EQ(layer->GetLayerMask()->GetImage()->GetWidth(), 6);
    const PathPoint moved = FirstPoint(doc.GetPathList()[0]);
    EXPECT_DOUBLE_EQ(moved.x, 4.5);
    EXPECT_DOUBLE_EQ(moved.y, 4.0);
    const PathPoint kept = FirstPoint(doc.GetPathList()[1]);
    EXPECT_DOUBLE_EQ(kept.x, 1.5);
    EXPECT_DOUBLE_EQ(kept.y, 2.0);
    for (PathRecord* path : doc.GetPathList())
        path_free(path);
    // The pointers in the list dangle once the paths are freed, so they are dropped before the
    // document is destroyed.
    doc.GetPathList().clear();
}

// The layer starts without an alpha plane and has one after the scaling. Pixel (3, 3) maps back to
// about (2.3, 2) within the 6 x 4 source, well inside it, so it must be fully opaque.
TEST_F(TransformApplyTest, InterpolatingGivesAnOpaquePlaneFirst)
{
    AddLayer(6, 4, false, StripeOnGrey);
    const Matrix3 m = Scaling(1.5, 1.5);
    ASSERT_TRUE(transform_layer_image(layer->GetImage(), &m, TRANSFORM_FORWARD, INTERP_BILINEAR,
                                      3, BOUNDS_ENCLOSE, 5, kUndoName));
    CDibImage* image = layer->GetImage();
    ASSERT_TRUE(image->HasAlpha());
    EXPECT_EQ(PixelAt(*image, 3, 3)[3], 255);
}

TEST_F(TransformApplyTest, PerspectiveOntoItsOwnCornersIsExact)
{
    AddLayer(7, 5, true, StripeOnGrey);
    const auto pixels = AllPixels(*layer->GetImage());
    // The corners go in as top left, top right, bottom left, bottom right. A 7 x 5 layer at (2, 3)
    // has them at (2, 3), (9, 3), (2, 8) and (9, 8), so the mapping is the identity.
    image_transform_perspective(&doc, layer->GetImage(), 2, 3, 9, 3, 2, 8, 9, 8, 0, 3, 0, 0);
    CDibImage* image = layer->GetImage();
    int x, y;
    image->GetOffset(x, y);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 3);
    EXPECT_EQ(AllPixels(*image), pixels);
}

TEST_F(TransformApplyTest, PerspectiveOntoATrapezoid)
{
    AddLayer(8, 8, true, [](int, int) { return Rgba{10, 20, 30, 255}; });
    // The top edge shrinks to half its width about the middle.
    image_transform_perspective(&doc, layer->GetImage(), 4, 3, 8, 3, 2, 11, 10, 11, 0, 3, 0, 0);
    CDibImage* image = layer->GetImage();
    int x, y;
    image->GetOffset(x, y);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 3);
    EXPECT_EQ(image->GetWidth(), 8);
    // This pixel's centre is at (2.5, 3.5) on the canvas. The slanted left edge, from (4, 3) to
    // (2, 11), is at x 3.875 on that row, so the centre lies outside the shape.
    EXPECT_EQ(PixelAt(*image, 0, 0)[3], 0);          // cut away at the top corner
    EXPECT_EQ(PixelAt(*image, 4, 4), (Rgba{10, 20, 30, 255})); // the middle stays
}

// Going from 40 to 31 columns takes 9 away, and all 4 stripe columns must survive in every row, so
// the loss has to come out of the grey. Plain resampling by 0.75 would narrow the stripe to about
// 3 columns.
TEST_F(TransformApplyTest, ContentScaleKeepsAStripeAndCarriesAlpha)
{
    for (bool alpha : {false, true}) {
        SCOPED_TRACE(alpha ? "4 channels" : "3 channels");
        AddLayer(40, 12, alpha, StripeOnGrey);
        const Matrix3 m = Scaling(0.75, 1);
        ASSERT_TRUE(transform_layer_image(layer->GetImage(), &m, TRANSFORM_FORWARD, INTERP_BICUBIC,
                                          3, BOUNDS_ENCLOSE, TRANSFORM_TOOL_CONTENT_SCALE, kUndoName));
        CDibImage* image = layer->GetImage();
        ASSERT_EQ(image->GetWidth(), 31); // 1.5 to 31.5 on the canvas
        ASSERT_EQ(image->GetHeight(), 12);
        for (int y = 0; y < 12; ++y) {
            int bright = 0;
            for (int x = 0; x < 31; ++x) {
                const Rgba p = PixelAt(*image, x, y);
                // The threshold takes in both stripe values, 200 and 250, and leaves out the grey
                // of 100.
                if (p[0] >= 200) {
                    ++bright;
                    EXPECT_EQ(p[3], alpha ? 128 : 255);
                }
            }
            EXPECT_EQ(bright, 4) << y;
        }
        doc.RemoveLayer(layer, FALSE);
    }
}

TEST_F(TransformApplyTest, ContentScaleToTheSameSizeStillRunsItsGroup)
{
    AddLayer(10, 6, true, StripeOnGrey);
    const auto pixels = AllPixels(*layer->GetImage());
    const Matrix3 m = kMatrix3Identity;
    ASSERT_TRUE(transform_layer_image(layer->GetImage(), &m, TRANSFORM_FORWARD, INTERP_BICUBIC, 3,
                                      BOUNDS_ENCLOSE, TRANSFORM_TOOL_CONTENT_SCALE, kUndoName));
    // The undo steps are searched for the opening of a group under its own name, which differs
    // from the name passed in. The group has to be there although the identity matrix leaves every
    // pixel as it was.
    bool opened = false;
    for (const auto& step : doc.GetUndoArray())
        opened = opened || (step->IsGroupBegin() && step->m_strName == "Content-Aware Scale");
    EXPECT_TRUE(opened);
    EXPECT_EQ(AllPixels(*layer->GetImage()), pixels);
}

TEST_F(TransformApplyTest, ACarverFailureIsReportedAndChangesNothing)
{
    AddLayer(10, 6, true, StripeOnGrey);
    // The recorder takes the place of the real message box, so the text can be checked without a
    // dialog. The local shared_ptr keeps it readable after the prompter is reset.
    auto recorder = std::make_shared<RecordingPrompter>();
    SetMessagePrompter(recorder);
    CDibImage copy(*layer->GetImage(), TRUE);
    const auto pixels = AllPixels(copy);
    ASSERT_NE(content_scale_begin(&doc, &copy), nullptr);
    EXPECT_FALSE(content_scale_run(0, 6)); // the carver refuses a width of 0
    content_scale_end();
    SetMessagePrompter(nullptr);
    ASSERT_EQ(recorder->prompts.size(), 1u);
    EXPECT_EQ(recorder->prompts[0].text, kContentScaleNoMemory);
    EXPECT_EQ(AllPixels(copy), pixels);
}

TEST_F(TransformApplyTest, ARefusedContentScaleTakesItsSideStepsBack)
{
    AddLayer(10, 6, true, StripeOnGrey);
    AddMask();
    // A selection and a mask must both exist beforehand, or the checks that they came back would
    // have nothing to show.
    doc.GetSelection()->CombineRect(CHANNEL_OP_REPLACE, 3, 4, 5, 2);
    const auto pixels = AllPixels(*layer->GetImage());
    const std::size_t channels = doc.GetAlphaChannels().size();
    // Far past the image limit: the carving is refused after the selection and the mask went.
    const Matrix3 m = Scaling(1e8, 1);
    EXPECT_FALSE(transform_layer_image(layer->GetImage(), &m, TRANSFORM_FORWARD, INTERP_BICUBIC,
                                       3, BOUNDS_ENCLOSE, TRANSFORM_TOOL_CONTENT_SCALE, kUndoName));
    EXPECT_TRUE(doc.HasSelection());
    EXPECT_NE(layer->GetLayerMask(), nullptr);
    EXPECT_EQ(doc.GetAlphaChannels().size(), channels);
    EXPECT_EQ(AllPixels(*layer->GetImage()), pixels);
}

} // namespace

// The exact bytes of whole gradient fills, pinned by digests: shapes, ramp colours, paint
// modes and opacities over an opaque and a half-transparent layer, with one and several
// workers.

#include <cstdint>

#include <gtest/gtest.h>

#include "base/state/frame_globals.h"
#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/image_apply_region.h"
#include "pixel/layer_modes.h"
#include "pixel/pixel_region.h"
#include "pixel/temp_buffer.h"
#include "platform/parallel_for.h"
#include "tests/image/ops_test_images.h"
#include "tests/settings_test_support.h"
#include "tools/blend_fill.h"
#include "tools/gradients.h"

namespace {

// Fixes the inputs that the fills read from globals, the two colours and the current gradient, so
// that the digests depend on the arguments alone. The custom fills use gradient 48, which needs
// the gradient list to be loaded first.
class BlendFillDigest : public FreshProfileTest {
protected:
    void SetUp() override
    {
        FreshProfileTest::SetUp();
        m_fg = g_foregroundColor;
        m_bg = g_backgroundColor;
        g_foregroundColor = RGB(200, 100, 3);
        g_backgroundColor = RGB(7, 50, 250);
        gradients_load_all();
        current_gradient_index = 48;
    }
    void TearDown() override
    {
        // Shapeburst fills leave their depth map in a global, so it is freed here and does not
        // carry over into another test. The worker count goes back to 0 whatever count the loop
        // used last.
        blend_shapeburst_free();
        SetParallelWorkerCount(0);
        g_foregroundColor = m_fg;
        g_backgroundColor = m_bg;
        gradients_free_all();
        current_gradient_index = 0;
        FreshProfileTest::TearDown();
    }

    // One digest over fills of every ramp colour kind, paint mode, opacity and layer kind.
    std::uint64_t DigestOfShape(int shape)
    {
        std::uint64_t digest = 0;
        // The loops make 2 x 4 x 2 x 2 x 2 = 64 fills for a shape. Reverse is not a loop of its
        // own: it is on exactly when the layer has alpha.
        for (bool alpha : {false, true})
            for (int blendMode :
                 {BLEND_FG_BG_RGB, BLEND_FG_BG_HSV, BLEND_FG_TRANSPARENT, BLEND_CUSTOM})
                for (int paintMode : {int(LAYER_MODE_NORMAL), int(LAYER_MODE_MULTIPLY)})
                    for (double opacity : {100.0, 60.0})
                        for (int repeat : {BLEND_REPEAT_NONE, BLEND_REPEAT_TRIANGULAR}) {
                            // The document is declared before the image that points to it, so it
                            // is destroyed after the image. A new pair for each fill keeps the
                            // fills from stacking.
                            CImageDoc doc;
                            auto image = ops_test::make_noise_rgb(83, 57, alpha);
                            image->SetDocument(&doc);
                            // The line slants from (11.5, 7) to (60, 41.25), so a linear ramp
                            // changes along both rows and columns. Offset is 10, supersampling is
                            // off and no undo step is pushed.
                            blend_gradient_fill(image.get(), &doc, blendMode, paintMode, shape,
                                                opacity, 10, repeat, alpha ? 1 : 0, 0, 3, 0.2,
                                                11.5, 7, 60, 41.25, 0, nullptr);
                            // The multiplication binds before the xor, so the order of the fills
                            // counts: two swapped results give another digest. Overflow of the
                            // unsigned product wraps and is well defined.
                            digest = digest * 1099511628211ull ^ ops_test::digest_of(*image);
                        }
        return digest;
    }

    COLORREF m_fg = 0, m_bg = 0;
};

TEST_F(BlendFillDigest, WholeFillsKeepTheirBytes)
{
    const struct {
        int shape;
        std::uint64_t digest;
    } cases[] = {
        {BLEND_SHAPE_LINEAR, 0x74c650a65611b282ull},
        {BLEND_SHAPE_BILINEAR, 0x9edfdffbed25ad6eull},
        {BLEND_SHAPE_RADIAL, 0x4ea37f5351a1d95aull},
        {BLEND_SHAPE_CONICAL_ASYMMETRIC, 0x5f1ba5ecc45c471aull},
        {BLEND_SHAPE_SHAPEBURST_ANGULAR, 0x767c41f887c1449cull},
        {BLEND_SHAPE_SHAPEBURST_SPHERICAL, 0xd259b25522d7a616ull},
        {BLEND_SHAPE_SHAPEBURST_DIMPLED, 0x3dd48069200ad594ull},
    };
    // One stored digest per shape serves all three worker counts, so splitting the work
    // differently must not change a single byte.
    for (int workers : {1, 3, 0})
        for (const auto& c : cases) {
            SetParallelWorkerCount(workers);
            const std::uint64_t digest = DigestOfShape(c.shape);
            EXPECT_EQ(digest, c.digest) << "shape " << c.shape << ", workers " << workers;
        }
}

// A ramp along the rows is composited down the fill area a band at a time: the image must end
// as compositing the whole rendered area at once leaves it, a soft selection included.
TEST_F(BlendFillDigest, RampsAlongTheRowsEndAsTheWholeAreaComposited)
{
    constexpr int kWidth = 21, kHeight = 150; // more rows than a band
    for (bool alpha : {false, true})
        for (bool selected : {false, true})
            for (int paintMode : {int(LAYER_MODE_NORMAL), int(LAYER_MODE_MULTIPLY)})
                for (double opacity : {100.0, 60.0}) {
                    SCOPED_TRACE(testing::Message() << "alpha " << alpha << ", selected "
                                                    << selected << ", mode " << paintMode
                                                    << ", opacity " << opacity);
                    CImageDoc doc;
                    if (selected) {
                        doc.SetSelection(CChannel::NewSelection(kWidth, kHeight, &doc));
                        CDibImage* mask = doc.GetSelection()->GetImage();
                        // Gives selection values that vary from pixel to pixel: (3, 5) gets 111 +
                        // 55 = 166, and (18, 139) gets 2195 % 256 = 147.
                        for (int y = 5; y < 140; ++y)
                            for (int x = 3; x < 19; ++x)
                                mask->SetPixel(x, y, (x * 37 + y * 11) % 256);
                        // The mask was written pixel by pixel through its image, so the bounds
                        // have to be worked out again before the fill and GetSelectionBounds use
                        // them.
                        doc.GetSelection()->InvalidateBounds();
                    }
                    // Both images come from the same call with the same arguments and must start
                    // with equal bytes, or the final comparison would mean nothing.
                    auto filled = ops_test::make_noise_rgb(kWidth, kHeight, alpha);
                    auto expected = ops_test::make_noise_rgb(kWidth, kHeight, alpha);
                    filled->SetDocument(&doc);
                    expected->SetDocument(&doc);
                    // Both ends lie on y = 9, which makes the ramp run along the rows. Columns
                    // right of 17 lie beyond the end, where the triangular repeat folds the ramp
                    // back.
                    blend_gradient_fill(filled.get(), &doc, BLEND_CUSTOM, paintMode,
                                        BLEND_SHAPE_LINEAR, opacity, 10, BLEND_REPEAT_TRIANGULAR,
                                        0, 0, 3, 0.2, 2.5, 9, 17, 9, 0, nullptr);

                    int left = 0, top = 0, right = kWidth, bottom = kHeight;
                    expected->GetSelectionBounds(&doc, &left, &top, &right, &bottom);
                    const int w = right - left, h = bottom - top;
                    TempBufferPtr area =
                        make_temp_buffer_ptr(temp_buffer_new(w, h, 4, 0, 0, nullptr, false));
                    PixelRegion region;
                    pixel_region_attach_temp_buffer(&region, area.get(), 0, 0, w, h);
                    // The region starts at the corner of the selection bounds, so the line is
                    // shifted by the same amount. With the selection, left is 3 and the start x of
                    // 2.5 becomes -0.5.
                    ASSERT_TRUE(blend_fill_region(expected.get(), &doc, &region, w, h,
                                                  BLEND_CUSTOM, BLEND_SHAPE_LINEAR, 10,
                                                  BLEND_REPEAT_TRIANGULAR, 0, 0, 3, 0.2,
                                                  2.5 - left, 9 - top, 17 - left, 9 - top,
                                                  nullptr));
                    // Turns percent into a byte, rounded: 60 gives 153.5, cut to 153, and 100
                    // gives 255.5, cut to 255.
                    image_apply_region(expected.get(), &doc, &region, FALSE, 0,
                                       static_cast<int>(opacity * 255 / 100 + 0.5), paintMode,
                                       left, top, nullptr, 0);
                    EXPECT_EQ(ops_test::digest_of(*filled), ops_test::digest_of(*expected));
                }
}

} // namespace

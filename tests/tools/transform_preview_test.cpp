#include "tools/transform/transform_preview.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <array>
#include <cmath>
#include <memory>

#include "canvas/CairoCanvas.h"
#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "image/DibImage.h"
#include "tests/tools/fake_tool_view.h"

namespace {

int Mult(int a, int b)
{
    const int t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

int Mult3(int a, int b, int c)
{
    const int t = a * b * c + 32603;
    return (t + (t >> 7)) >> 16;
}

// A view at 100 % without margins, so view pixels are canvas pixels.
class PlainView : public FakeView {
public:
    explicit PlainView(CImageDoc* doc) : FakeView(doc) {}
    const ViewMapping& Mapping() const override { return m_plain; }

private:
    ViewMapping m_plain;
};

// A 40 x 30 canvas with one layer whose pixel (x, y) is blue x * 6, green y * 8, red 100.
class TransformPreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_doc.SetCanvasSize(40, 30);
        auto* layer = new CSprite;
        m_image = new CDibImage;
        layer->SetLayerImage(m_image);
        m_image->CreateDIB(40, 30, 24);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                m_image->SetPixelRGB(x, y, RGB(100, y * 8, x * 6));
        layer->AttachImageAtView(nullptr, nullptr);
        m_doc.AddLayer(layer, -1, FALSE, FALSE);
        m_image->SetDocument(&m_doc);
        canvas_create_image(&m_canvas, CAIRO_FORMAT_ARGB32, 80, 60);
        m_preview.image = m_image;
        m_preview.x2 = 40;
        m_preview.y2 = 30;
    }
    void TearDown() override { canvas_destroy_all(&m_canvas); }

    // Canvas pixel as (b, g, r, a) bytes.
    std::array<int, 4> Pixel(int x, int y)
    {
        cairo_surface_flush(m_canvas.surface);
        const unsigned char* p = cairo_image_surface_get_data(m_canvas.surface) +
                                 y * cairo_image_surface_get_stride(m_canvas.surface) + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    void Draw() { transform_preview_draw(&m_preview, &m_view, &m_canvas, 0, 0); }

    CImageDoc m_doc;
    CDibImage* m_image = nullptr;
    PlainView m_view{&m_doc};
    CairoGraphicsWin32 m_canvas;
    TransformPreview m_preview;
};

TEST(TransformQuadConvexity, FoldedAndDentedQuadrilateralsAreNotConvex)
{
    const struct {
        double c[8];
        bool convex;
    } cases[] = {
        {{0, 0, 10, 0, 0, 10, 10, 10}, true},
        {{0, 0, 10, 2, -1, 9, 12, 12}, true},
        {{0, 0, 10, 0, 10, 10, 0, 10}, false}, // bottom corners swapped: a bow tie
        {{0, 0, 10, 0, 0, 10, 3, 3}, false},   // bottom-right pushed inside
        {{0, 0, 10, 0, 0, 0, 10, 0}, false},   // flat
    };
    for (const auto& t : cases) {
        const double* c = t.c;
        EXPECT_EQ(transform_quad_is_convex(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]) != 0,
                  t.convex)
            << c[6] << ", " << c[7];
    }
}

TEST_F(TransformPreviewTest, AnOpaqueImageWithoutSelectionIsDrawnAsItIs)
{
    Draw();
    // Each row steps its texture from edge to edge, so a sample may fall one pixel short.
    for (int y = 0; y < 29; ++y)
        for (int x = 0; x < 39; ++x) {
            const auto p = Pixel(x, y);
            ASSERT_EQ(p[3], 255) << x << ", " << y;
            ASSERT_EQ(p[2], 100);
            ASSERT_LE(x * 6 - p[0], 6) << x << ", " << y;
            ASSERT_LE(y * 8 - p[1], 8) << x << ", " << y;
        }
    // Outside the box nothing is drawn.
    EXPECT_EQ(Pixel(45, 10)[3], 0);
    EXPECT_EQ(Pixel(10, 35)[3], 0);
}

// The slow reference: each view pixel maps back through the inverse and takes the nearest
// source pixel. The triangles step their texture incrementally, so they may land one pixel
// off near edges; inside, most pixels agree exactly.
TEST_F(TransformPreviewTest, ATurnedPreviewMatchesTheInverseMappingInside)
{
    matrix3_translate(&m_preview.matrix, -20, -15);
    matrix3_rotate(&m_preview.matrix, 0.5);
    matrix3_scale(&m_preview.matrix, 1.5, 1.5);
    matrix3_translate(&m_preview.matrix, 40, 30);
    Draw();
    Matrix3 inverse;
    ASSERT_TRUE(matrix3_invert(&m_preview.matrix, &inverse));
    int inside = 0, same = 0, near = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x) {
            double u, v;
            matrix3_transform_point(&inverse, x + 0.5, y + 0.5, &u, &v);
            if (u < 2 || v < 2 || u > 38 || v > 28)
                continue;
            ++inside;
            const auto p = Pixel(x, y);
            ASSERT_EQ(p[3], 255) << x << ", " << y;
            const int su = p[0] / 6, sv = p[1] / 8;
            same += su == int(u) && sv == int(v);
            near += std::abs(su - u) < 2 && std::abs(sv - v) < 2;
        }
    EXPECT_GT(inside, 1000);
    EXPECT_EQ(near, inside);
    EXPECT_GT(same, inside / 2);
}

TEST_F(TransformPreviewTest, SelectionAndAlphaWeightThePixels)
{
    ASSERT_TRUE(m_image->CreateAlpha(200));
    m_doc.SetSelection(CChannel::NewSelection(40, 30, &m_doc));
    CChannel* selection = m_doc.GetSelection();
    selection->CombineRect(CHANNEL_OP_REPLACE, 0, 0, 20, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 10; x < 20; ++x)
            selection->GetImage()->SetPixel(x, y, 128);
    selection->InvalidateBounds();
    m_preview.x2 = 20; // the tool's box is the selection's
    Draw();
    for (const int x : {2, 15}) {
        const int m = x < 10 ? 255 : 128;
        const int alpha = Mult3(255, m, 200);
        const auto p = Pixel(x, 5);
        EXPECT_EQ(p[3], alpha) << x;
        EXPECT_EQ(p[2], Mult(alpha, 100)) << x;
        EXPECT_EQ(p[1], Mult(alpha, 40)) << x;
        EXPECT_TRUE(p[0] == Mult(alpha, x * 6) || p[0] == Mult(alpha, (x - 1) * 6)) << x;
    }
    EXPECT_EQ(Pixel(25, 5)[3], 0); // outside the selection
}

TEST_F(TransformPreviewTest, AFoldedOrUnboundedBoxDrawsNothing)
{
    // Mirrored in x only: the box folds.
    m_preview.matrix.m[0][0] = 1;
    m_preview.matrix.m[2][0] = -1.0 / 20; // x = 20 goes to infinity
    EXPECT_FALSE(transform_preview_view_bounds(&m_preview, &m_view, nullptr));
    Draw();
    for (int y = 0; y < 60; y += 7)
        for (int x = 0; x < 80; x += 7)
            ASSERT_EQ(Pixel(x, y)[3], 0);
}

TEST_F(TransformPreviewTest, TheSkewToolDraws36PiecesSharingTheirCorners)
{
    matrix3_shear_x(&m_preview.matrix, 0.25);
    EXPECT_EQ(transform_preview_quads(&m_preview, &m_view).size(), 1u);
    m_preview.subdivide = 1;
    const auto quads = transform_preview_quads(&m_preview, &m_view);
    ASSERT_EQ(quads.size(), 36u);
    // Piece 7 (row 1, column 1) starts where piece 0 ends.
    EXPECT_EQ(quads[7].x[0], quads[0].x[3]);
    EXPECT_EQ(quads[7].y[0], quads[0].y[3]);
    EXPECT_FLOAT_EQ(quads[35].u[3], 40);
    EXPECT_FLOAT_EQ(quads[35].v[3], 30);
    RECT bounds;
    ASSERT_TRUE(transform_preview_view_bounds(&m_preview, &m_view, &bounds));
    EXPECT_EQ(bounds.left, 0);
    EXPECT_EQ(bounds.right, 48); // 40 + 30 / 4, ceiling
    EXPECT_EQ(bounds.bottom, 30);
}

TEST_F(TransformPreviewTest, AHugeBoxCostsOnlyTheRowsOnTheCanvas)
{
    // The box's corners lie near the end of the int range, 8e8 pixels away.
    matrix3_scale(&m_preview.matrix, 2e7, 2e7);
    Draw();
    EXPECT_EQ(Pixel(10, 10), (std::array<int, 4>{0, 0, 100, 255}));
    EXPECT_EQ(Pixel(79, 59)[3], 255);
}

} // namespace

TEST_F(TransformPreviewTest, TheBackdropGoesUnderThePreviewWithItsAlphaWeighed)
{
    CDibImage backdrop;
    ASSERT_TRUE(backdrop.CreateDIB(3, 2, 24));
    backdrop.CreateAlpha(255);
    backdrop.SetPixelRGB(0, 0, RGB(10, 20, 30));
    backdrop.SetPixelRGB(2, 1, RGB(200, 100, 50));
    backdrop.SetAlpha(2, 1, 128);
    backdrop.SetAlpha(1, 0, 0);
    transform_preview_draw_backdrop(&backdrop, &m_canvas);
    EXPECT_EQ(Pixel(0, 0), (std::array<int, 4>{30, 20, 10, 255}));
    EXPECT_EQ(Pixel(1, 0), (std::array<int, 4>{0, 0, 0, 0}));
    // Premultiplied: 50, 100, 200 at alpha 128.
    EXPECT_EQ(Pixel(2, 1), (std::array<int, 4>{25, 50, 100, 128}));
    EXPECT_EQ(Pixel(3, 0)[3], 0); // past its width
    // The preview then goes over it.
    Draw();
    EXPECT_EQ(Pixel(0, 0)[2], 100);
}

// What printing puts on paper: the picture the layers make, over white.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "document/ImageDoc.h"
#include "document/PaperComposite.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "image/DibImage.h"
#include "pixel/layer_modes.h"
#include "tests/document/document_file_test_base.h"
#include "tests/document/paper_fixture.h"

namespace {

using PaperComposite = DocumentFileTest;

} // namespace

// Column 1 of the fixture is blue at alpha 128, so its red on paper is (0 * 128 + 255 * 127) / 255
// = 127. Column 0 holds black at alpha 0 and must come out as pure white.
TEST_F(PaperComposite, TheLayersAsShownLaidOverWhite)
{
    CImageDoc doc;
    BuildPaperFixture(doc);
    const PaperImage paper = CompositeOnPaper(doc);
    ASSERT_TRUE(paper);
    EXPECT_EQ(paper->GetWidth(), kPaperWidth);
    EXPECT_EQ(paper->GetHeight(), kPaperHeight);
    EXPECT_EQ(paper->GetBitCount(), 24);
    // White paper leaves nothing transparent, so the result is plain 24-bit colour with no alpha
    // plane.
    EXPECT_FALSE(paper->HasAlpha());
    for (int y = 0; y < kPaperHeight; ++y)
        for (int x = 0; x < kPaperWidth; ++x) {
            COLORREF pixel = 0;
            ASSERT_TRUE(paper->GetPixelRGB(x, y, &pixel));
            const PaperColour& want = kPaperColumns[x];
            EXPECT_LE(std::abs(GetRValue(pixel) - want.r), kPaperTolerance) << x << "," << y;
            EXPECT_LE(std::abs(GetGValue(pixel) - want.g), kPaperTolerance) << x << "," << y;
            EXPECT_LE(std::abs(GetBValue(pixel) - want.b), kPaperTolerance) << x << "," << y;
        }
    // The document keeps its layers and its transparency.
    EXPECT_EQ(doc.GetLayerList().GetCount(), 3);
    // The list runs from the top layer down, so index 2 is the bottom layer, which was added
    // first. Its corner still has alpha 0, which shows that the white went into a separate
    // picture.
    EXPECT_EQ(doc.GetLayerList().GetAt(2)->GetImage()->GetAlpha(0, 0), 0);
    EXPECT_TRUE(prompts->prompts.empty());
}

// The fixture has already hidden its top layer. Hiding the other two as well leaves nothing to
// composite, and the caller then gets a null picture and exactly one prompt.
TEST_F(PaperComposite, NothingVisibleIsNothingToPrint)
{
    CImageDoc doc;
    BuildPaperFixture(doc);
    const CSpriteList& layers = doc.GetLayerList();
    for (int i = 0; i < layers.GetCount(); ++i)
        layers.GetAt(i)->SetVisible(FALSE, FALSE);
    EXPECT_FALSE(CompositeOnPaper(doc));
    ASSERT_EQ(prompts->prompts.size(), 1u);
    EXPECT_EQ(prompts->prompts[0].text, "Layers are not visible.");
}

// A layer that is the picture as it stands goes to paper without a composite; anything that
// changes the picture takes the composite, and both give the picture laid over white. A colour
// channel turned off changes only the window.
TEST_F(PaperComposite, ALayerThatIsThePictureNeedsNoCompositeAndGivesTheSamePaper)
{
    // The change runs after the layer has joined the document, and asItIs tells whether
    // SoleLayerPicture should still offer the layer's own image afterwards.
    const struct {
        const char* name;
        bool asItIs;
        void (*change)(CImageDoc&, CSprite&);
    } cases[] = {
        {"plain", true, [](CImageDoc&, CSprite&) {}},
        {"half opacity", false, [](CImageDoc&, CSprite& l) { l.StoreOpacity(50); }},
        {"multiply", false, [](CImageDoc&, CSprite& l) { l.StoreBlendMode(LAYER_MODE_MULTIPLY); }},
        {"red hidden", true, [](CImageDoc& d, CSprite&) { d.SetChannelFlag(0, 0); }},
        {"moved", false, [](CImageDoc&, CSprite& l) { l.SetImageOffset(1, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CImageDoc doc;
        doc.SetCanvasSize(4, 3);
        auto* image = new CDibImage;
        image->CreateDIB(4, 3, 24);
        // Red grows by 40 a column and green by 60 a row, so no two cells share a colour and a
        // shifted or flipped paper cannot match. Cell (3, 2) is (120, 120, 200).
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                image->SetPixelRGB(x, y, RGB(40 * x, 60 * y, 200));
        auto* layer = new CSprite;
        layer->m_pImage = image;
        layer->AttachImageAtView(nullptr, nullptr);
        doc.AddLayer(layer, -1, FALSE, FALSE);
        c.change(doc, *layer);
        EXPECT_EQ(doc.SoleLayerPicture() != nullptr, c.asItIs);

        const PaperImage paper = CompositeOnPaper(doc);
        ASSERT_TRUE(paper);
        // The paper above was made while red was still off in the "red hidden" case. Red must be
        // back on before the reference is composited, or the reference would lack it and the two
        // could not be compared.
        doc.SetChannelFlag(0, 1);
        doc.CompositeRegion(0, 0, 4, 3);
        const CDibImage* shown = doc.GetCompositeImage();
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) {
                COLORREF got = 0, want = 0;
                ASSERT_TRUE(paper->GetPixelRGB(x, y, &got));
                ASSERT_TRUE(shown->GetPixelRGB(x, y, &want));
                const int a = shown->HasAlpha() ? shown->GetAlpha(x, y) : 255;
                // Lays one channel over white in whole numbers: alpha 255 gives v back and alpha 0
                // gives 255. The division truncates, so a result rounded the other way differs by
                // 1, which the checks allow.
                const auto over = [a](int v) { return (v * a + 255 * (255 - a)) / 255; };
                EXPECT_LE(std::abs(GetRValue(got) - over(GetRValue(want))), 1) << x << "," << y;
                EXPECT_LE(std::abs(GetGValue(got) - over(GetGValue(want))), 1) << x << "," << y;
                EXPECT_LE(std::abs(GetBValue(got) - over(GetBValue(want))), 1) << x << "," << y;
            }
    }
}

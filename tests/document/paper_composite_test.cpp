// What printing puts on paper: the canvas as the views composite it, over white.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "document/ImageDoc.h"
#include "document/PaperComposite.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "image/DibImage.h"
#include "tests/document/document_file_test_base.h"
#include "tests/document/paper_fixture.h"

namespace {

using PaperComposite = DocumentFileTest;

} // namespace

TEST_F(PaperComposite, TheLayersAsShownLaidOverWhite)
{
    CImageDoc doc;
    BuildPaperFixture(doc);
    const std::unique_ptr<CDibImage> paper = CompositeOnPaper(doc);
    ASSERT_NE(paper, nullptr);
    EXPECT_EQ(paper->GetWidth(), kPaperWidth);
    EXPECT_EQ(paper->GetHeight(), kPaperHeight);
    EXPECT_EQ(paper->GetBitCount(), 24);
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
    EXPECT_EQ(doc.GetCompositeImage()->GetAlpha(0, 0), 0);
    EXPECT_TRUE(prompts->prompts.empty());
}

TEST_F(PaperComposite, NothingVisibleIsNothingToPrint)
{
    CImageDoc doc;
    BuildPaperFixture(doc);
    const CSpriteList& layers = doc.GetLayerList();
    for (int i = 0; i < layers.GetCount(); ++i)
        layers.GetAt(i)->SetVisible(FALSE, FALSE);
    EXPECT_EQ(CompositeOnPaper(doc), nullptr);
    ASSERT_EQ(prompts->prompts.size(), 1u);
    EXPECT_EQ(prompts->prompts[0].text, "Layers are not visible.");
}

/*
 * Checks how a histogram is gathered from a document: from the active image alone, weighted by the
 * selection mask where there is one. The fixture builds a small layer placed off the canvas
 * origin, so a mix-up of canvas and layer coordinates changes the counts. Every test fills the
 * histogram afresh and reads its bins.
 */
#include "pixel/histogram.h"

#include <gtest/gtest.h>

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/histogram_document.h"
#include "image/DibImage.h"

namespace {

// A 10 x 4 canvas with a 6 x 2 layer at (2, 1): its left half grey 40, its right half 200.
class DocumentHistogram : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_doc.SetCanvasSize(10, 4);
        auto* layer = new CSprite;
        auto* image = new CDibImage;
        layer->SetLayerImage(image);
        image->CreateDIB(6, 2, 24);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 6; ++x) {
                const BYTE grey = x < 3 ? 40 : 200;
                image->SetPixelRGB(x, y, RGB(grey, grey, grey));
            }
        layer->AttachImageAtView(nullptr, nullptr);
        // Layer column x is canvas column x + 2 and layer row y is canvas row y + 1, so the layer
        // covers canvas columns 2 to 7 and rows 1 to 2.
        layer->SetImageOffset(2, 1);
        m_doc.AddLayer(layer, -1, FALSE, FALSE);
        image->SetDocument(&m_doc);
        m_hist = histogram_new();
    }
    void TearDown() override { histogram_free(m_hist); }

    CImageDoc m_doc;
    Histogram* m_hist = nullptr;
};

TEST_F(DocumentHistogram, WholeActiveImageWithoutASelection)
{
    histogram_calculate_for_document(m_hist, &m_doc);
    // Three columns by two rows for each grey; the bare canvas around the layer adds nothing.
    EXPECT_EQ(histogram_get_value(m_hist, 0, 40), 6);
    EXPECT_EQ(histogram_get_value(m_hist, 0, 200), 6);
}

TEST_F(DocumentHistogram, SelectionBoundsAndMaskWeightTheCount)
{
    // Canvas columns 4..6 of both layer rows: layer columns 2 (grey 40) and 3..4 (grey 200);
    // the right-hand canvas column only half selected.
    m_doc.SetSelection(CChannel::NewSelection(10, 4, &m_doc));
    m_doc.GetSelection()->CombineRect(CHANNEL_OP_ADD, 4, 0, 3, 4);
    CDibImage* mask = m_doc.GetSelection()->GetImage();
    for (int y = 0; y < 4; ++y)
        mask->SetPixel(6, y, 128);
    histogram_calculate_for_document(m_hist, &m_doc);
    EXPECT_EQ(histogram_get_value(m_hist, 0, 40), 2);
    // Layer column 3 counts fully in two rows, giving 2, and column 4 counts 128/255 in two rows,
    // together about 3.004. Bins therefore hold fractions.
    EXPECT_NEAR(histogram_get_value(m_hist, 0, 200), 2 + 2 * 128 / 255.0, 1e-9);
    EXPECT_EQ(histogram_count_range(m_hist, 0, 255),
              histogram_get_value(m_hist, 0, 40) + histogram_get_value(m_hist, 0, 200));
}

TEST_F(DocumentHistogram, NoActiveImageLeavesNoChannels)
{
    CImageDoc empty;
    histogram_calculate_for_document(m_hist, &empty);
    EXPECT_TRUE(m_hist->bins.empty());
}

} // namespace

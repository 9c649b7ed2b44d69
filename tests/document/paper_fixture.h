#pragma once
// A three-layer document for the printing tests, and the colours its canvas shows laid over
// white paper: a bottom layer with transparent and half-transparent columns, a layer at half
// opacity whose mask hides part of it, and a hidden black layer on top.

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "image/DibImage.h"

struct PaperColour {
    int r, g, b;
};

// Columns and rows of the canvas's cells.
inline constexpr int kPaperWidth = 8;
inline constexpr int kPaperHeight = 2;
// The canvas's columns on paper, left to right: transparent, blue at alpha 128, blue, blue
// under the masked part of the red layer, red at half opacity over blue.
inline constexpr PaperColour kPaperColumns[kPaperWidth] = {
    {255, 255, 255}, {127, 127, 255}, {0, 0, 255}, {0, 0, 255},
    {0, 0, 255},     {0, 0, 255},     {127, 0, 128}, {127, 0, 128}};
// Opacity goes through the compositor's own rounding.
inline constexpr int kPaperTolerance = 2;

// Fills the empty document with the three layers, each column of the canvas `cell` pixels
// wide and the canvas 2 x `cell` high; the hidden layer is left active.
inline void BuildPaperFixture(CImageDoc& doc, int cell = 1)
{
    const int height = kPaperHeight * cell;
    doc.SetCanvasSize(kPaperWidth * cell, height);
    const auto addLayer = [&doc, height](int width, int x, COLORREF colour) {
        auto* image = new CDibImage;
        image->CreateDIB(width, height, 24);
        image->FillRect(0, 0, width, height, colour);
        image->SetOffset(x, 0);
        auto* layer = new CSprite;
        layer->m_pImage = image;
        layer->AttachImageAtView(nullptr, nullptr);
        layer->SetImageOffset(x, 0);
        return doc.AddLayer(layer, -1, FALSE, FALSE);
    };

    // Black under the transparent column: it must not reach the paper.
    CDibImage* bottom = addLayer(kPaperWidth * cell, 0, RGB(0, 0, 255))->GetImage();
    bottom->FillRect(0, 0, cell, height, RGB(0, 0, 0));
    bottom->CreateAlpha(255);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < cell; ++x) {
            bottom->SetAlpha(x, y, 0);
            bottom->SetAlpha(cell + x, y, 128);
        }

    CSprite* red = addLayer(4 * cell, 4 * cell, RGB(255, 0, 0));
    red->StoreOpacity(50);
    CChannel* mask = red->CreateMaskChannel(MASK_FILL_REVEAL_ALL, FALSE);
    mask->GetImage()->FillRect(0, 0, 2 * cell, height, 0);
    red->AddLayerMask(mask, FALSE);

    addLayer(kPaperWidth * cell, 0, RGB(0, 0, 0))->SetVisible(FALSE, FALSE);
}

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

inline constexpr int kPaperWidth = 8;
inline constexpr int kPaperHeight = 2;
// The canvas's columns on paper, left to right: transparent, blue at alpha 128, blue, blue
// under the masked part of the red layer, red at half opacity over blue.
inline constexpr PaperColour kPaperColumns[kPaperWidth] = {
    {255, 255, 255}, {127, 127, 255}, {0, 0, 255}, {0, 0, 255},
    {0, 0, 255},     {0, 0, 255},     {127, 0, 128}, {127, 0, 128}};
// Opacity goes through the compositor's own rounding.
inline constexpr int kPaperTolerance = 2;

// Fills the empty document with the three layers; the hidden one is left active.
inline void BuildPaperFixture(CImageDoc& doc)
{
    doc.SetCanvasSize(kPaperWidth, kPaperHeight);
    const auto addLayer = [&doc](int width, int x, COLORREF colour) {
        auto* image = new CDibImage;
        image->CreateDIB(width, kPaperHeight, 24);
        image->FillRect(0, 0, width, kPaperHeight, colour);
        image->SetOffset(x, 0);
        auto* layer = new CSprite;
        layer->m_pImage = image;
        layer->AttachImageAtView(nullptr, nullptr);
        layer->SetImageOffset(x, 0);
        return doc.AddLayer(layer, -1, FALSE, FALSE);
    };

    // Black under the transparent column: it must not reach the paper.
    CDibImage* bottom = addLayer(kPaperWidth, 0, RGB(0, 0, 255))->GetImage();
    bottom->FillRect(0, 0, 1, kPaperHeight, RGB(0, 0, 0));
    bottom->CreateAlpha(255);
    for (int y = 0; y < kPaperHeight; ++y) {
        bottom->SetAlpha(0, y, 0);
        bottom->SetAlpha(1, y, 128);
    }

    CSprite* red = addLayer(4, 4, RGB(255, 0, 0));
    red->StoreOpacity(50);
    CChannel* mask = red->CreateMaskChannel(MASK_FILL_REVEAL_ALL, FALSE);
    mask->GetImage()->FillRect(0, 0, 2, kPaperHeight, 0);
    red->AddLayerMask(mask, FALSE);

    addLayer(kPaperWidth, 0, RGB(0, 0, 0))->SetVisible(FALSE, FALSE);
}

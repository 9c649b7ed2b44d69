#pragma once
// A document whose one layer the adjustment tests change: a w x h 24-bit image at the canvas
// origin, its pixels set by a function of (x, y), optionally with an alpha plane.

#include <functional>

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "image/DibImage.h"

struct Rgba {
    int r, g, b, a;
    bool operator==(const Rgba&) const = default;
};

class AdjustDocument {
public:
    AdjustDocument(int w, int h, const std::function<Rgba(int x, int y)>& pixel, bool alpha)
    {
        doc.SetCanvasSize(w, h);
        layer = new CSprite;
        image = new CDibImage;
        image->CreateDIB(w, h, 24);
        if (alpha)
            image->CreateAlpha(255);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                Set(x, y, pixel(x, y));
        layer->SetLayerImage(image);
        layer->AttachImageAtView(nullptr, nullptr);
        doc.AddLayer(layer, -1, FALSE, FALSE);
        image->SetDocument(&doc);
    }

    void Set(int x, int y, Rgba p)
    {
        image->SetPixelRGB(x, y, RGB(p.r, p.g, p.b));
        if (image->HasAlpha())
            image->SetAlpha(x, y, static_cast<BYTE>(p.a));
    }

    Rgba At(int x, int y) const
    {
        COLORREF c = 0;
        image->GetPixelRGB(x, y, &c);
        return {GetRValue(c), GetGValue(c), GetBValue(c), image->GetAlpha(x, y)};
    }

    // A selection of the canvas size holding `value` over the rectangle.
    void Select(int x1, int y1, int x2, int y2, BYTE value)
    {
        if (!doc.GetSelection())
            doc.SetSelection(CChannel::NewSelection(doc.GetWidth(), doc.GetHeight(), &doc));
        CDibImage* mask = doc.GetSelection()->GetImage();
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x)
                mask->SetPixel(x, y, value);
        doc.GetSelection()->InvalidateBounds();
    }

    CImageDoc doc;
    CSprite* layer = nullptr;
    CDibImage* image = nullptr;
};

// Every pixel differs: red x * 16 + y, green 255 - red, blue y * 20, alpha 40 + x * 20.
inline Rgba ramp_pixel(int x, int y)
{
    const int red = (x * 16 + y) & 255;
    return {red, 255 - red, (y * 20) & 255, (40 + x * 20) & 255};
}

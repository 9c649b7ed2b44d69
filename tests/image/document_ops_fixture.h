#pragma once
// A document with a rectangular selection for the operations that clip themselves to the
// selection's bounds, and a noisy image that every filter changes.

#include <memory>

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "ops_test_images.h"

namespace ops_test {

// Selects `rect` (canvas pixels) on a width x height canvas.
inline void select_rect(CImageDoc& doc, int width, int height, const RECT& rect)
{
    doc.SetSelection(CChannel::NewSelection(width, height, &doc));
    CDibImage* mask = doc.GetSelection()->GetImage();
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            mask->SetPixel(x, y, 255);
    doc.GetSelection()->InvalidateBounds();
}

// Channel values that jump from pixel to pixel (no long runs), reproducible.
inline COLORREF noisy(int x, int y)
{
    const unsigned h = unsigned(x) * 2654435761u ^ unsigned(y) * 40503u;
    return RGB((h >> 3) & 0xFF, (h >> 11) & 0xFF, (h >> 19) & 0xFF);
}

inline bool inside(const RECT& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

} // namespace ops_test

// The bevelled frame: an image enlarged by margins filled with a flat colour band between a
// raised outer bevel and a sunken inner one, all shaded from the one colour.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

#include "image/DibImage.h"
#include "image/image_limits.h"
#include "image/ops/op_frame.h"
#include "image/ops/trim_frame.h"
#include "platform/progress.h"

// Each shade is a straight line per channel that stays within 0 to 255, so no clamp is needed. The
// first two lift the colour and keep 255 at 255, the last two darken it and keep 0 at 0: a channel
// of 100 becomes 148, 175, 100, 52 and 43.
FrameShades frame_shades(COLORREF colour)
{
    auto shade = [colour](int multiplier, int offset) {
        auto channel = [&](int c) { return BYTE((c * multiplier + offset) / 255); };
        return RGB(channel(GetRValue(colour)), channel(GetGValue(colour)),
                   channel(GetBValue(colour)));
    };
    return {shade(175, 20400), shade(130, 31875), colour, shade(135, 0), shade(110, 0)};
}

namespace {

// Writes a row of the new image left to right as runs of one colour.
class RowWriter {
public:
    // The caller's runs must add up to the row's width; a run of 0 writes nothing.
    explicit RowWriter(BYTE* row) : m_p(row) {}
    RowWriter& Run(int count, COLORREF colour)
    {
        for (int i = 0; i < count; ++i, m_p += 3) {
            m_p[0] = GetBValue(colour);
            m_p[1] = GetGValue(colour);
            m_p[2] = GetRValue(colour);
        }
        return *this;
    }
    RowWriter& Copy(const BYTE* pixels, int count)
    {
        m_p = std::copy(pixels, pixels + 3 * count, m_p);
        return *this;
    }

private:
    BYTE* m_p;
};

} // namespace

// Builds the framed copy in a second image and takes it over at the end, so a failure leaves this
// image as it was.
BOOL CDibImage::AddFrame(const FrameGeometry* frame, COLORREF color, CProgressCtrl* progress,
                         RECT* imageRect)
{
    if (!frame || op_channels(*this) != 3)
        return FALSE;
    const int X = frame->marginX, Y = frame->marginY;
    const int W2 = frame->newWidth, H2 = frame->newHeight;
    const int I = frame->innerBevel, O = frame->outerBevel;
    const int width = m_nWidth, height = m_nHeight;
    // Every band must have room for both bevels, or rows would run past the new image; the
    // sums are taken in 64 bits so that no size wraps round.
    const std::int64_t bevels = std::int64_t(I) + O;
    if (I < 0 || O < 0 || X < bevels || Y < bevels ||
        std::int64_t(W2) - X - width - bevels < 0 || std::int64_t(H2) - Y - height - bevels < 0 ||
        !ImageAreaWithinLimit(W2, H2))
        return FALSE;
    // The flat bands are what the margins leave after both bevels. With width 100, X = 10, W2 =
    // 120, I = 2 and O = 3, each side band is 5 and a row is 3 + 5 + 2 + 100 + 2 + 5 + 3 = 120.
    const int u = I + O;
    const int rightBand = W2 - X - width - u;
    const int bottomBand = H2 - Y - height - u;

    auto framed = std::unique_ptr<CDibImage>(new (std::nothrow) CDibImage);
    if (!framed || !framed->CreateDIB(W2, H2, WORD(m_nBitCount), m_hPalette))
        return FALSE;
    // The margins stay opaque; the image's own alpha is copied in row by row below.
    if (HasAlpha() && !framed->CreateAlpha(255))
        return FALSE;
    {
        LockedBits source(*this);
        LockedBits target(*framed);
        if (!source || !target)
            return FALSE;

        const FrameShades s = frame_shades(color);
        if (progress)
            progress->SetRange(0, H2 - 2);
        int y = 0;
        // Each call takes the next row down, so the loops below must run in this order and add up
        // to H2 rows.
        auto next_row = [&] {
            RowWriter row(target.Row(y++));
            if (progress)
                progress->SetPos(y);
            return row;
        };
        // The inner bevel's rows: the band, then `r` pixels at each end of the bevel's span.
        auto inner_bevel_row = [&](int r, COLORREF middle) {
            next_row()
                .Run(O, s.light)
                .Run(X - u, s.base)
                .Run(r, s.shadow)
                .Run(width + 2 * I - 2 * r, middle)
                .Run(r, s.light)
                .Run(rightBand, s.base)
                .Run(O, s.shadow);
        };
        auto flat_row = [&] {
            next_row().Run(O, s.light).Run(W2 - 2 * O, s.base).Run(O, s.shadow);
        };

        // The side runs grow by a pixel per row, which cuts the corners diagonally: with O = 3
        // they are 0, 1 and 2 long.
        for (int r = 0; r < O; ++r)
            next_row().Run(r, s.light).Run(W2 - 2 * r, s.highlight).Run(r, s.shadow);
        for (int r = 0; r < Y - u; ++r)
            flat_row();
        for (int r = 0; r < I; ++r)
            inner_bevel_row(r, s.dark);
        for (int r = 0; r < height; ++r) {
            next_row()
                .Run(O, s.light)
                .Run(X - u, s.base)
                .Run(I, s.shadow)
                .Copy(source.Row(r), width)
                .Run(I, s.light)
                .Run(rightBand, s.base)
                .Run(O, s.shadow);
            if (HasAlpha())
                std::copy_n(GetAlphaPtr(0, r), width, framed->GetAlphaPtr(X, Y + r));
        }
        // Counting down mirrors the corners cut at the top.
        for (int r = I - 1; r >= 0; --r)
            inner_bevel_row(r, s.highlight);
        for (int r = 0; r < bottomBand; ++r)
            flat_row();
        for (int r = O - 1; r >= 0; --r)
            next_row().Run(r, s.light).Run(W2 - 2 * r, s.dark).Run(r, s.shadow);
    }
    // Both locks have ended with the block above before the contents are replaced.
    TakeFrom(framed.get());
    if (imageRect)
        *imageRect = {X, Y, X + width, Y + height};
    return TRUE;
}

// A frame with both bevels 0, which leaves only flat rows and image rows. The new size is checked
// in 64 bits before it is narrowed to int.
BOOL CDibImage::AddBorder(int x, int y, COLORREF color, CProgressCtrl* progress, RECT* imageRect)
{
    const std::int64_t newWidth = m_nWidth + 2 * std::int64_t(x);
    const std::int64_t newHeight = m_nHeight + 2 * std::int64_t(y);
    if (x < 0 || y < 0 || !ImageAreaWithinLimit(newWidth, newHeight))
        return FALSE;
    const FrameGeometry frame{x, y, int(newWidth), int(newHeight), 0, 0};
    return AddFrame(&frame, color, progress, imageRect);
}

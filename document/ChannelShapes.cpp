// Rectangles, rounded rectangles, ellipses and scan-line runs combined into a channel's mask.

#include <algorithm>
#include <cmath>

#include "document/Channel.h"
#include "image/DibImage.h"
#include "image/ops/op_frame.h"

namespace {
// Combines `value` into row[start, end): 255 sets (add, replace) or clears (subtract) the
// span, other values add or subtract within 0..255.
void CombineMaskSpan(BYTE* row, ChannelOp op, int start, int end, int value)
{
    // Callers clip start and end separately, so a span outside the clip arrives inverted. Without
    // this test the loops below would step past last and never meet it.
    if (start >= end)
        return;
    BYTE* first = row + start;
    BYTE* last = row + end;
    switch (op) {
    case CHANNEL_OP_ADD:
    case CHANNEL_OP_REPLACE:
        // Adding 255 saturates whatever is there, so a plain fill gives the same result. Smaller
        // values need the sum: 200 + 100 is capped at 255.
        if (value == 255)
            std::fill(first, last, BYTE{255});
        else
            for (BYTE* p = first; p != last; ++p)
                *p = static_cast<BYTE>(std::min(255, *p + value));
        break;
    case CHANNEL_OP_SUBTRACT:
        if (value == 255)
            std::fill(first, last, BYTE{0});
        else
            for (BYTE* p = first; p != last; ++p)
                *p = static_cast<BYTE>(std::max(0, *p - value));
        break;
    default:
        break;
    }
}

// One band row of a rounded rectangle, edges antialiased; `row` starts at column x0. Runs of
// equal values are written at once and the flat middle of the row is skipped.
void AntialiasedBandRow(BYTE* row, ChannelOp op, int x, int w, double a, double b, double cy, int i,
                        int x0, int cw)
{
    const float ydist = std::fabs(static_cast<float>(i + 0.5 - cy));
    int last = -1;
    int runStart = x0;
    int j = x0;
    for (; j < x0 + cw; ++j) {
        // Each half of the row is measured from the centre of its own corner ellipse.
        const double cx = j < x + w / 2 ? x + a : x + w - a;
        const double xdist = std::fabs(j + 0.5 - cx);
        // xt and yt are the pixel centre's distances to the ellipse along the row and along the
        // column, negative inside. 1000 stands for a line that misses the ellipse, which leaves
        // the other distance to decide.
        const double xt = ydist < b ? xdist - a * std::sqrt(1 - ydist * ydist / (b * b)) : 1000;
        const double yt = xdist < a ? ydist - b * std::sqrt(1 - xdist * xdist / (a * a)) : 1000;
        const double r = std::hypot(xt, yt);
        // Height of the right triangle with legs xt and yt, close to the true distance from the
        // edge: legs 3 and 4 give 12 / 5 = 2.4. The product loses the sign inside, where both are
        // negative, so it is put back from xt.
        double d = r < 0.001 ? 0 : xt * yt / r;
        if (xt < 0)
            d = -d;
        // Coverage falls from 255 to 0 across one pixel around the edge: d = 0 gives 127, d = 0.25
        // gives 63.
        const int value = d < -0.5 ? 255 : d < 0.5 ? static_cast<int>((1 - (d + 0.5)) * 255) : 0;
        if (value != last) {
            if (last != -1)
                CombineMaskSpan(row, op, std::max(runStart - x0, 0), std::min(j - x0, cw), last);
            runStart = j;
            last = value;
        }
        // Between the corner centres a band row lies at least half a pixel inside the straight
        // edge, so it is 255 throughout. The open run is written, a new one starts here and j
        // jumps to the right corner.
        if (x + a <= j && j < x + w - a) {
            CombineMaskSpan(row, op, std::max(runStart - x0, 0), std::min(j - x0, cw), last);
            runStart = j;
            j = static_cast<int>(x + w - a);
            last = 255;
        }
    }
    // Writes the run still open. The jump may have carried j beyond the clip, hence the min with
    // cw.
    CombineMaskSpan(row, op, std::max(runStart - x0, 0), std::min(j - x0, cw), last);
}
} // namespace

// The outputs may be null and are written even without an overlap: spans 0..10 and 20..30 give x =
// 20, w = -10 and FALSE. Regions that only touch give 0 and FALSE too.
BOOL IntersectRegions(int x1, int y1, int w1, int h1, int x2, int y2, int w2, int h2, int* ox,
                      int* oy, int* ow, int* oh)
{
    const int x = std::max(x1, x2);
    const int y = std::max(y1, y2);
    const int w = std::min(x1 + w1, x2 + w2) - x;
    const int h = std::min(y1 + h1, y2 + h2) - y;
    if (ox)
        *ox = x;
    if (oy)
        *oy = y;
    if (ow)
        *ow = w;
    if (oh)
        *oh = h;
    return w > 0 && h > 0;
}

void CChannel::UpdateBoundsAfterShape(ChannelOp op, int cx, int cy, int cw, int ch)
{
    // The empty flag means something only while the bounds are known.
    const bool knownEmpty = m_bBoundsValid && m_bEmpty;
    // Replace takes the shape's box as the whole content, which holds only if the mask was cleared
    // before the shape was drawn.
    if (op == CHANNEL_OP_REPLACE || knownEmpty) {
        m_bEmpty = FALSE;
        m_bBoundsValid = TRUE;
        m_nBoundsX1 = cx;
        m_nBoundsY1 = cy;
        m_nBoundsX2 = cx + cw;
        m_nBoundsY2 = cy + ch;
    } else if (m_bBoundsValid && op == CHANNEL_OP_ADD) {
        m_nBoundsX1 = std::min(m_nBoundsX1, cx);
        m_nBoundsY1 = std::min(m_nBoundsY1, cy);
        m_nBoundsX2 = std::max(m_nBoundsX2, cx + cw);
        m_nBoundsY2 = std::max(m_nBoundsY2, cy + ch);
    } else {
        // A subtraction may shrink the box by an amount only a scan can tell, and a box not known
        // cannot be extended.
        m_bBoundsValid = FALSE;
    }
    m_nBoundsX1 = std::clamp(m_nBoundsX1, 0, GetWidth());
    m_nBoundsX2 = std::clamp(m_nBoundsX2, 0, GetWidth());
    m_nBoundsY1 = std::clamp(m_nBoundsY1, 0, GetHeight());
    m_nBoundsY2 = std::clamp(m_nBoundsY2, 0, GetHeight());
    m_pImage->InvalidateRect(cx, cy, cw, ch);
}

void CChannel::CombineRect(ChannelOp op, int x, int y, int width, int height)
{
    if (!m_pImage || op == CHANNEL_OP_INTERSECT)
        return;
    int cx, cy, cw, ch;
    if (!IntersectRegions(x, y, width, height, 0, 0, GetWidth(), GetHeight(), &cx, &cy, &cw, &ch))
        return;
    LockedBits bits(*m_pImage);
    if (!bits)
        return;
    const BYTE value = op == CHANNEL_OP_SUBTRACT ? 0 : 255;
    for (int row = cy; row < cy + ch; ++row)
        std::fill_n(bits.Row(row) + cx, cw, value);
    UpdateBoundsAfterShape(op, cx, cy, cw, ch);
}

void CChannel::CombineEllipse(ChannelOp op, int x, int y, int width, int height, BOOL antialias)
{
    // With half the size as radii the corners meet: 40 by 20 gives a = 20, b = 10 and no full rows
    // between the bands.
    CombineRoundedRect(op, x, y, width, height, width / 2.0, height / 2.0, antialias);
}

void CChannel::CombineRoundedRect(ChannelOp op, int x, int y, int w, int h, double a, double b,
                                  BOOL antialias)
{
    if (!m_pImage || a < 0 || b < 0 || op == CHANNEL_OP_INTERSECT)
        return;
    // Keeps opposite corners from overlapping: a radius of 8 in a width of 10 becomes 5.
    a = std::min(a, w / 2.0);
    b = std::min(b, h / 2.0);
    int x0, y0, cw, ch;
    if (!IntersectRegions(x, y, w, h, 0, 0, GetWidth(), GetHeight(), &x0, &y0, &cw, &ch))
        return;
    LockedBits bits(*m_pImage);
    if (!bits)
        return;
    for (int i = y0; i < y0 + ch; ++i) {
        BYTE* row = bits.Row(i) + x0;
        if (y + b <= i && i < y + h - b) {
            CombineMaskSpan(row, op, 0, cw, 255);
            continue;
        }
        const double cy = i < y + b ? y + b : y + h - b;
        if (antialias) {
            AntialiasedBandRow(row, op, x, w, a, b, cy, i, x0, cw);
            continue;
        }
        const double dy = i + 0.5 - cy;
        // Half width of the ellipse at the row's centre; the max guards the root against a tiny
        // negative from rounding. With x = 0, w = 20, a = b = 5, the top row has dy = -4.5 and hw
        // = 2.18, so columns 3..17 are set. b is not zero here, as then every row is a full one.
        const double hw = std::sqrt(std::max(0.0, a * a - a * a * dy * dy / (b * b)));
        const int xs = static_cast<int>(std::round(x + a - hw));
        const int xe = static_cast<int>(std::round(x + w - a + hw));
        CombineMaskSpan(row, op, std::max(xs - x0, 0), std::min(xe - x0, cw), 255);
    }
    UpdateBoundsAfterShape(op, x0, y0, cw, ch);
}

// Changes one row, clipped to the mask: x = -5 with width 20 touches columns 0..15. The cached
// bounds stay as they are, so a caller has to invalidate them when its runs are done.
void CChannel::AddToRun(int x, int y, int width, int value)
{
    if (!m_pImage || y < 0 || y >= GetHeight())
        return;
    const int start = std::max(x, 0);
    const int end = std::min(x + width, GetWidth());
    LockedBits bits(*m_pImage);
    if (!bits || start >= end)
        return;
    for (BYTE* p = bits.Row(y) + start; p != bits.Row(y) + end; ++p)
        *p = static_cast<BYTE>(std::clamp(*p + value, 0, 255));
}

void CChannel::SubtractFromRun(int x, int y, int width, int value)
{
    // The clamp in AddToRun stops at zero: 30 less 50 gives 0.
    AddToRun(x, y, width, -value);
}

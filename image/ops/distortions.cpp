// Distortions: operations that move pixels instead of changing their values. Twirl, Wave and
// Pinch map every output pixel to a source position in a copy of the image and sample it
// bilinearly; Spread moves each pixel by a random offset.

#include <algorithm>
#include <cmath>
#include <ctime>

#include "image/DibImage.h"
#include "image/ops/op_frame.h"
#include "platform/crt_random.h"

namespace {

constexpr double kDegreesToRadians = 3.141592 / 180;

struct Bilinear {
    double fx, fy;
    double operator()(double p00, double p10, double p01, double p11) const
    {
        return (1 - fy) * ((1 - fx) * p00 + fx * p10) + fy * ((1 - fx) * p01 + fx * p11) + 0.5;
    }
};

// The four neighbours of a sample position shifted by half a pixel, so that an integer
// position gives the mean of the 2 x 2 block starting there. Neighbours outside the image
// take the fill value.
struct SampleCell {
    bool inside = false;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool has00 = false, has10 = false, has01 = false, has11 = false;
    Bilinear weights{};
};

SampleCell sample_cell(double x, double y, int width, int height)
{
    SampleCell cell;
    const double X = x + 0.5;
    const double Y = y + 0.5;
    // Written so that NaN positions fall outside.
    if (!(X >= -1 && X < width && Y >= -1 && Y < height))
        return cell;
    cell.inside = true;
    cell.x0 = static_cast<int>(X);
    cell.y0 = static_cast<int>(Y);
    cell.x1 = static_cast<int>(X + 1);
    cell.y1 = static_cast<int>(Y + 1);
    cell.has00 = X >= 0 && Y >= 0;
    cell.has10 = X + 1 < width && Y >= 0;
    cell.has01 = X >= 0 && Y + 1 < height;
    cell.has11 = X + 1 < width && Y + 1 < height;
    cell.weights = {X - std::floor(X), Y - std::floor(Y)};
    return cell;
}

} // namespace

BgrTriple CDibImage::SampleBilinear(double x, double y, BgrTriple fill, BYTE* bits) const
{
    const SampleCell cell = sample_cell(x, y, m_nWidth, m_nHeight);
    if (!cell.inside)
        return fill;
    const auto fetch = [&](bool inside, int px, int py) {
        BgrTriple t = fill;
        if (inside) {
            BYTE bgr[3];
            if (GetPixelClamped(px, py, bgr, bits))
                t = {bgr[0], bgr[1], bgr[2]};
        }
        return t;
    };
    const BgrTriple p00 = fetch(cell.has00, cell.x0, cell.y0);
    const BgrTriple p10 = fetch(cell.has10, cell.x1, cell.y0);
    const BgrTriple p01 = fetch(cell.has01, cell.x0, cell.y1);
    const BgrTriple p11 = fetch(cell.has11, cell.x1, cell.y1);
    const Bilinear& w = cell.weights;
    return {static_cast<BYTE>(w(p00.b, p10.b, p01.b, p11.b)),
            static_cast<BYTE>(w(p00.g, p10.g, p01.g, p11.g)),
            static_cast<BYTE>(w(p00.r, p10.r, p01.r, p11.r))};
}

BYTE CDibImage::SampleAlphaBilinear(double x, double y, BYTE fill) const
{
    const SampleCell cell = sample_cell(x, y, m_nWidth, m_nHeight);
    if (!cell.inside)
        return fill;
    const auto fetch = [&](bool inside, int px, int py) {
        return inside ? GetAlpha(px, py) : fill;
    };
    return static_cast<BYTE>(
        cell.weights(fetch(cell.has00, cell.x0, cell.y0), fetch(cell.has10, cell.x1, cell.y0),
                     fetch(cell.has01, cell.x0, cell.y1), fetch(cell.has11, cell.x1, cell.y1)));
}

namespace {

// Every pixel for which sourceOf(x, y, sx, sy) gives a source position takes the copy's
// bilinear sample there; the others keep their value. The alpha plane is resampled alike
// unless `keepAlpha` is set, with opaque fill.
template <class SourceOf>
BOOL remap_pixels(CDibImage& image, COLORREF fill, CProgressCtrl* progress, BOOL keepAlpha,
                  SourceOf&& sourceOf)
{
    const int channels = op_channels(image);
    if (channels == 0)
        return FALSE;
    auto copy = make_work_copy(image);
    if (!copy)
        return FALSE;
    LockedBits source(*copy);
    LockedBits target(image);
    if (!source || !target)
        return FALSE;
    const BgrTriple fillTriple = bgr_from_colorref(fill);
    const bool resampleAlpha = !keepAlpha && image.HasAlpha();
    RowProgress rows(progress, image.GetHeight());
    for (int y = 0; y < image.GetHeight(); ++y) {
        BYTE* p = target.Row(y);
        BYTE* alpha = resampleAlpha ? image.GetAlphaPtr(0, y) : nullptr;
        for (int x = 0; x < image.GetWidth(); ++x, p += channels) {
            double sx, sy;
            if (!sourceOf(x, y, sx, sy))
                continue;
            const BgrTriple t = copy->SampleBilinear(sx, sy, fillTriple, source.get());
            p[0] = t.b; // an 8-bit image takes the first byte: the index, or fill's blue
            if (channels == 3) {
                p[1] = t.g;
                p[2] = t.r;
            }
            if (alpha)
                alpha[x] = copy->SampleAlphaBilinear(sx, sy, 255);
        }
        rows.RowsDone(y + 1);
    }
    return TRUE;
}

// Centre and axis scales that make the affected region an ellipse filling the image.
struct EllipseGeometry {
    double cx, cy;
    double sx = 1.0, sy = 1.0;
};

EllipseGeometry ellipse_geometry(int width, int height)
{
    EllipseGeometry g{width / 2.0, height / 2.0};
    if (height < width)
        g.sy = double(width) / height;
    else if (width < height)
        g.sx = double(height) / width;
    return g;
}

} // namespace

BOOL CDibImage::Twirl(double angle, COLORREF fill, CProgressCtrl* progress, BOOL keepAlpha)
{
    if (angle == 0.0)
        angle = 60.0;
    const double a = angle * kDegreesToRadians;
    const EllipseGeometry g = ellipse_geometry(m_nWidth, m_nHeight);
    const double radius = std::max(g.cx, g.cy);
    // The rotation is greatest at the centre and falls to 0 at the radius.
    return remap_pixels(*this, fill, progress, keepAlpha,
                        [&](int x, int y, double& sx, double& sy) {
                            const double dx = (x - g.cx) * g.sx;
                            const double dy = (y - g.cy) * g.sy;
                            const double d2 = dx * dx + dy * dy;
                            if (!(radius * radius > d2))
                                return false;
                            const double m = 1 - std::sqrt(d2) / radius;
                            const double theta = a * m * m;
                            sx = (std::cos(theta) * dx - std::sin(theta) * dy) / g.sx + g.cx;
                            sy = (std::sin(theta) * dx + std::cos(theta) * dy) / g.sy + g.cy;
                            return true;
                        });
}

BOOL CDibImage::Wave(double amplitude, double wavelength, COLORREF fill, CProgressCtrl* progress,
                     BOOL keepAlpha)
{
    // A wavelength of 0 has no offsets to give.
    if (op_channels(*this) == 0 || wavelength == 0.0)
        return FALSE;
    std::vector<double> offsets;
    if (!try_resize(offsets, m_nWidth))
        return FALSE;
    // Each column moves down by 0 .. 2|A| rows.
    for (int x = 0; x < m_nWidth; ++x)
        offsets[x] = amplitude * std::sin(x * 6.283184 / wavelength) + std::fabs(amplitude);
    return remap_pixels(*this, fill, progress, keepAlpha,
                        [&](int x, int y, double& sx, double& sy) {
                            sx = x;
                            sy = std::trunc(y - offsets[x]);
                            return true;
                        });
}

BOOL CDibImage::Pinch(double amount, COLORREF fill, CProgressCtrl* progress, BOOL keepAlpha)
{
    const EllipseGeometry g = ellipse_geometry(m_nWidth, m_nHeight);
    const double radius = m_nWidth < m_nHeight ? g.cy : g.cx;
    // Positive amounts pull toward the centre, negative ones push outward more strongly.
    const double exponent = amount >= 0 ? amount / 100 : amount / 10;
    return remap_pixels(
        *this, fill, progress, keepAlpha, [&](int x, int y, double& sx, double& sy) {
            const double dx = (x - g.cx) * g.sx;
            const double dy = (y - g.cy) * g.sy;
            const double d2 = dx * dx + dy * dy;
            if (!(radius * radius > d2))
                return false;
            const double f =
                d2 == 0 ? 1.0 : std::pow(std::sin(std::sqrt(d2) * 1.570796 / radius), -exponent);
            sx = f * dx / g.sx + g.cx;
            sy = f * dy / g.sy + g.cy;
            return true;
        });
}

BOOL CDibImage::Spread(unsigned amount, CProgressCtrl* progress)
{
    const int channels = op_channels(*this);
    // The largest amount would make the offset range 0 and divide by it.
    if (channels == 0 || m_nWidth <= 2 || m_nHeight <= 2 || amount + 1u == 0u)
        return FALSE;
    auto copy = make_work_copy(*this);
    if (!copy)
        return FALSE;
    LockedBits source(*copy);
    LockedBits target(*this);
    if (!source || !target)
        return FALSE;
    const unsigned n = amount + 1;
    const long long half = n / 2;
    crt_srand(static_cast<unsigned>(std::time(nullptr)));
    RowProgress rows(progress, m_nHeight);
    for (int y = 0; y < m_nHeight; ++y) {
        BYTE* p = target.Row(y);
        for (int x = 0; x < m_nWidth; ++x, p += channels) {
            // Three draws per pixel in this order, as stored random sequences expect.
            const long long dx = static_cast<unsigned>(crt_rand()) % n - half;
            const long long dy = static_cast<unsigned>(crt_rand()) % n - half;
            const int t = crt_rand() % 6 - 3;
            const double sx = std::floor(std::sin(t) * dx) + x;
            const double sy = std::floor(std::cos(t) * dy) + y;
            const bool inside = sx >= 0 && sx < m_nWidth && sy >= 0 && sy < m_nHeight;
            const BYTE* from =
                inside ? source.Row(static_cast<int>(sy)) + static_cast<int>(sx) * channels
                       : source.Row(y) + x * channels;
            std::copy_n(from, channels, p);
        }
        rows.RowsDone(y + 1);
    }
    return TRUE;
}

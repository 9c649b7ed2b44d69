// Motion blurs of a 24-bit image: along a straight line, along arcs round the image centre and
// along rays from it. Each pixel becomes the mean of its samples, written in place at once,
// so that later pixels sampling earlier ones read their new values. Samples never leave the
// image: the walks stop or skip there.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "image/DibImage.h"
#include "image/ops/op_frame.h"

namespace {

constexpr double kPi = 3.141592;

double radians(int degrees)
{
    return degrees / 180.0 * kPi;
}

// Sums the samples of one pixel and writes their mean back.
class SampleMean {
public:
    SampleMean(const CDibImage& image, const LockedBits& bits) : m_image(image), m_bits(bits) {}

    void Add(int x, int y)
    {
        const BYTE* p = m_bits.Row(y) + 3 * x;
        m_b += p[0];
        m_g += p[1];
        m_r += p[2];
        m_a += m_image.HasAlpha() ? *m_image.GetAlphaPtr(x, y) : 255;
        ++m_count;
    }

    // Writes the mean into (x, y) and starts over; a pixel without samples keeps its value.
    void Store(int x, int y)
    {
        if (m_count > 0) {
            BYTE* p = m_bits.Row(y) + 3 * x;
            p[0] = static_cast<BYTE>(m_b / m_count);
            p[1] = static_cast<BYTE>(m_g / m_count);
            p[2] = static_cast<BYTE>(m_r / m_count);
            if (m_image.HasAlpha())
                *m_image.GetAlphaPtr(x, y) = static_cast<BYTE>(m_a / m_count);
        }
        m_b = m_g = m_r = m_a = m_count = 0;
    }

private:
    const CDibImage& m_image;
    const LockedBits& m_bits;
    std::int64_t m_b = 0, m_g = 0, m_r = 0, m_a = 0, m_count = 0;
};

bool inside(const CDibImage& image, int x, int y)
{
    return x >= 0 && y >= 0 && x < image.GetWidth() && y < image.GetHeight();
}

template <class PixelFn> BOOL blur_each_pixel(CDibImage& image, PixelFn&& pixelFn)
{
    if (!image.GetHandle() || image.GetBitCount() != 24 || image.GetWidth() <= 0 ||
        image.GetHeight() <= 0)
        return FALSE;
    LockedBits bits(image);
    if (!bits)
        return FALSE;
    SampleMean mean(image, bits);
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            pixelFn(mean, x, y);
            mean.Store(x, y);
        }
    return TRUE;
}

// Arc samples of the radial blur: about 43 turns on a 6000 x 4000 image.
constexpr double kMostArcSamples = 1 << 16;

struct Offset {
    int dx;
    int dy;
};

// The Bresenham walk from (0, 0) toward (dx, dy): `count` positions, the start first.
std::vector<Offset> line_walk(int dx, int dy, int count)
{
    const int sx = dx > 0 ? 1 : (dx < 0 ? -1 : 0);
    const int sy = dy > 0 ? 1 : (dy < 0 ? -1 : 0);
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const int major = xMajor ? std::abs(dx) : std::abs(dy);
    const int minor = xMajor ? std::abs(dy) : std::abs(dx);
    const std::int64_t d1 = 2 * std::int64_t(minor), d2 = 2 * std::int64_t(major);
    std::int64_t error = d1 - major;
    std::vector<Offset> walk;
    walk.reserve(count);
    Offset at{0, 0};
    for (int k = 0; k < count; ++k) {
        walk.push_back(at);
        // With no extent at all every sample is the pixel itself (the minor steps would
        // never bring the error below 0).
        while (d2 > 0 && error >= 0) {
            (xMajor ? at.dy : at.dx) += xMajor ? sy : sx;
            error -= d2;
        }
        (xMajor ? at.dx : at.dy) += xMajor ? sx : sy;
        error += d1;
    }
    return walk;
}

// The centre of the image in double precision.
struct Centre {
    double x;
    double y;
};

Centre centre_of(const CDibImage& image)
{
    return {(0 + image.GetWidth() - 1) / 2.0, (0 + image.GetHeight() - 1) / 2.0};
}

} // namespace

BOOL CDibImage::MotionBlurLinear(int angle, int length, CProgressCtrl*)
{
    const double a = radians(angle);
    const int dx = static_cast<int>(std::cos(a) * length);
    const int dy = static_cast<int>(std::sin(a) * length);
    // Every step moves one pixel along the major axis, so no walk stays inside the image
    // for more steps than its width and height together.
    const int count = std::clamp(length, 0, m_nWidth + m_nHeight + 1);
    std::vector<Offset> walk;
    try {
        walk = line_walk(dx, dy, count);
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    return blur_each_pixel(*this, [&](SampleMean& mean, int x, int y) {
        for (const Offset& o : walk) {
            if (!inside(*this, x + o.dx, y + o.dy))
                break;
            mean.Add(x + o.dx, y + o.dy);
        }
    });
}

BOOL CDibImage::MotionBlurRadial(int angle, int, CProgressCtrl*)
{
    const Centre c = centre_of(*this);
    const int xr = static_cast<int>(std::max(c.x, m_nWidth - c.x));
    const int yr = static_cast<int>(std::max(c.y, m_nHeight - c.y));
    const int reach = static_cast<int>(std::sqrt(double(xr) * xr + double(yr) * yr));
    const double a = radians(angle);
    // A negative angle would leave fewer than two samples to spread the arc over; an angle
    // of many turns would ask for more samples than the arc can show, and is refused.
    const double samples = std::sqrt(double(reach)) * 4 * a + 2;
    if (!(samples < kMostArcSamples))
        return FALSE;
    const int n = std::max(static_cast<int>(samples), 2);
    const float theta = static_cast<float>(a / (n - 1));
    const float offset = (n - 1) * theta / 2;
    std::vector<float> cosines, sines;
    if (!try_resize(cosines, std::size_t(n)) || !try_resize(sines, std::size_t(n)))
        return FALSE;
    for (int k = 0; k < n; ++k) {
        const double at = k * theta - offset;
        cosines[k] = static_cast<float>(std::cos(at));
        sines[k] = static_cast<float>(std::sin(at));
    }
    return blur_each_pixel(*this, [&](SampleMean& mean, int x, int y) {
        const int u = static_cast<int>(x - c.x);
        const int v = static_cast<int>(y - c.y);
        const int r = static_cast<int>(std::sqrt(double(u) * u + double(v) * v));
        int step = r == 0 ? 1 : reach / r;
        step = std::clamp(step, 1, n - 1);
        for (int k = 0; k < n; k += step) {
            const int sx = static_cast<int>(u * cosines[k] + c.x - v * sines[k]);
            const int sy = static_cast<int>(u * sines[k] + c.y + v * cosines[k]);
            if (inside(*this, sx, sy))
                mean.Add(sx, sy);
        }
    });
}

BOOL CDibImage::MotionBlurZoom(int, int distance, CProgressCtrl*)
{
    const Centre c = centre_of(*this);
    // Past 100 steps per pixel of the longer side every sample but the centre's own has left
    // the image; the centre's mean is itself however many samples it takes.
    distance = std::min(distance, 200 * (std::max(m_nWidth, m_nHeight) + 1));
    return blur_each_pixel(*this, [&](SampleMean& mean, int x, int y) {
        for (int k = 0; k < distance; ++k) {
            const float scale = 1 + 0.02f * k;
            const int sx = static_cast<int>(c.x + (x - c.x) * scale);
            const int sy = static_cast<int>(c.y + (y - c.y) * scale);
            if (!inside(*this, sx, sy))
                break;
            mean.Add(sx, sy);
        }
    });
}

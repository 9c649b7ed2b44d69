// Motion blurs of a 24-bit image: along a straight line, along arcs round the image centre and
// along rays from it. Each pixel becomes the mean of its samples, written in place at once,
// so that later pixels sampling earlier ones read their new values. Samples never leave the
// image: the walks stop or skip there.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "image/DibImage.h"
#include "image/ops/op_frame.h"
#include "platform/parallel_for.h"
#include "platform/vector_clones.h"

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

bool blurrable(const CDibImage& image)
{
    return image.GetHandle() && image.GetBitCount() == 24 && image.GetWidth() > 0 &&
           image.GetHeight() > 0;
}

template <class PixelFn>
BOOL blur_each_pixel(CDibImage& image, CProgressCtrl* progress, PixelFn&& pixelFn)
{
    if (!blurrable(image))
        return FALSE;
    LockedBits bits(image);
    if (!bits)
        return FALSE;
    SampleMean mean(image, bits);
    RowProgress rows(progress, image.GetHeight());
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            pixelFn(mean, x, y);
            mean.Store(x, y);
        }
        rows.RowsDone(y + 1);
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

// A pixel's walk leaves the image once and for all: both coordinates move one way only, so
// the samples a pixel takes before its walk stops are all the walk's positions inside the
// image. A row's sums can therefore be built one walk position at a time, each adding a
// stretch of one source row, instead of one pixel at a time.
//
// The walk reads pixels of its own row to the left, already blurred, when it starts along
// the row leftward; then every pixel waits for the one before it and the rows cannot be
// summed this way.
bool reads_blurred_pixels_of_its_row(const std::vector<Offset>& walk)
{
    return std::any_of(walk.begin(), walk.end(),
                       [](const Offset& o) { return o.dy == 0 && o.dx < 0; });
}

// True when every sample lies in a later row or later in the pixel's own row: the blur then
// reads unblurred pixels only.
bool reads_unblurred_pixels_only(const std::vector<Offset>& walk)
{
    return std::all_of(walk.begin(), walk.end(),
                       [](const Offset& o) { return o.dy > 0 || (o.dy == 0 && o.dx >= 0); });
}

template <class Sum>
VELMORA_VECTOR_CLONES_TEMPLATE void add_bytes(Sum* __restrict sums, const BYTE* __restrict bytes,
                                              int count)
{
    for (int i = 0; i < count; ++i)
        sums[i] += bytes[i];
}

// sums / counts, truncated. `Real` divides exactly: its quotient never reaches the next whole
// number when the true one lies below it (the sums are far below its precision's limit).
template <class Sum, class Real>
VELMORA_VECTOR_CLONES_TEMPLATE void store_means(BYTE* __restrict out, const Sum* __restrict sums,
                                                const Sum* __restrict counts, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = static_cast<BYTE>(static_cast<int>(Real(sums[i]) / Real(counts[i])));
}

// The image rows the linear blur reads from and writes to.
struct BlurRows {
    std::vector<const BYTE*> colourFrom, alphaFrom;
    std::vector<BYTE*> colourTo, alphaTo;
};

// One row's sums of its pixels' walks, per colour byte and per alpha byte, and how many
// samples each byte took. Sixteen-bit sums where the walk is short enough.
template <class Sum> class LineSums {
public:
    using Real = std::conditional_t<sizeof(Sum) == 2, float, double>;

    bool Allocate(int width, bool alpha)
    {
        return try_resize(m_colour, std::size_t(width) * 3) &&
               try_resize(m_colourCounts, std::size_t(width) * 3) &&
               try_resize(m_counts, std::size_t(width) + 1) &&
               (!alpha || try_resize(m_alpha, std::size_t(width)));
    }

    void Blur(const std::vector<Offset>& walk, const BlurRows& rows, int width, int y)
    {
        const int height = int(rows.colourFrom.size());
        const bool alpha = !m_alpha.empty();
        std::fill(m_colour.begin(), m_colour.end(), Sum(0));
        std::fill(m_alpha.begin(), m_alpha.end(), Sum(0));
        std::fill(m_counts.begin(), m_counts.end(), Sum(0));
        for (const Offset& o : walk) {
            const int sy = y + o.dy;
            const int first = std::max(0, -o.dx);
            const int end = std::min(width, width - o.dx);
            if (sy < 0 || sy >= height || first >= end)
                break;
            add_bytes(&m_colour[3 * first], rows.colourFrom[sy] + 3 * (first + o.dx),
                      3 * (end - first));
            if (alpha)
                add_bytes(&m_alpha[first], rows.alphaFrom[sy] + first + o.dx, end - first);
            // Counts as steps: +1 where the stretch starts, -1 where it ends.
            ++m_counts[first];
            --m_counts[end];
        }
        Sum count = 0;
        for (int x = 0; x < width; ++x) {
            count += m_counts[x];
            m_counts[x] = count;
            m_colourCounts[3 * x] = m_colourCounts[3 * x + 1] = m_colourCounts[3 * x + 2] = count;
        }
        store_means<Sum, Real>(rows.colourTo[y], m_colour.data(), m_colourCounts.data(), 3 * width);
        if (alpha)
            store_means<Sum, Real>(rows.alphaTo[y], m_alpha.data(), m_counts.data(), width);
    }

private:
    std::vector<Sum> m_colour, m_alpha, m_colourCounts, m_counts;
};

// Blurs every row from `rows`' sources into its targets. A walk that reads unblurred pixels
// only reads a copy of the image, and the rows are shared over the cores; any other is
// blurred in place one row after another from the top, each row reading the rows above as
// they were blurred.
template <class Sum>
BOOL blur_rows(CDibImage& image, const std::vector<Offset>& walk, CProgressCtrl* progress)
{
    const int width = image.GetWidth(), height = image.GetHeight();
    LockedBits bits(image);
    if (!bits)
        return FALSE;
    const bool alpha = image.HasAlpha();
    if (alpha && image.GetAlphaSize() < std::size_t(width) * height)
        return FALSE;
    const bool parallel = reads_unblurred_pixels_only(walk) && ParallelWorkerCount() > 1;
    std::unique_ptr<CDibImage> copy;
    std::unique_ptr<LockedBits> copyBits;
    if (parallel) {
        copy = make_work_copy(image);
        if (!copy)
            return FALSE;
        copyBits = std::make_unique<LockedBits>(*copy);
        if (!*copyBits)
            return FALSE;
    }
    BlurRows rows;
    const int slots = parallel ? ParallelWorkerCount() : 1;
    std::vector<LineSums<Sum>> sums;
    try {
        rows.colourFrom.resize(height);
        rows.colourTo.resize(height);
        rows.alphaFrom.resize(alpha ? height : 0);
        rows.alphaTo.resize(alpha ? height : 0);
        sums.resize(slots);
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    for (LineSums<Sum>& s : sums)
        if (!s.Allocate(width, alpha))
            return FALSE;
    for (int y = 0; y < height; ++y) {
        rows.colourTo[y] = bits.Row(y);
        rows.colourFrom[y] = parallel ? copyBits->Row(y) : bits.Row(y);
        if (alpha) {
            rows.alphaTo[y] = image.GetAlphaPlane() + std::size_t(y) * width;
            rows.alphaFrom[y] =
                (parallel ? copy->GetAlphaPlane() : image.GetAlphaPlane()) + std::size_t(y) * width;
        }
    }
    RowProgress done(progress, height);
    if (parallel) {
        ParallelFor(
            height, 16,
            [&](int begin, int end, int slot) {
                for (int y = begin; y < end; ++y)
                    sums[slot].Blur(walk, rows, width, y);
            },
            [&](int rowsDone) { done.RowsDone(rowsDone); });
    } else {
        for (int y = 0; y < height; ++y) {
            sums[0].Blur(walk, rows, width, y);
            done.RowsDone(y + 1);
        }
    }
    return TRUE;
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

BOOL CDibImage::MotionBlurLinear(int angle, int length, CProgressCtrl* progress)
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
    // An empty walk leaves every pixel as it is.
    if (walk.empty() || reads_blurred_pixels_of_its_row(walk)) {
        return blur_each_pixel(*this, progress, [&](SampleMean& mean, int x, int y) {
            for (const Offset& o : walk) {
                if (!inside(*this, x + o.dx, y + o.dy))
                    break;
                mean.Add(x + o.dx, y + o.dy);
            }
        });
    }
    if (!blurrable(*this))
        return FALSE;
    // The sums of a pixel's samples: 255 for each of them.
    constexpr int kShortSumSamples = 0xFFFF / 255;
    return walk.size() <= kShortSumSamples ? blur_rows<std::uint16_t>(*this, walk, progress)
                                           : blur_rows<std::uint32_t>(*this, walk, progress);
}

BOOL CDibImage::MotionBlurRadial(int angle, int, CProgressCtrl* progress)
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
    return blur_each_pixel(*this, progress, [&](SampleMean& mean, int x, int y) {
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

BOOL CDibImage::MotionBlurZoom(int, int distance, CProgressCtrl* progress)
{
    const Centre c = centre_of(*this);
    // Past 100 steps per pixel of the longer side every sample but the centre's own has left
    // the image; the centre's mean is itself however many samples it takes.
    distance = std::min(distance, 200 * (std::max(m_nWidth, m_nHeight) + 1));
    return blur_each_pixel(*this, progress, [&](SampleMean& mean, int x, int y) {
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

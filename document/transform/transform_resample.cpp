// The transform resampler's walk: every result pixel's canvas position is mapped back into the
// source with the inverse matrix, one addition per homogeneous coordinate and pixel.

#include "document/transform/transform_resample.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "base/state/frame_globals.h"
#include "document/paths/locked_paths.h"
#include "document/transform/content_scale.h"
#include "document/transform/transform_geometry.h"
#include "document/transform/transform_sampling.h"
#include "image/DibImage.h"
#include "image/image_limits.h"
#include "image/pixel_colors.h"
#include "image/shear_mix.h"
#include "pixel/matrix3.h"
#include "pixel/pixel_region.h"
#include "pixel/pixel_region_scale.h"
#include "platform/parallel_for.h"

namespace {

// Source positions past this many pixels are outside: ×1024 they would leave the int range.
constexpr double kMaxSourcePosition = 2097151.0;
constexpr double kSupersampleSpan = 1.4142135623730951;

bool usable(double u, double v)
{
    return std::isfinite(u) && std::isfinite(v) && std::fabs(u) < kMaxSourcePosition &&
           std::fabs(v) < kMaxSourcePosition;
}

// A canvas position mapped by the inverse matrix, before the perspective divide.
struct Homogeneous {
    double u, v, w;

    static Homogeneous at(const Matrix3& m, double x, double y)
    {
        return {m.m[0][0] * x + m.m[0][1] * y + m.m[0][2],
                m.m[1][0] * x + m.m[1][1] * y + m.m[1][2],
                m.m[2][0] * x + m.m[2][1] * y + m.m[2][2]};
    }
    void step(const Matrix3& m)
    {
        u += m.m[0][0];
        v += m.m[1][0];
        w += m.m[2][0];
    }
    // An affine matrix keeps w at exactly 1, where the division would change nothing.
    void normalised(double* x, double* y) const
    {
        const bool plain = w == 0 || w == 1;
        *x = plain ? u : u / w;
        *y = plain ? v : v / w;
    }
};

struct WalkSetup {
    Matrix3 inv;
    SourcePixels src;
    BYTE background[4] = {};
    int sx1, sy1;        // the source's canvas offset
    int outBytes;        // bytes of one result pixel
    bool outAlpha;
};

// Writes a sample as a result pixel.
inline BYTE* put_sample(const WalkSetup& s, const BYTE* sample, BYTE* out)
{
    for (int k = 0; k < s.src.colourBytes; ++k)
        *out++ = sample[k];
    if (s.outAlpha)
        *out++ = sample[3];
    return out;
}

// Nearest neighbour. Matrices that map pixels onto pixels sample each pixel's centre, so flips
// and turns copy every pixel to its mirrored place; others truncate the corner's position.
void walk_nearest(const WalkSetup& s, const PixelRegion* dest, int x1, int y1, bool exact,
                  BYTE* row)
{
    const double half = exact ? 0.5 : 0;
    BYTE sample[4];
    for (int j = 0; j < dest->h; ++j) {
        Homogeneous h = Homogeneous::at(s.inv, x1 + dest->x + half, y1 + dest->y + j + half);
        BYTE* out = row;
        for (int i = 0; i < dest->w; ++i, h.step(s.inv)) {
            double u, v;
            h.normalised(&u, &v);
            const BYTE* pick = s.background;
            if (usable(u, v)) {
                const int iu = static_cast<int>(exact ? std::floor(u) : std::trunc(u)) - s.sx1;
                const int iv = static_cast<int>(exact ? std::floor(v) : std::trunc(v)) - s.sy1;
                if (s.src.contains(iu, iv)) {
                    s.src.read(iu, iv, sample);
                    pick = sample;
                }
            }
            out = put_sample(s, pick, out);
        }
        pixel_region_write_row(dest, dest->x, dest->y + j, dest->w, row);
    }
}

// True when every kernel's block around source position (u, v) lies wholly outside the
// source (the widest, Lanczos, reaches four pixels out): the sample has no coverage.
bool far_outside(const SourcePixels& src, double u, double v)
{
    return u < -4 || v < -4 || u >= src.width + 4 || v >= src.height + 4;
}

// True when the four neighbours' source positions lie more than √2 apart on either axis.
bool needs_supersampling(const double* nu, const double* nv)
{
    for (int k = 0; k < 4; ++k)
        if (std::fabs(nu[k] - nu[(k + 1) % 4]) > kSupersampleSpan ||
            std::fabs(nv[k] - nv[(k + 1) % 4]) > kSupersampleSpan)
            return true;
    return false;
}

struct KernelSampler {
    int kind;
    const float* lanczos;

    // Samples at `count` positions, four bytes apart.
    void run(NeighbourhoodBuffer* nb, const double* u, const double* v, int count,
             BYTE* samples) const
    {
        if (kind == INTERP_BICUBIC) {
            sample_bicubic_run(nb, u, v, count, samples);
            return;
        }
        for (int i = 0; i < count; ++i) {
            if (kind == INTERP_BILINEAR)
                sample_bilinear(nb, u[i], v[i], samples + 4 * i);
            else
                sample_lanczos(nb, lanczos, u[i], v[i], samples + 4 * i);
        }
    }
};

// How far a coordinate of magnitude up to `bound` can drift from its exact value over
// `count` steps of the walk, with room to spare.
double stepping_slack(double bound, int count)
{
    return 4.0 * (count + 1.0) * bound * DBL_EPSILON;
}

// True when every pixel of a row of `count` goes straight to the kernel: the matrix is
// affine (w stays exactly 1), every position the row visits is usable, and its neighbours
// stay closer than the supersampling span, all by more than the steps' rounding can change.
// Positions move linearly along the row, so its two ends bound them.
bool row_takes_kernel_only(const Matrix3& inv, const Homogeneous& centre,
                           const Homogeneous* around, int count)
{
    if (inv.m[2][0] != 0 || inv.m[2][1] != 0 || inv.m[2][2] != 1)
        return false;
    const double du = inv.m[0][0] * (count - 1), dv = inv.m[1][0] * (count - 1);
    double bound = 0;
    auto widen = [&bound, du, dv](const Homogeneous& h) {
        bound = std::max({bound, std::fabs(h.u), std::fabs(h.v), std::fabs(h.u + du),
                          std::fabs(h.v + dv)});
    };
    widen(centre);
    for (int k = 0; k < 4; ++k)
        widen(around[k]);
    if (!std::isfinite(bound))
        return false;
    const double slack = stepping_slack(bound, count);
    if (bound + slack >= kMaxSourcePosition)
        return false;
    for (int k = 0; k < 4; ++k) {
        const Homogeneous& a = around[k];
        const Homogeneous& b = around[(k + 1) % 4];
        if (std::fabs(a.u - b.u) + 3 * slack >= kSupersampleSpan ||
            std::fabs(a.v - b.v) + 3 * slack >= kSupersampleSpan)
            return false;
    }
    return true;
}

// What one thread of the walk works in: the row's samples, four bytes each, and the
// positions that go to the kernel, gathered so that it takes them together.
struct RowScratch {
    std::unique_ptr<NeighbourhoodBuffer, decltype(&neighbourhood_free)> nb{nullptr,
                                                                          &neighbourhood_free};
    std::vector<BYTE> samples;
    std::vector<double> u, v;  // relative to the source
    std::vector<int> at;       // the row pixel of each
    std::vector<BYTE> sampled; // the kernel's samples
    std::vector<BYTE> packed;  // the row as the region's transfer takes it
};

// The samples of row j of the result: each pixel's footprint decides between the kernel and
// supersampling.
void walk_interpolated_row(const WalkSetup& s, const PixelRegion* dest, int x1, int y1, int j,
                           const KernelSampler& kernel, int depth, RowScratch& scratch)
{
    static const int kOffsets[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}}; // L, U, R, D
    const double x = x1 + dest->x, y = y1 + dest->y + j;
    Homogeneous centre = Homogeneous::at(s.inv, x, y);
    Homogeneous around[4];
    for (int k = 0; k < 4; ++k)
        around[k] = Homogeneous::at(s.inv, x + kOffsets[k][0], y + kOffsets[k][1]);
    BYTE* samples = scratch.samples.data();
    int queued = 0;
    // What the queue reads, held where its stores cannot make the loops read it again.
    const SourcePixels src = s.src;
    const double left = s.sx1, top = s.sy1;
    double* const queuedU = scratch.u.data();
    double* const queuedV = scratch.v.data();
    int* const queuedAt = scratch.at.data();
    auto sample = [&](int i, double u, double v) {
        const double su = u - left, sv = v - top;
        if (far_outside(src, su, sv)) {
            std::memset(samples + 4 * i, 0, 4);
            return;
        }
        queuedU[queued] = su;
        queuedV[queued] = sv;
        queuedAt[queued++] = i;
    };
    if (row_takes_kernel_only(s.inv, centre, around, dest->w)) {
        // w stays exactly 1: the positions are u and v as the steps leave them.
        const double stepU = s.inv.m[0][0], stepV = s.inv.m[1][0];
        double u = centre.u, v = centre.v;
        for (int i = 0; i < dest->w; ++i, u += stepU, v += stepV)
            sample(i, u, v);
    } else {
        for (int i = 0; i < dest->w; ++i) {
            double u, v, nu[4], nv[4];
            centre.normalised(&u, &v);
            bool inRange = usable(u, v);
            for (int k = 0; k < 4; ++k) {
                around[k].normalised(&nu[k], &nv[k]);
                inRange = inRange && usable(nu[k], nv[k]);
            }
            if (!inRange) {
                std::memset(samples + 4 * i, 0, 4);
            } else if (needs_supersampling(nu, nv)) {
                SampleDiamond d;
                d.cx = static_cast<int>((u - s.sx1) * 1024);
                d.cy = static_cast<int>((v - s.sy1) * 1024);
                for (int k = 0; k < 4; ++k) {
                    d.px[k] = static_cast<int>((nu[k] - s.sx1) * 1024);
                    d.py[k] = static_cast<int>((nv[k] - s.sy1) * 1024);
                }
                sample_supersampled(&s.src, s.background, d, depth, samples + 4 * i);
            } else {
                sample(i, u, v);
            }
            centre.step(s.inv);
            for (Homogeneous& n : around)
                n.step(s.inv);
        }
    }
    // With every pixel queued, in order, the kernel writes the row's samples itself.
    const bool whole = queued == dest->w;
    kernel.run(scratch.nb.get(), scratch.u.data(), scratch.v.data(), queued,
               whole ? samples : scratch.sampled.data());
    if (whole)
        return;
    for (int k = 0; k < queued; ++k)
        std::memcpy(samples + 4 * scratch.at[k], &scratch.sampled[4 * k], 4);
}

// Writes a row of samples into the result's colour row and alpha row (null without one).
void store_samples(const WalkSetup& s, const BYTE* samples, int count, BYTE* colour, BYTE* alpha)
{
    if (s.src.colourBytes == 1) {
        for (int i = 0; i < count; ++i)
            colour[i] = samples[4 * i];
        return;
    }
    if (alpha) {
        // A sample is laid out as a cell of the shears: three colour bytes, then alpha.
        pixels_from_cells(samples, colour, alpha, static_cast<std::size_t>(count));
        return;
    }
    for (int i = 0; i < count; ++i, samples += 4) {
        colour[3 * i] = samples[0];
        colour[3 * i + 1] = samples[1];
        colour[3 * i + 2] = samples[2];
    }
}

// Rows of the result go straight into a locked image's rows when the region lies inside it,
// which lets several threads make them; otherwise one thread hands them to the region.
void walk_interpolated(const WalkSetup& s, const PixelRegion* dest, int x1, int y1,
                       const KernelSampler& kernel, int depth, std::vector<RowScratch>& scratches)
{
    PixelRegionAccess access(dest);
    const bool direct = access.ok() && dest->x >= 0 && dest->y >= 0 &&
                        dest->x + dest->w <= dest->source_width &&
                        dest->y + dest->h <= dest->source_height;
    if (!direct) {
        RowScratch& scratch = scratches.front();
        for (int j = 0; j < dest->h; ++j) {
            walk_interpolated_row(s, dest, x1, y1, j, kernel, depth, scratch);
            BYTE* out = scratch.packed.data();
            for (int i = 0; i < dest->w; ++i)
                out = put_sample(s, &scratch.samples[4 * i], out);
            pixel_region_write_row(dest, dest->x, dest->y + j, dest->w, scratch.packed.data());
        }
        return;
    }
    const PixelRegionRows rows = access.rows();
    ParallelFor(dest->h, 8, [&](int begin, int end, int slot) {
        RowScratch& scratch = scratches[slot];
        for (int j = begin; j < end; ++j) {
            walk_interpolated_row(s, dest, x1, y1, j, kernel, depth, scratch);
            store_samples(s, scratch.samples.data(), dest->w, rows.colour + j * rows.colour_step,
                          s.outAlpha && rows.alpha ? rows.alpha + j * rows.alpha_step : nullptr);
        }
    });
}

// The resampler's view of the source and its background sample.
void describe_source(const CDibImage* target, const CDibImage* source,
                     const PixelRegionRows& rows, WalkSetup& s)
{
    SourcePixels& src = s.src;
    src.top = rows.colour;
    src.step = rows.colour_step;
    src.alpha = rows.alpha;
    src.width = source->GetWidth();
    src.height = source->GetHeight();
    const bool channel = source->GetBytesPerPixel() == 1;
    src.colourBytes = channel ? 1 : 3;
    src.sampleBytes = channel ? 1 : 4;
    src.coverage = channel ? 0 : 3;
    // Outside a channel is unselected; outside a colour image is transparent background.
    if (!channel)
        background_fill_pixel(GetDibPixelKind(target ? target : source), s.background);
}

} // namespace

BOOL transform_region(CDibImage* target, CDibImage* source, int sourceX, int sourceY,
                      const PixelRegion* dest, int x1, int y1, int x2, int y2,
                      const Matrix3* forward, int interpolation, int depth)
{
    WalkSetup s;
    if (!source || !dest || dest->w <= 0 || dest->h <= 0 || !matrix3_invert(forward, &s.inv))
        return FALSE;
    const bool exact = matrix3_is_pixel_exact(forward);
    if (exact)
        interpolation = INTERP_NEAREST;

    PixelRegion whole;
    pixel_region_attach_image(&whole, source, 0, 0, source->GetWidth(), source->GetHeight(),
                              false);
    PixelRegionAccess access(&whole);
    if (!access.ok())
        return FALSE;
    describe_source(target, source, access.rows(), s);
    s.sx1 = sourceX;
    s.sy1 = sourceY;
    s.outAlpha = pixel_region_has_alpha(dest);
    s.outBytes = s.src.colourBytes + (s.outAlpha ? 1 : 0);

    if (interpolation == INTERP_NEAREST) {
        std::vector<BYTE> row;
        try {
            row.resize(static_cast<std::size_t>(dest->w) * s.outBytes);
        } catch (const std::bad_alloc&) {
            return FALSE;
        }
        walk_nearest(s, dest, x1, y1, exact, row.data());
        return TRUE;
    }

    static const int kBlockSize[] = {0, 2, 4, 7};
    const int kind = interpolation >= INTERP_BILINEAR && interpolation <= INTERP_LANCZOS3
                         ? interpolation
                         : INTERP_BICUBIC;
    std::unique_ptr<float[]> lanczos;
    if (kind == INTERP_LANCZOS3 && !(lanczos = lanczos_lookup_table()))
        return FALSE;
    std::vector<RowScratch> scratches;
    try {
        const std::size_t width = static_cast<std::size_t>(dest->w);
        scratches.resize(static_cast<std::size_t>(ParallelWorkerCount()));
        for (RowScratch& scratch : scratches) {
            scratch.nb.reset(
                neighbourhood_new(&s.src, kBlockSize[kind], kBlockSize[kind], TRUE));
            if (!scratch.nb)
                return FALSE;
            neighbourhood_fill(scratch.nb.get(), s.background);
            scratch.samples.resize(4 * width);
            scratch.u.resize(width);
            scratch.v.resize(width);
            scratch.at.resize(width);
            scratch.sampled.resize(4 * width);
            scratch.packed.resize(width * s.outBytes);
        }
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    walk_interpolated(s, dest, x1, y1, KernelSampler{kind, lanczos.get()}, depth, scratches);
    return TRUE;
}

namespace {

CDibImage* carve(CDibImage* source, int width, int height)
{
    auto copy = std::make_unique<CDibImage>(*source, TRUE);
    const bool carved =
        content_scale_begin(source->GetDocument(), copy.get()) && content_scale_run(width, height);
    content_scale_end();
    return carved ? copy.release() : nullptr;
}

} // namespace

CDibImage* transform_image(CDibImage* target, CDibImage* source, int sourceX, int sourceY,
                           const Matrix3* matrix, int direction, int interpolation, int depth,
                           int boundsMode, int toolType, int* outX, int* outY, BOOL movePaths)
{
    if (!source || !source->GetHandle())
        return nullptr;
    Matrix3 forward = *matrix, inverse;
    if (direction == TRANSFORM_INVERSE && !matrix3_invert(matrix, &forward))
        return nullptr;
    if (!matrix3_invert(&forward, &inverse))
        return nullptr;
    int x1, y1, x2, y2;
    if (!transform_result_bounds(&forward, boundsMode, sourceX, sourceY,
                                 sourceX + source->GetWidth(), sourceY + source->GetHeight(), &x1,
                                 &y1, &x2, &y2))
        return nullptr;
    const std::int64_t width = std::int64_t(x2) - x1, height = std::int64_t(y2) - y1;
    if (!ImageAreaWithinLimit(width, height))
        return nullptr;

    std::unique_ptr<CDibImage> result;
    if (toolType == TRANSFORM_TOOL_CONTENT_SCALE) {
        result.reset(carve(source, static_cast<int>(width), static_cast<int>(height)));
    } else {
        // The walk sets every pixel.
        result.reset(transform_new_image(source, static_cast<int>(width),
                                         static_cast<int>(height), CDibImage::NewPixels::Unset));
        PixelRegion dest;
        if (result)
            pixel_region_attach_image(&dest, result.get(), 0, 0, result->GetWidth(),
                                      result->GetHeight(), true);
        if (result && !transform_region(target, source, sourceX, sourceY, &dest, x1, y1, x2, y2,
                                        &forward, interpolation, depth))
            result.reset();
    }
    if (!result)
        return nullptr;
    if (movePaths)
        TransformLockedPaths(source->GetDocument(), &forward);
    result->SetOffset(x1, y1);
    *outX = x1;
    *outY = y1;
    return result.release();
}

CDibImage* transform_new_image(const CDibImage* source, int width, int height,
                               CDibImage::NewPixels pixels)
{
    auto image = std::make_unique<CDibImage>();
    const bool unset = pixels == CDibImage::NewPixels::Unset;
    if (source->GetBytesPerPixel() == 1) {
        if (!image->CreateGrayDIB(width, height, pixels))
            return nullptr;
    } else if (!image->CreateDIB(width, height, 24, nullptr, pixels) ||
               (source->HasAlpha() &&
                !(unset ? image->CreateAlphaUnset() : image->CreateAlpha(255)))) {
        return nullptr;
    }
    return image.release();
}

void image_get_pixel_bytes(const CDibImage* image, int x, int y, BYTE* colour, BYTE* alpha)
{
    const BYTE* p = image->GetPixelPtr(x, y);
    if (!p)
        return;
    const int bytes = image->GetBytesPerPixel();
    for (int k = 0; k < bytes; ++k)
        colour[k] = p[k];
    GlobalUnlock(image->GetHandle());
    if (image->HasAlpha())
        *(alpha ? alpha : colour + bytes) = image->GetAlpha(x, y);
}

void transform_background_pixel(int kind, BYTE* out, int format, const BYTE* colour)
{
    if (kind < 0 || kind > 3 || (format != 0 && format != 1))
        return;
    const bool grey = kind >= DIB_PIXEL_GREY;
    if (format == 1) {
        for (int k = 0; k < (grey ? 1 : 3); ++k)
            out[k] = colour[0];
        return;
    }
    if (!grey) {
        out[0] = colour[0];
        out[1] = colour[1];
        out[2] = colour[2];
        return;
    }
    out[0] = static_cast<BYTE>(0.2126 * colour[2] + 0.7152 * colour[1] + 0.0722 * colour[0] + 0.5);
}

void background_fill_pixel(int kind, BYTE* out)
{
    const BYTE bgr[3] = {GetBValue(g_backgroundColor), GetGValue(g_backgroundColor),
                         GetRValue(g_backgroundColor)};
    transform_background_pixel(kind, out, 0, bgr);
}

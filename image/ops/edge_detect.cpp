// Find Edges, the Sobel magnitude map and the Laplace edge tracer.

#include "image/ops/edge_detect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "image/DibImage.h"
#include "image/image_document_sink.h"
#include "image/ops/edge_kernels.h"
#include "image/ops/gradient_run_wide.h"
#include "image/ops/op_frame.h"
#include "image/ops/truncated_roots.h"
#include "image/pixel_sampler.h"
#include "pixel/pixel_region.h"
#include "platform/progress.h"
#include "platform/vector_clones.h"
#include "res/image_strings.h"

EdgeDetectSettings g_edgeDetectSettings;

// --- Operators -------------------------------------------------------------------------------

namespace {

// truncate(sqrt(v^2 amount + h^2 amount)) for the two kernels.
int gradient_magnitude(const BYTE d[9], const EdgeKernel& kv, const EdgeKernel& kh)
{
    int v = 0;
    int h = 0;
    for (int k = 0; k < 9; ++k) {
        v += kv[k] * d[k];
        h += kh[k] * d[k];
    }
    const double amount = g_edgeDetectSettings.amount;
    return static_cast<int>(std::sqrt(double(v) * v * amount + double(h) * h * amount));
}

// Signs of the eight compass sums for d0, d1, d2, d3, d5, d6, d7, d8; the centre counts -2.
constexpr int kCompass[8][8] = {
    {1, 1, 1, 1, 1, -1, -1, -1},  {1, 1, 1, 1, -1, 1, -1, -1}, {1, 1, -1, 1, -1, 1, 1, -1},
    {1, -1, -1, 1, -1, 1, 1, 1},  {-1, -1, -1, 1, 1, 1, 1, 1}, {-1, -1, 1, -1, 1, 1, 1, 1},
    {-1, 1, 1, -1, 1, -1, 1, 1},  {1, 1, 1, -1, 1, -1, -1, 1},
};
constexpr int kCompassBytes[8] = {0, 1, 2, 3, 5, 6, 7, 8};

int edge_none(const BYTE*)
{
    return -1;
}

int clamp_response(int value)
{
    return std::clamp(value, 0, 255);
}

} // namespace

int EdgeSobel(const BYTE d[9])
{
    return gradient_magnitude(d, kSobelV, kSobelH);
}

int EdgeGradient(const BYTE d[9])
{
    return gradient_magnitude(d, kGradientV, kGradientH);
}

int EdgeRoberts(const BYTE d[9])
{
    return gradient_magnitude(d, kRobertsV, kRobertsH);
}

int EdgeDifferential(const BYTE d[9])
{
    return gradient_magnitude(d, kDifferentialV, kDifferentialH);
}

int EdgePrewitt(const BYTE d[9])
{
    int best = 0;
    for (const auto& signs : kCompass) {
        int sum = -2 * d[4];
        for (int k = 0; k < 8; ++k)
            sum += signs[k] * d[kCompassBytes[k]];
        best = std::max(best, sum);
    }
    return static_cast<int>(g_edgeDetectSettings.amount * best);
}

int EdgeLaplace(const BYTE d[9])
{
    const int sum = d[0] + d[1] + d[2] + d[3] - 8 * d[4] + d[5] + d[6] + d[7] + d[8];
    return static_cast<int>(g_edgeDetectSettings.amount * sum);
}

namespace {

using EdgeOperator = int (*)(const BYTE*);

EdgeOperator chosen_operator()
{
    switch (g_edgeDetectSettings.op) {
    case kEdgeSobel:
        return EdgeSobel;
    case kEdgePrewitt:
        return EdgePrewitt;
    case kEdgeGradient:
        return EdgeGradient;
    case kEdgeRoberts:
        return EdgeRoberts;
    case kEdgeDifferential:
        return EdgeDifferential;
    case kEdgeLaplace:
        return EdgeLaplace;
    default:
        return edge_none;
    }
}

} // namespace

int EdgeDetect(const BYTE d[9])
{
    return clamp_response(chosen_operator()(d));
}

// --- Find Edges ------------------------------------------------------------------------------

namespace {

struct Bounds {
    int left, top, right, bottom;
};

// Pixel addresses of a 3x3 neighbourhood, n[3 i + j] for pixel (x + i - 1, y + j - 1).
using Neighbours = const BYTE* [9];
// Room for nine pixels read one by one, colour and alpha.
using FetchedPixels = BYTE[9][4];

void neighbours_from_rows(Neighbours& n, BYTE* const rows[3], int x, int bytes)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            n[3 * i + j] = rows[j] + (x + i - 1) * bytes;
}

// The gradient magnitude of a run of bytes, as gradient_magnitude gives it byte by byte:
// for a whole amount in vectors where the processor has them, else the squares summed
// for a piece in vector code, then their truncated roots.
constexpr int kRunPiece = 256;

template <const EdgeKernel& KV, const EdgeKernel& KH>
VELMORA_VECTOR_CLONES_TEMPLATE void squared_magnitudes(const BYTE* const* d, double amount, int count,
                                              double* __restrict squares)
{
    const BYTE* n[9];
    for (int k = 0; k < 9; ++k)
        n[k] = d[k];
    for (int j = 0; j < count; ++j) {
        int v = 0;
        int h = 0;
        for (int k = 0; k < 9; ++k) {
            v += KV[k] * n[k][j];
            h += KH[k] * n[k][j];
        }
        squares[j] = double(v) * v * amount + double(h) * h * amount;
    }
}

using EdgeRun = void (*)(const BYTE* const* d, int count, BYTE* out);

template <const EdgeKernel& KV, const EdgeKernel& KH>
void gradient_run(const BYTE* const* d, int count, BYTE* out)
{
    const double amount = g_edgeDetectSettings.amount;
    int start = 0;
    if (const int whole = whole_gradient_amount(amount))
        start = whole_amount_gradient_run<KV, KH>(d, count, whole, out);
    double squares[kRunPiece];
    for (; start < count; start += kRunPiece) {
        const int length = std::min(kRunPiece, count - start);
        const BYTE* piece[9];
        for (int k = 0; k < 9; ++k)
            piece[k] = d[k] + start;
        squared_magnitudes<KV, KH>(piece, amount, length, squares);
        truncated_roots(squares, length, out + start);
    }
}

struct FindEdgesJob {
    const LockedBits& src;
    const LockedBits& dst;
    const PixelSampler* sampler;
    Bounds bounds;
    int bytes;
    CProgressCtrl* progress;
};

// One template instance per operator, so the inner loop calls it directly. `Run`, when
// given, does the inside of each row at once.
template <EdgeOperator Op, EdgeRun Run = nullptr> void find_edges_rows(const FindEdgesJob& job)
{
    const Bounds& b = job.bounds;
    const int w = b.right - b.left;
    const double area = double(w) * (b.bottom - b.top);
    std::int64_t done = 0;
    for (int y = b.top; y < b.bottom; ++y) {
        const bool rowInterior = b.top < y && y < b.bottom - 2;
        BYTE* rows[3] = {};
        if (rowInterior)
            for (int j = 0; j < 3; ++j)
                rows[j] = job.src.Row(y + j - 1);
        BYTE* out = job.dst.Row(y) + b.left * job.bytes;
        for (int x = b.left; x < b.right; ++x, out += job.bytes) {
            Neighbours n;
            FetchedPixels fetched = {};
            if (rowInterior && b.left < x && x < b.right - 2) {
                neighbours_from_rows(n, rows, x, job.bytes);
                if constexpr (Run != nullptr) {
                    // Columns x .. right - 3 together.
                    const int count = (b.right - 2 - x) * job.bytes;
                    Run(n, count, out);
                    out += count - job.bytes;
                    x = b.right - 3;
                    continue;
                }
            } else {
                for (int k = 0; k < 9; ++k) {
                    pixel_sampler_get(job.sampler, x + k / 3 - 1, y + k % 3 - 1, fetched[k]);
                    n[k] = fetched[k];
                }
            }
            for (int c = 0; c < job.bytes; ++c) {
                BYTE d[9];
                for (int k = 0; k < 9; ++k)
                    d[k] = n[k][c];
                out[c] = static_cast<BYTE>(clamp_response(Op(d)));
            }
        }
        done += w;
        if (job.progress && y % 5 == 0)
            job.progress->SetPos(static_cast<int>(done / area * 100));
    }
}

void find_edges_with_chosen_operator(const FindEdgesJob& job)
{
    switch (g_edgeDetectSettings.op) {
    case kEdgeSobel:
        return find_edges_rows<EdgeSobel, gradient_run<kSobelV, kSobelH>>(job);
    case kEdgePrewitt:
        return find_edges_rows<EdgePrewitt>(job);
    case kEdgeGradient:
        return find_edges_rows<EdgeGradient, gradient_run<kGradientV, kGradientH>>(job);
    case kEdgeRoberts:
        return find_edges_rows<EdgeRoberts, gradient_run<kRobertsV, kRobertsH>>(job);
    case kEdgeDifferential:
        return find_edges_rows<EdgeDifferential, gradient_run<kDifferentialV, kDifferentialH>>(job);
    case kEdgeLaplace:
        return find_edges_rows<EdgeLaplace>(job);
    default:
        return find_edges_rows<edge_none>(job);
    }
}

// An image of the same size and depth as `image`, black or with its pixels left unset for a
// caller that sets every one; null when it cannot be made.
std::unique_ptr<CDibImage> make_image_like(const CDibImage& image, CDibImage::NewPixels pixels)
{
    auto made = std::unique_ptr<CDibImage>(new (std::nothrow) CDibImage);
    if (!made)
        return nullptr;
    const int w = image.GetWidth(), h = image.GetHeight();
    const BOOL ok = image.GetBitCount() == 8 ? made->CreateGrayDIB(w, h, pixels)
                                             : made->CreateDIB(w, h, 24, nullptr, pixels);
    return ok ? std::move(made) : nullptr;
}

// The edges of `source` inside `b`, with its sampler's rectangle the selection bounds in
// `doc`, into the pixels of `target`, an image of its size and depth; false when the pixels
// cannot be locked or memory is short.
bool find_edges_in_bounds(CDibImage& source, CImageDoc* doc, const Bounds& b, CDibImage& target,
                          CProgressCtrl* progress)
{
    if (g_edgeDetectSettings.amount < 1.0)
        g_edgeDetectSettings.amount = 1.0;
    if (progress) {
        progress->SetRange(0, 100);
        progress->SetPos(0);
    }
    PixelSampler* sampler = pixel_sampler_new(&source, doc);
    if (!sampler)
        return false;
    pixel_sampler_set_edge_mode(sampler, g_edgeDetectSettings.edgeMode);
    LockedBits src(source);
    LockedBits dst(target);
    if (src && dst)
        find_edges_with_chosen_operator(
            {src, dst, sampler, b, source.GetBytesPerPixel(), progress});
    pixel_sampler_free(sampler);
    return src && dst;
}

// Tells the image's document the area changed, as Find Edges does; a preview copy shows
// nothing, its renderer drawing the result itself.
void announce_edges(CDibImage& image, const Bounds& b, CProgressCtrl* progress)
{
    if (progress)
        progress->SetPos(100);
    const CImageDoc* doc = image.GetDocument();
    if (!doc || !image_document_sink().is_preview_copy(doc))
        image.InvalidateRect(b.left, b.top, b.right - b.left, b.bottom - b.top);
}

} // namespace

void CDibImage::FindEdges(CImageDoc* doc, UINT undoNameId, CProgressCtrl* progress)
{
    if (op_channels(*this) == 0)
        return;
    Bounds b{};
    GetSelectionBounds(doc, &b.left, &b.top, &b.right, &b.bottom);
    // Pixels outside the processed rectangle stay black in the image that replaces this one;
    // a rectangle of the whole image sets every pixel.
    const bool whole = b.left == 0 && b.top == 0 && b.right == m_nWidth && b.bottom == m_nHeight;
    std::unique_ptr<CDibImage> edges =
        make_image_like(*this, whole ? NewPixels::Unset : NewPixels::Zeroed);
    if (!edges || !find_edges_in_bounds(*this, doc, b, *edges, progress))
        return;
    // Without its undo step the change must not happen.
    if (undoNameId != 0 && !SaveUndo(undoNameId, TRUE, RECT{}))
        return;
    Attach(edges->Detach());
    announce_edges(*this, b, progress);
}

bool find_edges_into(CDibImage& source, CDibImage& target, CProgressCtrl* progress)
{
    const int w = source.GetWidth(), h = source.GetHeight();
    if (op_channels(source) == 0 || target.GetBitCount() != source.GetBitCount() ||
        target.GetWidth() != w || target.GetHeight() != h)
        return false;
    const Bounds whole{0, 0, w, h};
    if (!find_edges_in_bounds(source, nullptr, whole, target, progress))
        return false;
    announce_edges(target, whole, progress);
    return true;
}

// --- Sobel magnitude map ---------------------------------------------------------------------

unsigned RoundedSqrt(unsigned value)
{
    static constexpr unsigned kSmall[13] = {0, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3};
    if (value <= 12)
        return kSmall[value];
    // Bitwise integer square root, then one step up when value lies past root^2 + root.
    unsigned root = 0;
    unsigned rest = value;
    unsigned bit = 1u << 30;
    while (bit > rest)
        bit >>= 2;
    while (bit != 0) {
        if (rest >= root + bit) {
            rest -= root + bit;
            root = (root >> 1) + bit;
        } else {
            root >>= 1;
        }
        bit >>= 2;
    }
    return rest > root ? root + 1 : root;
}

void FetchEdgePixel(const CDibImage* image, int x, int y, BYTE* out, int edgeMode, BYTE* bits)
{
    const int width = image->GetWidth();
    const int height = image->GetHeight();
    const int bytes = image->GetBytesPerPixel();
    if (x < 0 || x >= width || y < 0 || y >= height) {
        if (edgeMode == kFetchEdgeWrap) {
            x = (x % width + width) % width;
            y = (y % height + height) % height;
        } else if (edgeMode == kFetchEdgeClamp) {
            x = std::clamp(x, 0, width - 1);
            y = std::clamp(y, 0, height - 1);
        } else {
            std::memset(out, 0, bytes);
            return;
        }
    }
    if (const BYTE* pixel = image->GetPixelPtr(x, y, bits))
        std::memcpy(out, pixel, bytes);
}

namespace {

// The squared Sobel gradients gx^2 + gy^2 of `count` bytes of the middle row whose neighbours
// all lie in the three rows, each row pointer at the first byte, `bytes` the pixel stride.
VELMORA_VECTOR_CLONES void sobel_squares(const BYTE* above, const BYTE* middle, const BYTE* below,
                                         int bytes, int count, double* __restrict squares)
{
    for (int j = 0; j < count; ++j) {
        const int left = j - bytes, right = j + bytes;
        const int gx = (above[right] - above[left]) + 2 * (middle[right] - middle[left]) +
                       (below[right] - below[left]);
        const int gy = (below[left] - above[left]) + 2 * (below[j] - above[j]) +
                       (below[right] - above[right]);
        squares[j] = gx * gx + gy * gy;
    }
}

// RoundedSqrt of each square, scaled by factor / 65536 and held to 255. The square roots of
// whole numbers below 2^52 truncate to their integer roots exactly.
VELMORA_VECTOR_CLONES void sobel_scaled_roots(const double* squares, const double* roots,
                                              int count, std::uint32_t factor,
                                              BYTE* __restrict out)
{
    for (int j = 0; j < count; ++j) {
        const int value = static_cast<int>(squares[j]);
        const int root = static_cast<int>(roots[j]);
        const std::uint32_t rounded = root + (value > root * root + root ? 1 : 0);
        out[j] = static_cast<BYTE>(std::min<std::uint32_t>((rounded * factor) >> 16, 255));
    }
}

// The Sobel magnitudes of a run of bytes as the pixel-by-pixel loop gives them, in pieces:
// the squares in vectors, their roots in vectors, then the rounding and scale.
void sobel_run(const BYTE* above, const BYTE* middle, const BYTE* below, int bytes, int count,
               std::uint32_t factor, BYTE* out)
{
    double squares[kRunPiece];
    double roots[kRunPiece];
    for (int start = 0; start < count; start += kRunPiece) {
        const int length = std::min(kRunPiece, count - start);
        sobel_squares(above + start, middle + start, below + start, bytes, length, squares);
        square_roots(squares, length, roots);
        sobel_scaled_roots(squares, roots, length, factor, out + start);
    }
}

} // namespace

void SobelEdgeMap(CImageDoc* doc, CDibImage* image, double scale, int edgeMode,
                  BOOL useSelection)
{
    const int bytes = op_channels(*image);
    if (bytes == 0)
        return;
    if (!(scale >= 1))
        scale = 1;
    const std::uint64_t factor = static_cast<std::uint64_t>(655360 / scale);
    Bounds b{0, 0, image->GetWidth(), image->GetHeight()};
    if (useSelection)
        image->GetSelectionBounds(doc, &b.left, &b.top, &b.right, &b.bottom);

    // Every neighbour comes from the unchanged copy; results go straight into the image.
    std::unique_ptr<CDibImage> copy = make_work_copy(*image);
    if (!copy)
        return;
    LockedBits src(*copy);
    LockedBits dst(*image);
    if (!src || !dst)
        return;
    for (int y = b.top; y < b.bottom; ++y) {
        const bool rowInterior = b.top < y && y < b.bottom - 1;
        BYTE* rows[3] = {};
        if (rowInterior)
            for (int j = 0; j < 3; ++j)
                rows[j] = src.Row(y + j - 1);
        BYTE* out = dst.Row(y) + b.left * bytes;
        for (int x = b.left; x < b.right; ++x, out += bytes) {
            if (rowInterior && b.left < x && x < b.right - 1) {
                // Columns x .. right - 2 together.
                const int count = (b.right - 1 - x) * bytes;
                const int first = x * bytes;
                sobel_run(rows[0] + first, rows[1] + first, rows[2] + first, bytes, count,
                          static_cast<std::uint32_t>(factor), out);
                out += count - bytes;
                x = b.right - 2;
                continue;
            }
            Neighbours n;
            FetchedPixels fetched = {};
            for (int k = 0; k < 9; ++k) {
                FetchEdgePixel(copy.get(), x + k / 3 - 1, y + k % 3 - 1, fetched[k], edgeMode,
                               src.get());
                n[k] = fetched[k];
            }
            for (int c = 0; c < bytes; ++c) {
                // P(col, row) is n[3 col + row] with col and row 0..2 round (x, y).
                const int gx = (n[6][c] - n[0][c]) + 2 * (n[7][c] - n[1][c]) + (n[8][c] - n[2][c]);
                const int gy = (n[2][c] - n[0][c]) + 2 * (n[5][c] - n[3][c]) + (n[8][c] - n[6][c]);
                const std::uint64_t magnitude = RoundedSqrt(unsigned(gx * gx + gy * gy));
                out[c] = static_cast<BYTE>(std::min<std::uint64_t>((magnitude * factor) >> 16, 255));
            }
        }
    }
    if (useSelection)
        image->InvalidateRect(b.left, b.top, b.right - b.left, b.bottom - b.top);
}

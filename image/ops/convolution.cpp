// Convolution with real kernels normalised by their sum, the operations that build their
// kernel for it, and the lighting-based relief of Emboss.

#include "image/ops/convolution.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "image/DibImage.h"
#include "image/ops/gaussian_kernel_blur.h"
#include "image/ops/op_frame.h"
#include "image/ops/row_window.h"
#include "image/ops/separable_kernel.h"
#include "image/ops/truncated_roots.h"
#include "platform/vector_clones.h"

namespace {

// Builds an n x n kernel from coefficient(dx, dy); `centre` replaces the value at (0, 0).
template <class Coefficient>
std::vector<double> build_kernel(int n, Coefficient&& coefficient, double centre)
{
    std::vector<double> kernel;
    if (n <= 0 || !try_resize(kernel, std::size_t(n) * std::size_t(n)))
        return {};
    const int h = n / 2;
    for (int dy = -h; dy <= h; ++dy)
        for (int dx = -h; dx <= h; ++dx)
            kernel[std::size_t(dy + h) * n + (dx + h)] = coefficient(dx, dy);
    kernel[std::size_t(h) * n + h] = centre;
    return kernel;
}

// Wraps a coordinate once into 0..size - 1; the kernel is never larger than the image.
int wrap_once(int v, int size)
{
    return v < 0 ? v + size : (v >= size ? v - size : v);
}

} // namespace

int convolution_kernel_size(int radius)
{
    if (radius < 0)
        return 0;
    const long long n = radius + 2LL;
    return static_cast<int>(std::min<long long>(n % 2 == 0 ? n + 1 : n, 0x7FFFFFFF));
}

int gaussian_kernel_size(double radius, double sigma, int limit)
{
    // A sigma whose square is 0 or not finite gives no kernel: its weights would be NaN.
    if (!(sigma > 0.0) || !(sigma * sigma > 0.0) || !std::isfinite(sigma * sigma))
        return 0;
    double n;
    if (radius > 0.0) {
        n = 2.0 * std::ceil(radius - 0.5) + 1.0;
        if (n < 4.0)
            n = 3.0;
    } else {
        // Ends within about 255 steps: the sum grows by up to 1 per step until the ratio
        // e / sum drops below 1/255.
        double sum = 0.0;
        int i = 0;
        for (;; ++i) {
            if (2.0 * i - 3.0 > limit)
                return 0;
            const double e = std::exp(-double(i) * i / (sigma * sigma));
            sum += e;
            if (e / sum < 0.00392156862745098)
                break;
        }
        n = i >= 4 ? 2.0 * i - 3.0 : 3.0;
    }
    return n <= limit ? static_cast<int>(n) : 0;
}

std::vector<double> sharpen_kernel(int n)
{
    return build_kernel(
        n, [](int dx, int dy) { return -std::exp(double(-dx * dx - dy * dy)); }, 13.0 / n);
}

std::vector<double> weighted_blur_kernel(int n)
{
    return build_kernel(
        n, [](int dx, int dy) { return std::exp(double(-dx * dx - dy * dy)); }, 13.0 / n);
}

std::vector<double> detect_edges_kernel(int n)
{
    return build_kernel(
        n, [](int, int) { return -1.0; }, double(n) * n - 1.0);
}

std::vector<double> emboss_edges_kernel(int n)
{
    return build_kernel(
        n,
        [](int dx, int dy) {
            if (dx == -dy)
                return 0.0;
            const double c = (dx >= 0 && dy >= 0) ? 8.0 : -8.0;
            return std::trunc(c * std::exp(double(dx * dx - dy * dy)));
        },
        0.0);
}

std::vector<double> gaussian_kernel(int n, double sigma)
{
    const auto gauss = [sigma](int dx, int dy) {
        return std::exp(-double(dx * dx + dy * dy) / (sigma * sigma));
    };
    std::vector<double> kernel = build_kernel(n, gauss, 1.0);
    double sum = 0.0;
    for (double w : kernel)
        sum += w;
    for (double& w : kernel)
        w /= sum;
    return kernel;
}

namespace {

// Each output value of a convolution is its products summed in kernel order, row by row,
// from 0.0, then divided: the vector forms below keep that order in every lane, so they give
// the same doubles as one pixel at a time.

// Where each weight of a kernel reads: a row of the window and a byte offset along it.
struct KernelTaps {
    std::vector<int> row, column;
};

// out[j] for j < count from Terms weights; a known count of terms keeps the sums in
// registers.
template <int Terms>
VELMORA_VECTOR_CLONES_TEMPLATE void convolve_values(const double* const* values, const double* weights,
                                           double divisor, int count, BYTE* __restrict out)
{
    const double* v[Terms];
    double w[Terms];
    for (int t = 0; t < Terms; ++t) {
        v[t] = values[t];
        w[t] = weights[t];
    }
    for (int j = 0; j < count; ++j) {
        double sum = 0.0;
        for (int t = 0; t < Terms; ++t)
            sum += w[t] * v[t][j];
        out[j] = round_to_byte(sum / divisor);
    }
}

VELMORA_VECTOR_CLONES void add_products(double* sums, const double* values, double weight,
                                        int count)
{
    for (int j = 0; j < count; ++j)
        sums[j] += weight * values[j];
}

VELMORA_VECTOR_CLONES void finish_sums(const double* sums, double divisor, int count, BYTE* out)
{
    for (int j = 0; j < count; ++j)
        out[j] = round_to_byte(sums[j] / divisor);
}

// out[j] for j < count, the window's values read from byte j on through the taps.
void convolve_row(const double* const* window, const KernelTaps& taps, const double* weights,
                  double divisor, int count, BYTE* out)
{
    const int terms = int(taps.row.size());
    if (terms == 9) {
        const double* values[9];
        for (int t = 0; t < 9; ++t)
            values[t] = window[taps.row[t]] + taps.column[t];
        convolve_values<9>(values, weights, divisor, count, out);
        return;
    }
    constexpr int kPiece = 256;
    for (int start = 0; start < count; start += kPiece) {
        const int length = std::min(kPiece, count - start);
        alignas(64) double sums[kPiece] = {};
        for (int t = 0; t < terms; ++t)
            add_products(sums, window[taps.row[t]] + taps.column[t] + start, weights[t], length);
        finish_sums(sums, divisor, length, out + start);
    }
}

// A 3 x 3 kernel summed in single precision, eight bytes to a vector, with a bound on how far
// each result can lie from the double one: a result that close to a step of the rounding is
// summed again in double, so every byte is the double formula's.
struct CheckedKernel {
    static constexpr int kTerms = 9;
    float weight[kTerms] = {};
    float reciprocal = 0;
    float doubt = 0; // the bound, on the rounded value v + 0.5
};

// Whether the single-precision form pays and its bound holds: sums of moderate size, and few
// results near a step.
bool checked_kernel(const double* kernel, double divisor, CheckedKernel& k)
{
    constexpr double kUnit = 1.0 / (1 << 24); // single precision's relative rounding
    double reach = 0.0;                       // the largest sum of magnitudes
    for (int t = 0; t < CheckedKernel::kTerms; ++t) {
        // Weights below single precision's normal range would lose far more than the bound,
        // once divided by a divisor as small.
        if (!std::isfinite(kernel[t]) || (kernel[t] != 0.0 && std::abs(kernel[t]) < 1e-30))
            return false;
        reach += std::abs(kernel[t]) * 255;
        k.weight[t] = static_cast<float>(kernel[t]);
    }
    // Sums stay far inside single precision's range.
    const double scale = reach / std::abs(divisor);
    if (!(reach < 1e30) || !(scale < 1e6))
        return false;
    // Rounding of the weights, the products, the nine additions, the reciprocal, the product
    // with it and the added half, each at most one unit of the largest value, and the double
    // formula's own rounding; twice that for safety.
    k.doubt = static_cast<float>(2 * ((CheckedKernel::kTerms + 6) * kUnit * scale + 512 * kUnit));
    k.reciprocal = static_cast<float>(1.0 / divisor);
    return k.doubt < 0.01f;
}

// The byte of a rounded value v + 0.5 in single precision, clamped as round_to_byte does.
int byte_of_rounded(float rounded)
{
    rounded = rounded >= 0.0f ? rounded : 0.0f;
    rounded = rounded <= 255.5f ? rounded : 255.5f;
    return static_cast<int>(rounded);
}

// out[j] from single-precision sums; unsure[j] is 1 where a step of the rounding lies within
// the bound of the result (the values the bound allows give different bytes), else 0.
VELMORA_VECTOR_CLONES void convolve_checked(const float* const* values, const CheckedKernel& k,
                                            int count, BYTE* __restrict out,
                                            BYTE* __restrict unsure)
{
    constexpr int kTerms = CheckedKernel::kTerms;
    const float* v[kTerms];
    float w[kTerms];
    for (int t = 0; t < kTerms; ++t) {
        v[t] = values[t];
        w[t] = k.weight[t];
    }
    const float reciprocal = k.reciprocal, doubt = k.doubt;
    for (int j = 0; j < count; ++j) {
        float sum = 0.0f;
        for (int t = 0; t < kTerms; ++t)
            sum += w[t] * v[t][j];
        const float rounded = sum * reciprocal + 0.5f;
        const int low = byte_of_rounded(rounded - doubt);
        const int high = byte_of_rounded(rounded + doubt);
        out[j] = static_cast<BYTE>(low);
        unsure[j] = static_cast<BYTE>(high - low);
    }
}

void convolve_row(const float* const* window, const KernelTaps& taps, const double* weights,
                  double divisor, const CheckedKernel& k, int count, BYTE* out)
{
    const float* values[CheckedKernel::kTerms];
    for (int t = 0; t < CheckedKernel::kTerms; ++t)
        values[t] = window[taps.row[t]] + taps.column[t];
    constexpr int kPiece = 512;
    BYTE unsure[kPiece];
    for (int start = 0; start < count; start += kPiece) {
        const int length = std::min(kPiece, count - start);
        const float* piece[CheckedKernel::kTerms];
        for (int t = 0; t < CheckedKernel::kTerms; ++t)
            piece[t] = values[t] + start;
        convolve_checked(piece, k, length, out + start, unsure);
        for (const BYTE* u = unsure;
             (u = static_cast<const BYTE*>(std::memchr(u, 1, std::size_t(unsure + length - u))));
             ++u) {
            const int j = start + int(u - unsure);
            double sum = 0.0;
            for (int t = 0; t < CheckedKernel::kTerms; ++t)
                sum += weights[t] * double(values[t][j]);
            out[j] = round_to_byte(sum / divisor);
        }
    }
}

} // namespace

BOOL CDibImage::Convolve(unsigned size, const double* kernel, CProgressCtrl* progress)
{
    const int channels = op_channels(*this);
    // An even side would read past the kernel; a kernel larger than the image cannot wrap.
    if (channels == 0 || !kernel || size % 2 == 0 || size > unsigned(m_nWidth) ||
        size > unsigned(m_nHeight))
        return FALSE;
    const int n = static_cast<int>(size);
    const int h = n / 2;
    const int terms = n * n;
    double weightSum = 0.0;
    for (int i = 0; i < terms; ++i)
        weightSum += kernel[i];
    // Dividing by 1 changes no value.
    const double divisor = weightSum != 0.0 ? weightSum : 1.0;
    // Byte offset of every column a kernel may reach, wrapped once into the image: borders
    // see the opposite side, interior pixels read their neighbours directly.
    std::vector<int> columnOffset;
    if (!try_resize(columnOffset, std::size_t(m_nWidth) + 2 * h))
        return FALSE;
    for (int x = -h; x < m_nWidth + h; ++x)
        columnOffset[x + h] = wrap_once(x, m_nWidth) * channels;
    KernelTaps taps;
    if (!try_resize(taps.row, std::size_t(terms)) || !try_resize(taps.column, std::size_t(terms)))
        return FALSE;
    for (int t = 0; t < terms; ++t) {
        taps.row[t] = t / n;
        taps.column[t] = (t % n) * channels;
    }
    const int width = m_nWidth;
    const int inside = (width - 2 * h) * channels;

    LockedBits target(*this);
    if (!target)
        return FALSE;
    RowProgress progressRows(progress, m_nHeight);
    const auto rowsDone = [&](int rows) { progressRows.RowsDone(rows); };
    // Byte i of pixel x by the formula, wrapping.
    const auto formula = [&](const auto* const* window, int x, int i) {
        double sum = 0.0;
        const double* w = kernel;
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c, ++w)
                sum += *w * double(window[r][columnOffset[x + c] + i]);
        return round_to_byte(sum / divisor);
    };
    // The columns whose window wraps, one byte at a time.
    const auto wrapped = [&](const auto* const* window, BYTE* out, int x) {
        for (int i = 0; i < channels; ++i)
            out[x * channels + i] = formula(window, x, i);
    };
    const auto borders = [&](const auto* const* window, BYTE* out) {
        for (int x = 0; x < h; ++x) {
            wrapped(window, out, x);
            wrapped(window, out, width - 1 - x);
        }
    };
    // Ring rows of the separable form (SeparableRow): own terms, sums across and bytes.
    const std::size_t rowBytes = std::size_t(width) * channels;
    // Byte j of a row of a 3 x 3 kernel by the formula; inside the row its neighbours lie
    // beside it, so no table or division is needed, and the sum is the same double.
    const auto exact = [&](const BYTE* const* values, int j) {
        if (j < channels || j >= int(rowBytes) - channels)
            return formula(values, j / channels, j % channels);
        double sum = 0.0;
        const double* w = kernel;
        for (int r = 0; r < 3; ++r)
            for (int c = -1; c <= 1; ++c, ++w)
                sum += *w * double(values[r][j + c * channels]);
        return round_to_byte(sum / divisor);
    };
    SeparableKernel separable;
    if (terms == 9 && separable_kernel(kernel, divisor, separable))
        return filter_rows_in_place<float>(
                   *this, target.get(), h, WindowEdge::Wrap, SeparableRow::floats(rowBytes),
                   [&](const BYTE* row, const BYTE* next, float* ringRow) {
                       const SeparableRow kept = SeparableRow::at(ringRow, rowBytes);
                       sum_row_across(separable, row, next, width, channels, kept.own,
                                      kept.sums, kept.bytes);
                   },
                   [&](const float* const* window, BYTE* out, int, float*) {
                       SeparableRow rows[3];
                       const BYTE* bytes[3];
                       for (int r = 0; r < 3; ++r) {
                           rows[r] = SeparableRow::at(window[r], rowBytes);
                           bytes[r] = rows[r].bytes;
                       }
                       const float* sums[3];
                       constexpr int kPiece = 1024;
                       int unsure[kPiece];
                       for (int start = 0; start < int(rowBytes); start += kPiece) {
                           for (int r = 0; r < 3; ++r)
                               sums[r] = rows[r].sums + start;
                           const int doubtful = sum_rows_down(
                               separable, sums, rows[1].own + start,
                               std::min(kPiece, int(rowBytes) - start), out + start, unsure);
                           for (int d = 0; d < doubtful; ++d) {
                               const int j = start + unsure[d];
                               out[j] = exact(bytes, j);
                           }
                       }
                   },
                   rowsDone)
                   ? TRUE
                   : FALSE;
    CheckedKernel checked;
    if (terms == CheckedKernel::kTerms && checked_kernel(kernel, divisor, checked))
        return filter_rows_in_place<float>(
                   *this, target.get(), h, WindowEdge::Wrap,
                   [&](const float* const* window, BYTE* out, int, float*) {
                       borders(window, out);
                       convolve_row(window, taps, kernel, divisor, checked, inside,
                                    out + h * channels);
                   },
                   rowsDone)
                   ? TRUE
                   : FALSE;
    return filter_rows_in_place<double>(
               *this, target.get(), h, WindowEdge::Wrap,
               [&](const double* const* window, BYTE* out, int, double*) {
                   borders(window, out);
                   convolve_row(window, taps, kernel, divisor, inside, out + h * channels);
               },
               rowsDone)
               ? TRUE
               : FALSE;
}

namespace {

// A kernel of n x n within an image the operations handle.
bool kernel_fits(const CDibImage& image, int n)
{
    return op_channels(image) != 0 && n > 0 && n <= image.GetWidth() && n <= image.GetHeight();
}

// Convolves with the kernel `build` makes for a side of n, unless the image is smaller.

template <class Build>
BOOL convolve_with(CDibImage& image, int n, Build&& build, CProgressCtrl* progress)
{
    if (!kernel_fits(image, n))
        return FALSE;
    const std::vector<double> kernel = build(n);
    return !kernel.empty() && image.Convolve(unsigned(n), kernel.data(), progress);
}

} // namespace

BOOL CDibImage::Sharpen(int radius, CProgressCtrl* progress)
{
    return convolve_with(*this, convolution_kernel_size(radius), sharpen_kernel, progress);
}

BOOL CDibImage::EmbossEdges(int radius, CProgressCtrl* progress)
{
    return convolve_with(*this, convolution_kernel_size(radius), emboss_edges_kernel, progress);
}

BOOL CDibImage::DetectEdges(int radius, CProgressCtrl* progress)
{
    return convolve_with(*this, convolution_kernel_size(radius), detect_edges_kernel, progress);
}

BOOL CDibImage::WeightedBlur(int radius, CProgressCtrl* progress, int extraPasses)
{
    const int n = convolution_kernel_size(radius);
    if (!convolve_with(*this, n, weighted_blur_kernel, progress))
        return FALSE;
    // Further passes only deepen the blur; their failure does not undo the first.
    for (int pass = 0; pass < extraPasses; ++pass) {
        if (!convolve_with(*this, n, weighted_blur_kernel, progress))
            break;
    }
    return TRUE;
}

BOOL CDibImage::GaussianKernelBlur(double radius, double sigma, CProgressCtrl* progress)
{
    const int n = gaussian_kernel_size(radius, sigma, std::min(m_nWidth, m_nHeight));
    // 3 x 3 takes Convolve's own separable road.
    if (n <= 3 || !kernel_fits(*this, n))
        return convolve_with(
            *this, n, [sigma](int side) { return gaussian_kernel(side, sigma); }, progress);
    const std::vector<double> kernel = gaussian_kernel(n, sigma);
    return !kernel.empty() && convolve_gaussian_in_passes(*this, kernel, n, sigma, progress);
}

BOOL CDibImage::Charcoal(int radius, CProgressCtrl* progress)
{
    // A radius the edge and blur kernels refuse is refused before any step. The steps run on
    // a copy that the image takes only when all succeed (Auto Contrast fails on a flat
    // result), so that a failure leaves the image as it was.
    if (!kernel_fits(*this, convolution_kernel_size(radius)))
        return FALSE;
    auto work = make_work_copy(*this);
    if (!work || !work->Desaturate(progress) || !work->DetectEdges(radius, progress) ||
        !work->WeightedBlur(radius, progress, 0) || !work->AutoContrast(progress) ||
        !work->Invert(progress, TRUE))
        return FALSE;
    TakeFrom(work.get());
    return TRUE;
}

namespace {

constexpr double kDegreesToRadians = 3.141592 / 180;

struct EmbossLight {
    double x, y, z;
    double normalZ;
};

// Light direction scaled to 255 and the normal's depth component.
EmbossLight emboss_light(double azimuth, double elevation, double depth)
{
    const double az = azimuth * kDegreesToRadians;
    const double el = elevation * kDegreesToRadians;
    return {std::cos(el) * std::cos(az) * 255, std::cos(el) * std::sin(az) * 255,
            std::sin(el) * 255, 5100 / (depth + 1)};
}

// Shade 0..255 of a pixel from the luminance gradient (nx, ny). A light below the horizon
// would shade flat areas negative, and unusable angles give NaN; both get 0.
double emboss_shade(double nx, double ny, const EmbossLight& light)
{
    double s = 0.0;
    if (nx == 0.0 && ny == 0.0) {
        s = light.z;
    } else {
        const double d = nx * light.x + ny * light.y + light.normalZ * light.z;
        const double m = nx * nx + ny * ny + light.normalZ * light.normalZ;
        if (d > 0.0 && m > 0.0000001)
            s = d / std::sqrt(m);
    }
    return s > 0.0 ? std::min(s, 255.0) : 0.0;
}

// The parts of emboss_shade for the inside columns 1 .. count of a row (top, mid and bottom
// are whole luminance rows): the dot product of the unnormalised normal (nx, ny, normalZ)
// with the light, its squared length, and 1 where the gradient is flat.
VELMORA_VECTOR_CLONES void emboss_normals(const double* top, const double* mid,
                                          const double* bottom, const EmbossLight& light, int count,
                                          double* __restrict dot, double* __restrict length,
                                          double* __restrict flat)
{
    const double lx = light.x, ly = light.y, lz = light.z, nz = light.normalZ;
    for (int j = 0; j < count; ++j) {
        const int left = j, x = j + 1, right = j + 2;
        const double nx =
            top[left] + mid[left] + bottom[left] - top[right] - mid[right] - bottom[right];
        const double ny =
            bottom[left] + bottom[x] + bottom[right] - top[left] - top[x] - top[right];
        dot[j] = nx * lx + ny * ly + nz * lz;
        length[j] = nx * nx + ny * ny + nz * nz;
        flat[j] = nx == 0.0 && ny == 0.0 ? 1.0 : 0.0;
    }
}

// emboss_shade from those parts and the square roots of the lengths.
VELMORA_VECTOR_CLONES void emboss_shades(const double* dot, const double* length,
                                         const double* root, const double* flat,
                                         const EmbossLight& light, int count,
                                         double* __restrict shade)
{
    const double lz = light.z;
    for (int j = 0; j < count; ++j) {
        const double lit = dot[j] > 0.0 && length[j] > 0.0000001 ? dot[j] / root[j] : 0.0;
        const double s = flat[j] != 0.0 ? lz : lit;
        shade[j] = s > 0.0 ? (s > 255.0 ? 255.0 : s) : 0.0;
    }
}

// A row of the relief from its unfiltered centre row and each pixel's shade.
VELMORA_VECTOR_CLONES void emboss_row(const BYTE* centre, const double* shade, int width,
                                      bool colour, BYTE* __restrict out)
{
    for (int x = 0; x < width; ++x)
        for (int i = 0; i < 3; ++i)
            out[3 * x + i] =
                static_cast<BYTE>(colour ? centre[3 * x + i] * shade[x] / 256 : shade[x]);
}

VELMORA_VECTOR_CLONES void luminance_row(const BYTE* row, int width, double* __restrict out)
{
    for (int x = 0; x < width; ++x, row += 3)
        out[x] = luminance_weighted(row[2], row[1], row[0]);
}

} // namespace

BOOL CDibImage::Emboss(BOOL colour, double azimuth, double elevation, double depth,
                       CProgressCtrl* progress)
{
    // 24-bit only; a depth of -1 would divide by zero.
    if (op_channels(*this) != 3 || depth + 1 == 0.0)
        return FALSE;
    // The 3x3 window needs three rows and a mirror column.
    if (m_nHeight < 3 || m_nWidth < 2)
        return TRUE;
    const int width = m_nWidth;
    const std::size_t rowBytes = std::size_t(width) * 3;
    // Filtered in place: the luminance of a row is taken before the row is written.
    std::vector<double> lum[3];
    std::vector<double> dot, length, root, flat, shade;
    std::vector<BYTE> centreCopy;
    for (auto* row : {&lum[0], &lum[1], &lum[2], &dot, &length, &root, &flat, &shade})
        if (!try_resize(*row, width))
            return FALSE;
    if (!try_resize(centreCopy, rowBytes))
        return FALSE;
    LockedBits target(*this);
    if (!target)
        return FALSE;
    const EmbossLight light = emboss_light(azimuth, elevation, depth);
    RowProgress progressRows(progress, m_nHeight);
    int windowTop = -1; // the first row whose luminance lum[0] holds
    for (int y = 0; y < m_nHeight; ++y) {
        // The first and last rows use the window of their neighbour row.
        const int r0 = std::min(std::max(y - 1, 0), m_nHeight - 3);
        if (r0 == windowTop + 1 && windowTop >= 0) {
            std::swap(lum[0], lum[1]);
            std::swap(lum[1], lum[2]);
            luminance_row(target.Row(r0 + 2), width, lum[2].data());
        } else if (r0 != windowTop) {
            for (int r = 0; r < 3; ++r)
                luminance_row(target.Row(r0 + r), width, lum[r].data());
        }
        windowTop = r0;
        const double* top = lum[0].data();
        const double* mid = lum[1].data();
        const double* bottom = lum[2].data();
        BYTE* out = target.Row(y);
        // Row y is its own centre, copied aside before it is written, except for the first
        // row (row 1, not yet written) and the last (the row before it, still aside).
        if (r0 + 1 == y)
            std::memcpy(centreCopy.data(), out, rowBytes);
        const BYTE* centre = r0 + 1 > y ? target.Row(r0 + 1) : centreCopy.data();
        // The inside columns in three passes that run in vector code, the edge columns (whose
        // window mirrors) one by one.
        const int inside = width - 2;
        if (inside > 0) {
            emboss_normals(top, mid, bottom, light, inside, dot.data(), length.data(), flat.data());
            square_roots(length.data(), inside, root.data());
            emboss_shades(dot.data(), length.data(), root.data(), flat.data(), light, inside,
                          shade.data() + 1);
        }
        for (int x : {0, width - 1}) {
            const int left = x == 0 ? 1 : x - 1;
            const int right = x == width - 1 ? width - 2 : x + 1;
            const double nx =
                top[left] + mid[left] + bottom[left] - top[right] - mid[right] - bottom[right];
            const double ny =
                bottom[left] + bottom[x] + bottom[right] - top[left] - top[x] - top[right];
            shade[x] = emboss_shade(nx, ny, light);
        }
        emboss_row(centre, shade.data(), width, colour != FALSE, target.Row(y));
        if (BYTE* alpha = GetAlphaPtr(0, y))
            std::memmove(alpha, GetAlphaPtr(0, r0 + 1), width);
        progressRows.RowsDone(y + 1);
    }
    return TRUE;
}

namespace {

// Floor division by 256, also for negative values (the shift of a negative value is
// arithmetic).
int floor_div256(int v)
{
    return v >> 8;
}

BYTE shift_from_other(int self, int other, int base, long factor)
{
    return static_cast<BYTE>(
        std::clamp(base + floor_div256(static_cast<int>((other - self) * factor)), 0, 255));
}

} // namespace

BOOL CDibImage::CombineWithImage(const char* parameters, int mode, const CDibImage& other,
                                 CProgressCtrl* progress)
{
    const int channels = op_channels(*this);
    if (channels == 0 || op_channels(other) != channels || other.GetWidth() != m_nWidth ||
        other.GetHeight() != m_nHeight)
        return FALSE;
    long factor = 150;
    double amount = 0.5;
    double threshold = 0.05;
    if (mode == kCombineShiftFromOther) {
        if (parameters)
            std::sscanf(parameters, "%ld", &factor);
        // Keeps the product within an int for any byte difference.
        factor = std::clamp(factor, -0x7FFFFFL / 255, 0x7FFFFFL / 255);
    } else if (mode == kCombineUnsharp) {
        if (parameters)
            std::sscanf(parameters, "%lfx%lf", &amount, &threshold);
    } else {
        return FALSE;
    }
    const double minDifference = threshold * 255;
    LockedBits otherBits(other);
    if (!otherBits)
        return FALSE;
    const int rowBytes = m_nWidth * channels;
    return for_each_row(*this, progress, [&](BYTE* row, int y) {
        const BYTE* o = otherBits.Row(y);
        if (mode == kCombineShiftFromOther) {
            for (int i = 0; i < rowBytes; i += channels) {
                // Stored byte 0 is blue (or the index): it starts from the other image.
                row[i] = shift_from_other(row[i], o[i], o[i], factor);
                for (int k = i + 1; k < i + channels; ++k)
                    row[k] = shift_from_other(row[k], o[k], row[k], factor);
            }
            return;
        }
        for (int i = 0; i < rowBytes; ++i) {
            const int difference = row[i] - o[i];
            if (std::abs(2 * difference) >= minDifference)
                row[i] = round_to_byte(row[i] + amount * difference);
        }
    });
}

BOOL CDibImage::UnsharpMaskByKernel(double radius, double sigma, double amount, double threshold,
                                    CProgressCtrl* progress)
{
    // Failure leaves the image unchanged, so there is nothing to roll back here; the caller
    // that recorded undo rolls back its own step.
    auto blurred = make_work_copy(*this);
    if (!blurred || !blurred->GaussianKernelBlur(radius, sigma, progress))
        return FALSE;
    char parameters[64];
    std::snprintf(parameters, sizeof parameters, "%.2fx%.2f", amount, threshold);
    return CombineWithImage(parameters, kCombineUnsharp, *blurred, progress);
}

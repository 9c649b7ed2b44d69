#include "image/ops/unsharp_mask.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>

#include "image/DibImage.h"
#include "image/ops/image_lines.h"
#include "image/ops/op_frame.h"
#include "platform/progress.h"
#include "platform/vector_clones.h"

int round_half_away(double x)
{
    return x > 0 ? static_cast<int>(x + 0.5) : -static_cast<int>(0.5 - x);
}

BYTE unsharp_merge_value(int source, int blurred, double amount, int threshold)
{
    int diff = source - blurred;
    if (std::abs(2 * diff) < threshold)
        diff = 0;
    return static_cast<BYTE>(std::clamp(static_cast<int>(source + amount * diff), 0, 255));
}

int unsharp_box_width(double radius)
{
    return radius < 10 ? 0 : round_half_away(radius * 3 * std::sqrt(2 * std::numbers::pi) / 4);
}

std::vector<double> MakeGaussKernel(double radius)
{
    const double sigma = std::fabs(radius) + 1;
    const double reach = 2 * sigma;
    const int n = std::max(2 * static_cast<int>(std::ceil(reach - 0.5)) + 1, 1);
    const int m = n / 2;
    const auto weight = [sigma](double x) { return std::exp(-(x * x) / (2 * sigma * sigma)); };
    std::vector<double> kernel(n);
    for (int i = m + 1; i < n; ++i) {
        const double base = i - m - 0.5;
        double sum = 0;
        for (int j = 1; j <= 50; ++j) {
            const double x = base + 0.02 * j;
            if (x <= reach)
                sum += weight(x);
        }
        kernel[i] = sum / 50;
    }
    for (int i = 0; i <= m; ++i)
        kernel[i] = kernel[n - 1 - i];
    double centre = 0;
    for (int j = 0; j <= 50; ++j)
        centre += weight(-0.5 + 0.02 * j);
    kernel[m] = centre / 51;
    double total = 0;
    for (double k : kernel)
        total += k;
    for (double& k : kernel)
        k /= total;
    return kernel;
}

namespace {

// Output p of a line from the input pixels [first, last] with the kernel entries from
// kernel[first + m - p] on, divided by the sum of those entries.
void blur_renormalised(const double* kernel, int m, const BYTE* in, BYTE* out, int p, int first,
                       int last, int bytes)
{
    for (int b = 0; b < bytes; ++b) {
        double sum = 0, weights = 0;
        for (int j = first; j <= last; ++j) {
            const double w = kernel[j + m - p];
            sum += w * in[j * bytes + b];
            weights += w;
        }
        out[p * bytes + b] = static_cast<BYTE>(round_half_away(sum / weights));
    }
}

} // namespace

VELMORA_VECTOR_CLONES void GaussBlurLine(const double* kernel, int n, const BYTE* in, BYTE* out, int len, int bytes,
                   double* scratch)
{
    const int m = n / 2;
    if (n > len) {
        for (int p = 0; p < len; ++p)
            blur_renormalised(kernel, m, in, out, p, std::max(p - m, 0),
                              std::min(p - m + n - 1, len - 1), bytes);
        return;
    }
    for (int p = 0; p < m; ++p)
        blur_renormalised(kernel, m, in, out, p, 0, p + m, bytes);
    for (int p = len - m; p < len; ++p)
        blur_renormalised(kernel, m, in, out, p, p - m, len - 1, bytes);

    // The middle, every byte of it at once, tap after tap: each sum still adds its terms
    // in kernel order, so it is the same to the bit as summing one output at a time.
    const std::size_t count = std::size_t(len) * bytes;
    double* samples = scratch;
    double* sums = scratch + count;
    for (std::size_t q = 0; q < count; ++q)
        samples[q] = in[q];
    const std::size_t begin = std::size_t(m) * bytes;
    const std::size_t end = std::size_t(len - m) * bytes;
    std::fill(sums + begin, sums + end, 0.0);
    for (int t = 0; t < n; ++t) {
        const double k = kernel[t];
        const double* s = samples + std::size_t(t) * bytes - begin;
        for (std::size_t q = begin; q < end; ++q)
            sums[q] += k * s[q];
    }
    for (std::size_t q = begin; q < end; ++q)
        out[q] = static_cast<BYTE>(round_half_away(sums[q]));
}

void BoxBlurLine(int boxWidth, int evenOffset, const BYTE* in, BYTE* out, int len, int bytes)
{
    int lead = 0;
    int trail = -boxWidth;
    int output =
        boxWidth % 2 ? -(boxWidth - 1) / 2 : (evenOffset == 1 ? 1 - boxWidth / 2 : -boxWidth / 2);
    std::array<int, 8> acc{};
    for (; output < len; ++lead, ++output, ++trail) {
        const int coverage = (lead < len ? lead : len - 1) - (trail >= 0 ? trail : -1);
        BYTE* o = out + std::ptrdiff_t(output) * bytes;
        for (int b = 0; b < bytes; ++b) {
            if (lead >= len) {
                // A box longer than the line has nothing to drop until it passes the start.
                if (trail >= 0)
                    acc[b] -= in[trail * bytes + b];
            } else {
                acc[b] += in[lead * bytes + b];
                if (trail >= 0)
                    acc[b] -= in[trail * bytes + b];
            }
            if (output >= 0)
                o[b] = static_cast<BYTE>((acc[b] + coverage / 2) / coverage);
        }
    }
}

namespace {

// The blur of one line: the exact kernel below radius 10, three boxes from 10 on.
class UnsharpLineBlur {
public:
    bool Prepare(double radius, int bytes, int longest)
    {
        m_bytes = bytes;
        m_box = unsharp_box_width(radius);
        if (m_box == 0)
            m_kernel = MakeGaussKernel(radius);
        return try_resize(m_scratch, 2 * std::size_t(longest) * bytes) &&
               try_resize(m_between, std::size_t(longest) * bytes);
    }

    // Reads `in`, leaves the result in `out`.
    void Blur(const BYTE* in, BYTE* out, int len)
    {
        if (m_box == 0) {
            GaussBlurLine(m_kernel.data(), int(m_kernel.size()), in, out, len, m_bytes,
                          m_scratch.data());
        } else if (m_box % 2) {
            BoxBlurLine(m_box, 0, in, out, len, m_bytes);
            BoxBlurLine(m_box, 0, out, m_between.data(), len, m_bytes);
            BoxBlurLine(m_box, 0, m_between.data(), out, len, m_bytes);
        } else {
            BoxBlurLine(m_box, -1, in, out, len, m_bytes);
            BoxBlurLine(m_box, 1, out, m_between.data(), len, m_bytes);
            BoxBlurLine(m_box + 1, 0, m_between.data(), out, len, m_bytes);
        }
    }

private:
    int m_bytes = 0;
    int m_box = 0;
    std::vector<double> m_kernel;
    std::vector<double> m_scratch;
    std::vector<BYTE> m_between;
};

using MergeTable = std::array<std::array<BYTE, 256>, 256>;

void fill_merge_table(MergeTable& merged, double amount, int threshold)
{
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c < 256; ++c)
            merged[a][c] = unsharp_merge_value(a, c, amount, threshold);
}

// Progress of one of the three passes (`first` of three thirds) over `lines` lines.
std::function<void(int)> third(CProgressCtrl* progress, double first, int lines)
{
    if (!progress)
        return {};
    return [=](int done) { progress->SetPos(static_cast<int>((first + done / (3.0 * lines)) * 100)); };
}

} // namespace

bool UnsharpRegion(const CDibImage& source, CDibImage& destination, double radius, double amount,
                   int threshold, int left, int right, int top, int bottom, CProgressCtrl* progress)
{
    const int width = right - left;
    const int height = bottom - top;
    if (progress) {
        progress->SetRange(0, 100);
        progress->SetPos(0);
    }
    if (width <= radius || height <= radius)
        return true;
    const int bytes = line_pixel_bytes(source);
    LinePasses passes;
    if (!passes.Allocate(bytes, std::max(width, height)))
        return false;
    std::vector<UnsharpLineBlur> blurs(passes.Slots());
    std::vector<std::vector<BYTE>> blurred(passes.Slots());
    for (int slot = 0; slot < passes.Slots(); ++slot)
        if (!blurs[slot].Prepare(radius, bytes, std::max(width, height)) ||
            !try_resize(blurred[slot], std::size_t(width) * bytes))
            return false;
    auto merged = std::make_unique<MergeTable>();
    LockedBits sourceBits(source);
    LockedBits targetBits(destination);
    if (!sourceBits || !targetBits)
        return false;
    const RECT rect{left, top, right, bottom};

    const ImageLineAccess across(source, sourceBits, destination, targetBits);
    passes.Rows(
        across, rect,
        [&](BYTE* in, BYTE* out, int, int slot) { blurs[slot].Blur(in, out, width); },
        third(progress, 0, height));
    const ImageLineAccess down(destination, targetBits, destination, targetBits);
    passes.Columns(
        down, rect,
        [&](BYTE* in, BYTE* out, int, int slot) { blurs[slot].Blur(in, out, height); },
        third(progress, 0.33, width));
    fill_merge_table(*merged, amount, threshold);
    passes.Rows(
        across, rect,
        [&](BYTE* in, BYTE* out, int r, int slot) {
            BYTE* b = blurred[slot].data();
            down.ReadRow(left, top + r, width, b);
            for (std::size_t i = 0; i < std::size_t(width) * bytes; ++i)
                out[i] = (*merged)[in[i]][b[i]];
        },
        third(progress, 0.67, height));
    if (progress)
        progress->SetPos(100);
    return true;
}

BOOL UnsharpMask(CImageDoc* doc, CDibImage* image, double radius, double amount, int threshold,
                 int undoNameId, CProgressCtrl* progress)
{
    if (!image || !image->GetHandle() || image->GetBytesPerPixel() < 1)
        return FALSE;
    auto copy = make_work_copy(*image);
    if (!copy)
        return FALSE;
    int left, top, right, bottom;
    image->GetSelectionBounds(doc, &left, &top, &right, &bottom);
    if (!UnsharpRegion(*image, *copy, radius, amount, threshold, left, right, top, bottom,
                       progress))
        return FALSE;
    if (undoNameId != 0 && image->GetDocument() && !image->SaveUndo(undoNameId, TRUE, RECT{}))
        return FALSE;
    image->TakeFrom(copy.get());
    image->InvalidateRect(left, top, right - left, bottom - top);
    return TRUE;
}

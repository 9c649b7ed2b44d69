// The two-pass Laplace edge tracer: a gradient value flagged with 128 on one side of each zero
// crossing of the Laplacian, then a clean-up that keeps only flagged edges.

#include <algorithm>
#include <memory>
#include <vector>

#include "image/DibImage.h"
#include "image/ops/edge_detect.h"
#include "image/ops/op_frame.h"
#include "pixel/pixel_region.h"
#include "platform/progress.h"
#include "res/image_strings.h"

void LaplacePrepareRow(const PixelRegion* region, BYTE* row, int x, int y, int w)
{
    const int bytes = pixel_region_pixel_bytes(region);
    y = std::clamp(y, 0, region->source_height - 1);
    pixel_region_read_row(region, x, y, w, row + bytes, 1);
    std::copy(row + bytes, row + 2 * bytes, row);
    std::copy(row + w * bytes, row + (w + 1) * bytes, row + (w + 1) * bytes);
}

void MinMax5(int a, int b, int c, int d, int e, int* min, int* max)
{
    *min = std::min({a, b, c, d, e});
    *max = std::max({a, b, c, d, e});
}

namespace {

// Previous, current and next prepared rows, each w + 2 pixels; `at` points past the extra
// pixel before the row, so at(-bytes) is the left neighbour of the row's first pixel.
class RowWindow {
public:
    RowWindow(int w, int bytes) : m_bytes(bytes)
    {
        for (auto& row : m_rows)
            row.resize(std::size_t(w + 2) * bytes);
    }
    BYTE* prev() { return m_rows[m_prev].data() + m_bytes; }
    BYTE* cur() { return m_rows[(m_prev + 1) % 3].data() + m_bytes; }
    BYTE* next() { return m_rows[(m_prev + 2) % 3].data() + m_bytes; }
    BYTE* prevRow() { return m_rows[m_prev].data(); }
    BYTE* curRow() { return m_rows[(m_prev + 1) % 3].data(); }
    BYTE* nextRow() { return m_rows[(m_prev + 2) % 3].data(); }
    void rotate() { m_prev = (m_prev + 1) % 3; }

private:
    std::vector<BYTE> m_rows[3];
    int m_bytes;
    int m_prev = 0;
};

struct LaplaceJob {
    const PixelRegion* source;
    const PixelRegion* target;
    int left, top, right, bottom;
    int bytes; // packed bytes per pixel, the alpha byte last when there is one
    bool hasAlpha;
    CProgressCtrl* progress;
};

bool is_alpha_byte(const LaplaceJob& job, int k)
{
    return job.hasAlpha && (k + 1) % job.bytes == 0;
}

// Pass 1: half the larger step to the darkest or brightest of the four direct neighbours, plus
// 128 where the Laplacian is not positive.
void trace_row(const LaplaceJob& job, const BYTE* prev, const BYTE* cur, const BYTE* next,
               BYTE* out, int rowBytes)
{
    const int p = job.bytes;
    for (int k = 0; k < rowBytes; ++k) {
        const int c = cur[k];
        if (is_alpha_byte(job, k)) {
            out[k] = static_cast<BYTE>(c);
            continue;
        }
        int lo = 0;
        int hi = 0;
        MinMax5(prev[k], cur[k - p], c, cur[k + p], next[k], &lo, &hi);
        const int gradient = static_cast<int>(0.5 * std::max(hi - c, c - lo));
        const int laplacian = prev[k - p] + prev[k] + prev[k + p] + cur[k - p] + cur[k + p] +
                              next[k - p] + next[k] + next[k + p] - 8 * c;
        out[k] = static_cast<BYTE>(laplacian > 0 ? gradient : gradient + 128);
    }
}

// Pass 2: keeps values of at most 128 that touch a flagged neighbour; an alpha byte becomes
// opaque when a colour byte since the last alpha byte kept more than 15.
void clean_row(const LaplaceJob& job, const BYTE* prev, const BYTE* cur, const BYTE* next,
               BYTE* out, int rowBytes, int& counter)
{
    const int p = job.bytes;
    for (int k = 0; k < rowBytes; ++k) {
        if (is_alpha_byte(job, k)) {
            out[k] = counter != 0 ? 255 : 0;
            counter = 0;
            continue;
        }
        const int v = cur[k];
        int kept = 0;
        if (v <= 128) {
            const bool flaggedNeighbour = prev[k - p] > 128 || prev[k] > 128 ||
                                          prev[k + p] > 128 || cur[k - p] > 128 ||
                                          cur[k + p] > 128 || next[k - p] > 128 ||
                                          next[k] > 128 || next[k + p] > 128;
            if (flaggedNeighbour)
                kept = v >= 128 ? v - 128 : v;
        }
        out[k] = static_cast<BYTE>(kept);
        if (kept > 15)
            ++counter;
    }
}

// Walks the rows of the bounds with three prepared rows from `from`, writing each result row
// to the target. Progress counts image row numbers, so a selection low in the image reports
// past 100.
template <class RowFn> void laplace_pass(const LaplaceJob& job, const PixelRegion* from, RowFn&& rowFn)
{
    const int w = job.right - job.left;
    const int rowBytes = w * job.bytes;
    RowWindow window(w, job.bytes);
    std::vector<BYTE> out(static_cast<std::size_t>(rowBytes));
    if (job.progress)
        job.progress->SetRange(0, 100);
    LaplacePrepareRow(from, window.prevRow(), job.left, job.top - 1, w);
    LaplacePrepareRow(from, window.curRow(), job.left, job.top, w);
    for (int row = job.top; row < job.bottom; ++row) {
        LaplacePrepareRow(from, window.nextRow(), job.left, row + 1, w);
        rowFn(window.prev(), window.cur(), window.next(), out.data(), rowBytes);
        pixel_region_write_row(job.target, job.left, row, w, out.data());
        window.rotate();
        if (job.progress && row % 20 == 0)
            job.progress->SetPos(row * 100 / (job.bottom - job.top));
    }
}

} // namespace

BOOL CDibImage::Laplace(CImageDoc* doc, CProgressCtrl* progress, BOOL recordUndo)
{
    if (op_channels(*this) == 0)
        return FALSE;
    LaplaceJob job{};
    GetSelectionBounds(doc, &job.left, &job.top, &job.right, &job.bottom);
    if (job.right <= job.left || job.bottom <= job.top)
        return TRUE;
    std::unique_ptr<CDibImage> copy = make_work_copy(*this);
    if (!copy)
        return FALSE;
    PixelRegion source;
    PixelRegion target;
    pixel_region_attach_image(&source, this, 0, 0, m_nWidth, m_nHeight, false);
    pixel_region_attach_image(&target, copy.get(), 0, 0, m_nWidth, m_nHeight, true);
    job.source = &source;
    job.target = &target;
    job.hasAlpha = HasAlpha();
    job.bytes = GetBytesPerPixel() + (job.hasAlpha ? 1 : 0);
    job.progress = progress;

    laplace_pass(job, &source, [&](const BYTE* p, const BYTE* c, const BYTE* n, BYTE* out,
                                   int rowBytes) { trace_row(job, p, c, n, out, rowBytes); });
    // The clean-up reads pass 1's result back from the copy, a row ahead of what it writes.
    int counter = 0;
    laplace_pass(job, &target, [&](const BYTE* p, const BYTE* c, const BYTE* n, BYTE* out,
                                   int rowBytes) { clean_row(job, p, c, n, out, rowBytes, counter); });

    if (recordUndo && !SaveUndo(IDS_LAPLACE, TRUE, RECT{}))
        return FALSE;
    TakeFrom(copy.get());
    InvalidateRect(job.left, job.top, job.right - job.left, job.bottom - job.top);
    return TRUE;
}

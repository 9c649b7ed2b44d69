/*
 * Composes a preview image at an offset on a new image, over a checkerboard where a colour result
 * has an alpha channel and over zeros otherwise. Blending uses two tables, one for each check
 * shade, built once and shared by later calls until freed. Each output row is assembled in a
 * shared scratch row: background first, then the visible preview pixels, then a copy into the
 * result. SetupPreviewChecks must have run before rows are composed, which RenderPreviewOverChecks
 * sees to.
 */
#include "palettes/preview_checks.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "image/DibImage.h"
#include "image/dib_bits_scope.h"

namespace {
// Room for a row of kPreviewMaxWidth pixels read from any of the four check phases.
constexpr int kRowPixels = kPreviewMaxWidth + 4;

// The blend tables are indexed by alpha * 256 + value. The rows hold three bytes per pixel, and a
// one-byte result uses only part of them.
struct PreviewChecks {
    std::vector<BYTE> dark = std::vector<BYTE>(256 * 256);
    std::vector<BYTE> light = std::vector<BYTE>(256 * 256);
    std::vector<BYTE> checkRow = std::vector<BYTE>(kRowPixels * 3);
    std::vector<BYTE> emptyRow = std::vector<BYTE>(kRowPixels * 3, 0);
    std::vector<BYTE> scratch = std::vector<BYTE>(kRowPixels * 3);
};

std::unique_ptr<PreviewChecks> g_checks;

// Integer mix that rounds down: alpha 128, value 200 and check 100 give (25600 + 12700) / 255 =
// 150. Alpha 0 gives the check, 255 the value.
BYTE Blend(int alpha, int value, int check)
{
    return static_cast<BYTE>((alpha * value + check * (255 - alpha)) / 255);
}
} // namespace

void SetupPreviewChecks()
{
    if (g_checks)
        return;
    g_checks = std::make_unique<PreviewChecks>();
    for (int a = 0; a < 256; ++a)
        for (int v = 0; v < 256; ++v) {
            g_checks->dark[a * 256 + v] = Blend(a, v, kPreviewCheckDark);
            g_checks->light[a * 256 + v] = Blend(a, v, kPreviewCheckLight);
        }
    // Bit 2 of the column picks the shade: columns 0 to 3 are light, 4 to 7 dark, and so on.
    for (int i = 0; i < kRowPixels; ++i)
        std::memset(&g_checks->checkRow[i * 3], (i & 4) ? kPreviewCheckDark : kPreviewCheckLight,
                    3);
}

void FreePreviewChecks()
{
    g_checks.reset();
}

BYTE PreviewCheckBlend(bool dark, BYTE alpha, BYTE value)
{
    SetupPreviewChecks();
    return (dark ? g_checks->dark : g_checks->light)[alpha * 256 + value];
}

namespace {
// How the preview's pixels are read and written.
struct RowLayout {
    int outBytes;
    int sourceBytes;
    bool colorSource;
    bool hasAlpha;
    int greyIndex;
    int x1, x2, y1, y2; // the preview's visible part in the result
};

// Fills the result's rows top to bottom through the scratch row; FALSE when a DIB cannot be
// locked.
bool ComposeRows(const CDibImage& preview, CDibImage& result, int x, int y,
                 const RowLayout& layout)
{
    DibBitsScope sourceScope(preview);
    DibBitsScope resultScope(result);
    if (!sourceScope.get() || !resultScope.get())
        return false;
    const int width = result.GetWidth();
    const std::vector<BYTE>& background =
        layout.hasAlpha ? g_checks->checkRow : g_checks->emptyRow;
    BYTE* out = g_checks->scratch.data();
    for (int i = 0; i < result.GetHeight(); ++i) {
        // Every four rows the pattern shifts by four columns, which turns stripes into checks.
        // Reading from phase + j is why the rows have four pixels to spare beyond the greatest
        // width.
        const int phase = (i & 4) ? 4 : 0;
        for (int j = 0; j < width; ++j)
            std::memcpy(out + j * layout.outBytes, &background[(phase + j) * 3],
                        static_cast<size_t>(layout.outBytes));
        if (i >= layout.y1 && i < layout.y2) {
            const int sy = i - y;
            const BYTE* src = preview.GetPixelPtr(layout.x1 - x, sy, sourceScope.get());
            const BYTE* alpha = layout.hasAlpha ? preview.GetAlphaPtr(layout.x1 - x, sy) : nullptr;
            for (int j = layout.x1; j < layout.x2; ++j, src += layout.sourceBytes) {
                BYTE* dst = out + j * layout.outBytes;
                // Must pick the same shade as the background copied above, or a half-transparent
                // pixel would mix with the wrong check. Column 5 is dark in row 0, but in row 4 it
                // gives 9 & 4 = 0, light.
                const std::vector<BYTE>& table =
                    ((j + phase) & 4) ? g_checks->dark : g_checks->light;
                // The alpha plane has one byte per pixel, so its pointer advances by one while src
                // advances by sourceBytes. Without alpha the tables are bypassed and the source
                // value is copied.
                const int row = alpha ? *alpha++ * 256 : 0;
                if (layout.colorSource) {
                    for (int b = 0; b < 3; ++b)
                        dst[b] = alpha ? table[row + src[b]] : src[b];
                    continue;
                }
                // One source byte fills all bytes of the output pixel, so a single channel appears
                // grey in a colour result.
                const BYTE grey = src[layout.greyIndex];
                std::memset(dst, alpha ? table[row + grey] : grey,
                            static_cast<size_t>(layout.outBytes));
            }
        }
        std::memcpy(result.GetPixelPtr(0, i, resultScope.get()), out,
                    static_cast<size_t>(width * layout.outBytes));
    }
    return true;
}
} // namespace

CDibImage* RenderPreviewOverChecks(const CDibImage* preview, int width, int height, int x,
                                   int y, int channel, BOOL color)
{
    // The width limit keeps each row within the fixed scratch and background rows.
    if (!preview || width < 1 || height < 1 || width > kPreviewMaxWidth)
        return nullptr;
    SetupPreviewChecks();
    RowLayout layout{};
    layout.outBytes = color ? 3 : 1;
    layout.sourceBytes = std::max(preview->GetBytesPerPixel(), 1);
    layout.hasAlpha = color && preview->HasAlpha();
    layout.colorSource = channel == -1 && layout.sourceBytes == 3;
    // Channel -1 on a one-byte source becomes index 0, and channel 5 on a three-byte source
    // becomes 2.
    layout.greyIndex = std::clamp(channel, 0, layout.sourceBytes - 1);
    // Crops the preview to the result: a 50-wide preview at x = -10 in a width of 30 gives x1 = 0
    // and x2 = 30, read from source column 10.
    layout.x1 = std::clamp(x, 0, width);
    layout.y1 = std::clamp(y, 0, height);
    layout.x2 = std::clamp(x + preview->GetWidth(), 0, width);
    layout.y2 = std::clamp(y + preview->GetHeight(), 0, height);

    auto result = std::make_unique<CDibImage>();
    if (!(color ? result->CreateDIB(width, height, 24) : result->CreateGrayDIB(width, height)))
        return nullptr;
    if (!ComposeRows(*preview, *result, x, y, layout))
        return nullptr;
    // The caller owns the returned image; on the failure paths above the unique_ptr frees it.
    return result.release();
}

/*
 * Builds the packed DIB strips and redraws single cells in them. Creation allocates a zeroed block
 * with its header, then copies each item into its cell, centred or cropped. The pattern and
 * gradient strips are filled through the same cell functions that later update one cell; these
 * lock the block themselves and check its header and size before writing. Gradient cells come from
 * previews kept in the gradient records: creation makes just the missing ones, while a refresh
 * deletes and renders them anew.
 */
#include "tools/picker_strips.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "image/DibImage.h"
#include "pixel/temp_buffer.h"
#include "tools/brush_record.h"
#include "tools/brush_table.h"
#include "tools/gradients.h"
#include "tools/pattern_pixels.h"
#include "tools/patterns.h"

namespace {

// Also serves as the row size in bytes: at 8 bits a pixel is one byte, and a multiple of 28 is a
// multiple of 4, so DIB rows need no padding.
constexpr int kBrushStripWidth = BRUSH_STRIP_CELL * static_cast<int>(kBuiltinBrushCount);
constexpr int kGreyLevels = 256;
constexpr int kHeaderBytes = sizeof(BITMAPINFOHEADER);

// Where an item starts in its cell and which part of it shows: centred when smaller than the
// cell, its middle part when larger.
struct Placement {
    int cell_offset; // first cell pixel
    int item_offset; // first item pixel
    int count;
};

// An 11 pixel item in a 28 pixel cell starts at (28 - 11) / 2 = 8, the odd pixel going to the far
// side. A 59 pixel item shows its pixels from (59 - 28) / 2 = 15 on, 28 of them.
Placement place(int item, int cell)
{
    if (item <= cell)
        return {(cell - item) / 2, 0, item};
    return {0, (item - cell) / 2, cell};
}

// A zeroed block holding the header, `colours` table entries and the pixels.
HGLOBAL new_strip(int width, int height, int bits, int colours, int rowBytes)
{
    // A negative height marks a DIB whose rows run from the top; the size needs it without the
    // sign.
    const std::size_t pixelBytes = std::size_t(rowBytes) * std::abs(height);
    // GHND zeroes the memory, and cells that are never drawn rely on it: zero is black at 24 bits
    // and the white table entry 0 in the brush strip.
    HGLOBAL block =
        GlobalAlloc(GHND, kHeaderBytes + colours * sizeof(RGBQUAD) + pixelBytes);
    GlobalLockGuard lock(block);
    if (!lock) {
        GlobalFree(block);
        return nullptr;
    }
    BITMAPINFOHEADER header{};
    header.biSize = kHeaderBytes;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(bits);
    header.biSizeImage = static_cast<DWORD>(pixelBytes);
    header.biClrUsed = static_cast<DWORD>(colours);
    std::memcpy(lock.get(), &header, kHeaderBytes);
    return block;
}

int strip_row_bytes(int width)
{
    // DIB rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes, rounded up to 16.
    return (width * 3 + 3) & ~3;
}

int gradient_count()
{
    return gradients_list ? gradients_list->GetCount() : 0;
}

void draw_preview_cell(BYTE* pixels, int stripWidth, const CDibImage* preview, int cell)
{
    const Placement px = place(preview->GetWidth(), GRADIENT_STRIP_CELL_WIDTH);
    const Placement py = place(preview->GetHeight(), GRADIENT_STRIP_CELL_HEIGHT);
    const int rowBytes = strip_row_bytes(stripWidth);
    for (int r = 0; r < py.count; ++r) {
        // Strip rows run from the bottom.
        BYTE* row = pixels + std::size_t(GRADIENT_STRIP_CELL_HEIGHT - 1 - (py.cell_offset + r)) *
                                 rowBytes;
        BYTE* out = row + std::size_t(cell * GRADIENT_STRIP_CELL_WIDTH + px.cell_offset) * 3;
        for (int c = 0; c < px.count; ++c, out += 3) {
            COLORREF colour = 0;
            preview->GetPixelRGB(px.item_offset + c, py.item_offset + r, &colour);
            // 24-bit DIB pixels are stored blue, green, red.
            out[0] = GetBValue(colour);
            out[1] = GetGValue(colour);
            out[2] = GetRValue(colour);
        }
    }
}

// The strip's pixels when the block holds a 24-bit strip of `cellWidth` x `cellHeight` cells
// that includes `cell`; else null.
BYTE* strip_cell_pixels(const GlobalLockGuard& lock, HGLOBAL strip, int cellWidth,
                        int cellHeight, int cell, int* stripWidth)
{
    // The size is tested before the header is read, and again below with the rows that the
    // header's width calls for.
    if (!lock || GlobalSize(strip) < std::size_t(kHeaderBytes))
        return nullptr;
    BITMAPINFOHEADER header;
    std::memcpy(&header, lock.get(), kHeaderBytes);
    const std::size_t needed =
        kHeaderBytes + std::size_t(strip_row_bytes(header.biWidth)) * cellHeight;
    // The 24-bit test also keeps out a brush strip, whose colour table would lie where the pixels
    // are expected.
    if (cell < 0 || cell >= header.biWidth / cellWidth || header.biBitCount != 24 ||
        header.biHeight != cellHeight || GlobalSize(strip) < needed)
        return nullptr;
    *stripWidth = header.biWidth;
    return lock.get() + kHeaderBytes;
}

// The caller owns the result. Null when the image cannot be made or filled; the gradient's cell is
// then left undrawn.
CDibImage* make_preview(GradientRecord* gradient, int index)
{
    constexpr int w = GRADIENT_STRIP_CELL_WIDTH, h = GRADIENT_STRIP_CELL_HEIGHT;
    std::vector<BYTE> rgb(std::size_t(w) * h * 3);
    gradient_render_strip(gradient, index, rgb.data(), w, h, 0.0, 1.0);
    auto* preview = new CDibImage;
    if (!preview->CreateDIB(w, h, 24) || !preview->SetRGBPixels(rgb.data())) {
        delete preview;
        return nullptr;
    }
    return preview;
}

} // namespace

HGLOBAL CreateBrushStripBitmap()
{
    HGLOBAL block = new_strip(kBrushStripWidth, -BRUSH_STRIP_CELL, 8, kGreyLevels,
                              kBrushStripWidth);
    GlobalLockGuard lock(block);
    if (!lock)
        return nullptr;
    auto* table = reinterpret_cast<RGBQUAD*>(lock.get() + kHeaderBytes);
    for (int i = 0; i < kGreyLevels; ++i) {
        // Table entry 0 is white and entry 255 black, so mask bytes can be copied as indices
        // without conversion.
        const BYTE grey = static_cast<BYTE>(255 - i);
        table[i] = {grey, grey, grey, 0};
    }
    BYTE* pixels = lock.get() + kHeaderBytes + kGreyLevels * sizeof(RGBQUAD);
    for (std::size_t j = 0; j < kBuiltinBrushCount; ++j) {
        const CGBrush* brush = GetBuiltinBrush(static_cast<int>(j));
        const TempBuffer* mask = brush ? brush->GetMask() : nullptr;
        if (!mask)
            continue;
        const Placement px = place(mask->width, BRUSH_STRIP_CELL);
        const Placement py = place(mask->height, BRUSH_STRIP_CELL);
        // The strip's rows run from the top like the copy's, so no row is turned over here, unlike
        // in the 24-bit strips.
        for (int r = 0; r < py.count; ++r)
            std::memcpy(pixels + std::size_t(py.cell_offset + r) * kBrushStripWidth +
                            j * BRUSH_STRIP_CELL + px.cell_offset,
                        mask->data + std::size_t(py.item_offset + r) * mask->width +
                            px.item_offset,
                        px.count);
    }
    return block;
}

HGLOBAL CreateGradientStripBitmap()
{
    const int count = gradient_count();
    if (count == 0)
        return nullptr;
    // Previews stay in the records even if the strip's allocation below fails, so a later call
    // finds them ready.
    int index = 0;
    for (POSITION p = gradients_list->GetHeadPosition(); p; ++index) {
        GradientRecord* gradient = gradients_list->GetNext(p);
        if (!gradient->preview)
            gradient->preview = make_preview(gradient, index);
    }
    const int width = count * GRADIENT_STRIP_CELL_WIDTH;
    HGLOBAL block = new_strip(width, GRADIENT_STRIP_CELL_HEIGHT, 24, 0,
                              strip_row_bytes(width));
    if (!block)
        return nullptr;
    index = 0;
    for (POSITION p = gradients_list->GetHeadPosition(); p; ++index)
        if (const CDibImage* preview = gradients_list->GetNext(p)->preview)
            DrawGradientStripCell(block, preview, index);
    return block;
}

void DrawGradientStripCell(HGLOBAL strip, const CDibImage* preview, int cell)
{
    GlobalLockGuard lock(strip);
    int width = 0;
    BYTE* pixels = strip_cell_pixels(lock, strip, GRADIENT_STRIP_CELL_WIDTH,
                                     GRADIENT_STRIP_CELL_HEIGHT, cell, &width);
    if (pixels && preview)
        draw_preview_cell(pixels, width, preview, cell);
}

HGLOBAL CreatePatternStripBitmap()
{
    const int width = PATTERN_STRIP_CELL * PATTERN_SLOT_COUNT;
    HGLOBAL block = new_strip(width, PATTERN_STRIP_CELL, 24, 0, strip_row_bytes(width));
    if (!block)
        return nullptr;
    // The cell number is the list index, so entries appended past the 63 slots get no cell.
    for (int cell = 0; cell < PATTERN_SLOT_COUNT; ++cell)
        if (const PatternRecord* pattern = pattern_get(patterns_list, cell))
            DrawPatternStripCell(block, pattern->image, cell);
    return block;
}

void DrawPatternStripCell(HGLOBAL strip, const CDibImage* pattern, int cell)
{
    GlobalLockGuard lock(strip);
    int width = 0;
    BYTE* pixels =
        strip_cell_pixels(lock, strip, PATTERN_STRIP_CELL, PATTERN_STRIP_CELL, cell, &width);
    // An empty result ends the call before the pattern's size is read.
    const std::vector<BYTE> bgr = pattern_bgr_pixels(pattern);
    if (!pixels || bgr.empty())
        return;
    const int w = pattern->GetWidth();
    const Placement px = place(w, PATTERN_STRIP_CELL);
    const Placement py = place(pattern->GetHeight(), PATTERN_STRIP_CELL);
    const int rowBytes = strip_row_bytes(width);
    for (int r = 0; r < py.count; ++r) {
        // Strip rows run from the bottom.
        BYTE* out = pixels +
                    std::size_t(PATTERN_STRIP_CELL - 1 - (py.cell_offset + r)) * rowBytes +
                    std::size_t(cell * PATTERN_STRIP_CELL + px.cell_offset) * 3;
        // The source rows are packed without padding, w x 3 bytes each, while the strip's rows
        // step by rowBytes. For a 59 x 62 pattern the first copy starts at row 17, column 15.
        std::memcpy(out, bgr.data() + (std::size_t(py.item_offset + r) * w + px.item_offset) * 3,
                    std::size_t(px.count) * 3);
    }
}

void RefreshGradientPreviews(HGLOBAL strip, int count)
{
    int index = 0;
    // Without a list the loop does not run, and a count beyond the list stops at its end.
    for (POSITION p = gradients_list ? gradients_list->GetHeadPosition() : nullptr;
         p && index < count; ++index) {
        GradientRecord* gradient = gradients_list->GetNext(p);
        // Pointers to the old preview end here. If the new one cannot be made, the record holds
        // null and the strip's cell keeps its former picture.
        delete gradient->preview;
        gradient->preview = make_preview(gradient, index);
        DrawGradientStripCell(strip, gradient->preview, index);
    }
}

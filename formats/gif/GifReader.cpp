#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "base/files/FileContents.h"
#include "formats/gif/GifFile.h"
#include "formats/gif/gif_layout.h"
#include "image/dib.h"
#include "image/image_limits.h"

namespace {

constexpr std::size_t kMaxGifFileBytes = std::size_t(1) << 28;
// Strings up to this long are quicker to follow through the code chain than to copy.
constexpr int kShortString = 8;

// Reads forward through the file's bytes; every read is checked against the end.
class ByteCursor {
public:
    explicit ByteCursor(const std::string& bytes)
        : m_data(reinterpret_cast<const BYTE*>(bytes.data())), m_size(bytes.size())
    {
    }

    bool Take(std::size_t count, const BYTE** out)
    {
        if (count > m_size - m_position)
            return false;
        *out = m_data + m_position;
        m_position += count;
        return true;
    }

    const BYTE* Here() const { return m_data + m_position; }

    bool Byte(BYTE* out)
    {
        const BYTE* at = nullptr;
        if (!Take(1, &at))
            return false;
        *out = *at;
        return true;
    }

    // Skips sub-blocks up to the zero length; false when the chain is cut short.
    bool SubBlocks()
    {
        for (;;) {
            BYTE length = 0;
            const BYTE* data = nullptr;
            if (!Byte(&length) || !Take(length, &data))
                return false;
            if (length == 0)
                return true;
        }
    }

private:
    const BYTE* m_data;
    std::size_t m_size;
    std::size_t m_position = 0;
};

WORD word_at(const BYTE* bytes)
{
    return WORD(bytes[0] | bytes[1] << 8);
}

struct ColourTable {
    int sizeField = -1; // the packed field's table size (2^(n+1) entries); -1 without a table
    const BYTE* entries = nullptr;
    int count = 0;
};

bool read_colour_table(ByteCursor& cursor, BYTE packed, ColourTable* table)
{
    if (!(packed & 0x80))
        return true;
    table->sizeField = packed & 0x07;
    table->count = 2 << table->sizeField;
    return cursor.Take(std::size_t(table->count) * 3, &table->entries);
}

struct GifHeader {
    ColourTable global;
    int screenWidth = 0;
    int screenHeight = 0;
    int background = 0; // the index outside the images
};

bool read_header(ByteCursor& cursor, GifHeader* header)
{
    const BYTE* signature = nullptr;
    const BYTE* screen = nullptr;
    if (!cursor.Take(6, &signature) || std::memcmp(signature, "GIF", 3) != 0
        || !cursor.Take(7, &screen))
        return false;
    header->screenWidth = word_at(screen);
    header->screenHeight = word_at(screen + 2);
    header->background = screen[5];
    return read_colour_table(cursor, screen[4], &header->global);
}

struct Extensions {
    bool transparency = false;
    int transparentIndex = -1;
    bool hasComment = false;
    std::string comment;
    bool application = false;
};

// One extension after its introducer: graphic control, comment, application or other.
bool read_extension(ByteCursor& cursor, Extensions* found)
{
    BYTE label = 0;
    if (!cursor.Byte(&label))
        return false;
    std::vector<BYTE> first;
    const BYTE* peek = nullptr;
    BYTE length = 0;
    if (!cursor.Byte(&length) || !cursor.Take(length, &peek))
        return false;
    first.assign(peek, peek + length);
    if (label == kGifGraphicControl && length >= 4) {
        found->transparency = first[0] & 1;
        found->transparentIndex = found->transparency ? first[3] : -1;
    } else if (label == kGifComment && !found->hasComment) {
        found->hasComment = true;
        found->comment.assign(first.begin(), first.end());
    } else if (label == kGifApplication && length == 11) {
        found->application = true;
    }
    return length == 0 || cursor.SubBlocks();
}

// Reads least significant bit first from the image data where it lies in the file, sub-block
// after sub-block; the chain of sub-blocks is known to be whole up to its zero length.
class CodeReader {
public:
    explicit CodeReader(const BYTE* blocks) : m_next(blocks) {}

    bool Read(int width, int* code)
    {
        while (m_bitCount < width) {
            if (m_left == 0) {
                const BYTE length = *m_next;
                if (length == 0)
                    return false;
                m_data = m_next + 1;
                m_left = length;
                m_next += length + 1;
            }
            m_bits |= std::uint32_t(*m_data++) << m_bitCount;
            --m_left;
            m_bitCount += 8;
        }
        *code = int(m_bits & ((1u << width) - 1));
        m_bits >>= width;
        m_bitCount -= width;
        return true;
    }

private:
    const BYTE* m_next;           // the length byte of the next sub-block
    const BYTE* m_data = nullptr; // the next byte of the current sub-block
    int m_left = 0;               // bytes left in it
    std::uint32_t m_bits = 0;
    int m_bitCount = 0;
};

// Puts decoded indices into the DIB's rows in file order.
class PixelSink {
public:
    PixelSink(BYTE* dib, int colours, bool interlaced, const BOOL* cancel)
        : m_dib(dib), m_width(int(dib_width(dib))), m_bitCount(dib_info_bit_count(dib)),
          m_colours(colours), m_rows(int(dib_height(dib)), interlaced), m_cancel(cancel)
    {
        FindRow();
    }

    bool Full() const { return m_rows.Done(); }
    bool Cancelled() const { return m_cancel && !*m_cancel; }

    // False for an index beyond the colour table or a cancelled read.
    bool Put(BYTE index)
    {
        if (Full())
            return true;
        if (index >= m_colours)
            return false;
        if (m_bitCount == 8)
            m_row[m_x] = index;
        else
            dib_row_set_pixel(m_x, index, m_row, m_bitCount);
        if (++m_x == m_width) {
            m_x = 0;
            m_rows.Next();
            FindRow();
            return !Cancelled();
        }
        return true;
    }

    // Pixels of a whole string go straight into an 8-bit row when they fit in what is left
    // of it: RunRoom() of them (0 for other depths) from RunStart(), then PutRun.
    int RunRoom() const { return m_bitCount == 8 && m_row ? m_width - m_x : 0; }
    BYTE* RunStart() const { return m_row + m_x; }
    // Takes `length` pixels written at RunStart(), the largest index among them `largest`;
    // false as Put.
    bool PutRun(int length, BYTE largest)
    {
        if (largest >= m_colours)
            return false;
        m_x += length;
        if (m_x < m_width)
            return true;
        m_x = 0;
        m_rows.Next();
        FindRow();
        return !Cancelled();
    }

private:
    void FindRow() { m_row = Full() ? nullptr : dib_pixel_ptr(m_dib, 0, m_rows.Row()); }

    BYTE* m_dib;
    int m_width;
    int m_bitCount;
    int m_colours;
    GifRowOrder m_rows;
    const BOOL* m_cancel;
    int m_x = 0;
    BYTE* m_row = nullptr; // the row being filled
};

// Decodes the LZW stream until the end code or a full image; false for corrupt codes,
// data that ends early or bad indices.
bool decode_lzw(const BYTE* blocks, int minCodeSize, PixelSink& sink)
{
    std::vector<WORD> prefix(kGifMaxCodes);
    std::vector<BYTE> suffix(kGifMaxCodes);
    std::vector<WORD> lengths(kGifMaxCodes, 1); // of each code's string
    // Where each code's string lies in one piece in a row already written, so that it can be
    // copied from there; null when it does not.
    std::vector<const BYTE*> written(kGifMaxCodes, nullptr);
    const BYTE* previousAt = nullptr; // where the previous code's string was written
    std::vector<BYTE> stack;
    stack.reserve(kGifMaxCodes);
    const int clear = 1 << minCodeSize;
    const int end = clear + 1;
    int width = minCodeSize + 1;
    int next = clear + 2;
    int previous = -1;
    CodeReader reader(blocks);
    while (!sink.Full()) {
        int code = 0;
        if (!reader.Read(width, &code))
            return false;
        if (code == clear) {
            width = minCodeSize + 1;
            next = clear + 2;
            previous = -1;
            continue;
        }
        if (code == end)
            return true;
        if (previous < 0) {
            if (code >= next)
                code = 0;
            previousAt = sink.RunRoom() > 0 ? sink.RunStart() : nullptr;
            if (!sink.Put(BYTE(code)))
                return false;
            previous = code;
            continue;
        }
        if (code > next)
            return false;
        // The string of `code`, or for the code about to be made that of the previous one
        // and its first character again.
        int walk = code == next ? previous : code;
        const int length = lengths[std::size_t(walk)] + (code == next ? 1 : 0);
        BYTE first;
        const BYTE* at = nullptr;
        if (length <= sink.RunRoom()) {
            // Straight into the row: a long string copied from where it lies already (its
            // indices were checked there), else from its end as the chain gives them.
            BYTE* out = sink.RunStart();
            BYTE largest = 0;
            const BYTE* from = written[std::size_t(walk)];
            if (from && lengths[std::size_t(walk)] > kShortString) {
                std::memcpy(out, from, lengths[std::size_t(walk)]);
                first = out[0];
            } else {
                BYTE* p = out + lengths[std::size_t(walk)];
                while (walk > clear - 1) {
                    *--p = suffix[std::size_t(walk)];
                    largest = std::max(largest, *p);
                    walk = prefix[std::size_t(walk)];
                }
                first = BYTE(walk);
                *--p = first;
                largest = std::max(largest, first);
            }
            if (code == next)
                out[length - 1] = first;
            if (!sink.PutRun(length, largest))
                return false;
            at = out;
        } else {
            stack.clear();
            while (walk > clear - 1) {
                stack.push_back(suffix[std::size_t(walk)]);
                walk = prefix[std::size_t(walk)];
            }
            first = BYTE(walk);
            stack.push_back(first);
            for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
                if (!sink.Put(*it))
                    return false;
            }
            if (code == next && !sink.Put(first))
                return false;
        }
        if (next < kGifMaxCodes) {
            prefix[std::size_t(next)] = WORD(previous);
            suffix[std::size_t(next)] = first;
            lengths[std::size_t(next)] = WORD(lengths[std::size_t(previous)] + 1);
            // The new string is the previous one and this one's first index: in one piece
            // where this one was written right after the previous one.
            const bool joined = previousAt && at == previousAt + lengths[std::size_t(previous)];
            written[std::size_t(next)] = joined ? previousAt : nullptr;
            ++next;
            if (next == 1 << width && width < kGifMaxCodeWidth)
                ++width;
        }
        previous = code;
        previousAt = at;
    }
    return true;
}

int dib_depth_for(const ColourTable& table)
{
    if (table.sizeField < 0)
        return 8;
    if (table.sizeField == 0)
        return 1;
    return table.sizeField <= 3 ? 4 : 8;
}

void fill_colour_table(HGLOBAL dib, const ColourTable& table)
{
    std::vector<BYTE> block(kPaletteBlockSize, 0);
    auto* palette = reinterpret_cast<LOGPALETTE*>(block.data());
    palette->palVersion = 0x300;
    palette->palNumEntries = 256;
    for (int i = 0; i < table.count; ++i) {
        palette->palPalEntry[i] = PALETTEENTRY{table.entries[3 * i], table.entries[3 * i + 1],
                                               table.entries[3 * i + 2], 0};
    }
    SetDibColorTable(dib, palette);
}

struct FirstImage {
    HGLOBAL dib = nullptr;
    bool interlaced = false;
    ColourTable table;
    int left = 0;
    int top = 0;
};

// The descriptor after its introducer, its colour table and its pixels.
bool read_image(ByteCursor& cursor, const ColourTable& global, const BOOL* cancel,
                FirstImage* image)
{
    const BYTE* descriptor = nullptr;
    BYTE minCodeSize = 0;
    if (!cursor.Take(9, &descriptor))
        return false;
    image->left = word_at(descriptor);
    image->top = word_at(descriptor + 2);
    const int width = word_at(descriptor + 4);
    const int height = word_at(descriptor + 6);
    image->interlaced = descriptor[8] & 0x40;
    image->table = global;
    if (descriptor[8] & 0x80) {
        image->table = ColourTable{};
        if (!read_colour_table(cursor, descriptor[8], &image->table))
            return false;
    }
    if (!ImageAreaWithinLimit(width, height)
        || !cursor.Byte(&minCodeSize) || minCodeSize < 2 || minCodeSize > 9)
        return false;
    const BYTE* blocks = cursor.Here();
    if (!cursor.SubBlocks())
        return false;
    image->dib = dib_create(width, height, dib_depth_for(image->table));
    if (!image->dib)
        return false;
    fill_colour_table(image->dib, image->table);
    GlobalLockGuard lock(image->dib);
    const int colours = image->table.sizeField < 0 ? 256 : image->table.count;
    PixelSink sink(lock.get(), colours, image->interlaced, cancel);
    return decode_lzw(blocks, minCodeSize, sink) && !sink.Cancelled();
}

// Blocks up to and with the first image; `image` null stops at the first descriptor.
bool read_blocks(ByteCursor& cursor, const GifHeader& header, Extensions* found,
                 const BOOL* cancel, FirstImage* image)
{
    for (;;) {
        BYTE introducer = 0;
        if (!cursor.Byte(&introducer))
            return false;
        if (introducer == kGifImageDescriptor)
            return !image || read_image(cursor, header.global, cancel, image);
        if (introducer != kGifExtension || !read_extension(cursor, found))
            return false;
    }
}

// The first image on the logical screen at its place: a DIB of the screen's size (grown to
// hold an image reaching past it) whose other pixels are `fill`. The image's own DIB when it
// covers the screen; null when memory is short.
HGLOBAL place_on_screen(const GifHeader& header, const FirstImage& image, BYTE fill)
{
    GlobalLockGuard frame(image.dib);
    const int width = int(dib_width(frame.get()));
    const int height = int(dib_height(frame.get()));
    const int canvasWidth = std::max(header.screenWidth, image.left + width);
    const int canvasHeight = std::max(header.screenHeight, image.top + height);
    if (canvasWidth == width && canvasHeight == height)
        return image.dib;
    if (!ImageAreaWithinLimit(canvasWidth, canvasHeight))
        return nullptr;
    const int bits = dib_info_bit_count(frame.get());
    HGLOBAL canvas = dib_create(canvasWidth, canvasHeight, bits);
    if (!canvas)
        return nullptr;
    GlobalLockGuard to(canvas);
    const std::size_t tableBytes = std::size_t(dib_info_color_count(frame.get())) * sizeof(RGBQUAD);
    std::memcpy(to.get() + sizeof(BITMAPINFOHEADER), frame.get() + sizeof(BITMAPINFOHEADER),
                tableBytes);
    for (int y = 0; y < canvasHeight; ++y) {
        BYTE* row = dib_pixel_ptr(to.get(), 0, y);
        const BYTE* from = y >= image.top && y < image.top + height
                               ? dib_pixel_ptr(frame.get(), 0, y - image.top)
                               : nullptr;
        if (bits == 8) {
            std::memset(row, fill, std::size_t(canvasWidth));
            if (from)
                std::memcpy(row + image.left, from, std::size_t(width));
            continue;
        }
        for (int x = 0; x < canvasWidth; ++x) {
            DWORD index = fill;
            if (from && x >= image.left && x < image.left + width)
                dib_row_get_pixel(x - image.left, &index, from, bits);
            dib_row_set_pixel(x, index, row, bits);
        }
    }
    return canvas;
}

} // namespace

void SetDibColorTable(HGLOBAL dib, const LOGPALETTE* palette)
{
    GlobalLockGuard lock(dib);
    BYTE* bits = lock.get();
    if (!bits || !palette)
        return;
    const int colours = dib_info_color_count(bits);
    if (colours > 256)
        return;
    auto* table = reinterpret_cast<RGBQUAD*>(bits + reinterpret_cast<BITMAPINFOHEADER*>(bits)->biSize);
    for (int i = 0; i < colours; ++i) {
        const PALETTEENTRY& entry = palette->palPalEntry[i];
        table[i] = RGBQUAD{entry.peBlue, entry.peGreen, entry.peRed, 0};
    }
}

HGLOBAL ReadGifFile(const char* path, int* transparentIndex, BOOL* hasTransparency,
                    const BOOL* cancel, BOOL* interlaced, char* comment,
                    COLORREF* transparentColour)
{
    std::string bytes;
    if (!path || !ReadFileContents(path, kMaxGifFileBytes, bytes))
        return nullptr;
    ByteCursor cursor(bytes);
    GifHeader header;
    Extensions found;
    FirstImage image;
    if (!read_header(cursor, &header) || !read_blocks(cursor, header, &found, cancel, &image)) {
        if (image.dib)
            GlobalFree(image.dib);
        return nullptr;
    }
    const int index = found.transparentIndex;
    const bool indexInTable = index >= 0 && index < image.table.count;
    // Outside the first image the screen shows through: transparent where the file has a
    // transparent index, else its background colour.
    const int colours = image.table.sizeField < 0 ? 256 : image.table.count;
    const BYTE fill = BYTE(indexInTable ? index : header.background < colours ? header.background : 0);
    const HGLOBAL canvas = place_on_screen(header, image, fill);
    if (canvas != image.dib) {
        GlobalFree(image.dib);
        image.dib = canvas;
        if (!canvas)
            return nullptr;
    }
    if (transparentIndex)
        *transparentIndex = indexInTable ? index : -1;
    if (hasTransparency)
        *hasTransparency = found.transparency;
    if (interlaced)
        *interlaced = image.interlaced;
    if (comment) {
        const std::size_t length = std::min<std::size_t>(found.comment.size(), kGifCommentBufferSize - 1);
        std::memcpy(comment, found.comment.data(), length);
        comment[length] = 0;
    }
    if (transparentColour && indexInTable) {
        const BYTE* entry = image.table.entries + 3 * index;
        *transparentColour = RGB(entry[0], entry[1], entry[2]);
    }
    return image.dib;
}

BOOL IsAnimatedGif(const char* path)
{
    std::string bytes;
    if (!path || !ReadFileContents(path, kMaxGifFileBytes, bytes))
        return FALSE;
    ByteCursor cursor(bytes);
    GifHeader header;
    Extensions found;
    if (!read_header(cursor, &header))
        return FALSE;
    read_blocks(cursor, header, &found, nullptr, nullptr);
    return found.application;
}

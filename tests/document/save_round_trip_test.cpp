// Files opened and saved again as BMP, PNG, GIF, PCX, TGA and TIFF through Save As, then opened once more:
// every pixel comes back as the format can hold it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <tiffio.h>

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/OptimizeDlg.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "document/transform/transform_apply.h"
#include "document/transform/transform_geometry.h"
#include "document/transform/transform_resample.h"
#include "formats/bmp/BmpFile.h"
#include "formats/gif/GifFile.h"
#include "formats/jpeg/JpegFile.h"
#include "formats/pcx/PcxFile.h"
#include "formats/png/PngFile.h"
#include "formats/tga/TgaFile.h"
#include "formats/tiff/TiffFile.h"
#include "image/DibImage.h"
#include "image/ExportImage.h"
#include "image/dib.h"
#include "image/export/KeptAlpha.h"
#include "pixel/matrix3.h"
#include "res/file_type_codes.h"
#include "palette_dib.h"
#include "tests/document/document_file_test_base.h"

namespace {

namespace fs = std::filesystem;

// Paints small pictures in memory, writes them as source files, opens those in a CImageDoc, saves
// through SaveAsPath under a filter index and reads the result back to compare pixel by pixel. A
// Picture is one flat list, so the builders, writers and checks all depend on the same index, y *
// kWidth + x. The document that saves goes out of scope before its result is opened, so the
// comparison sees only what reached the file. The size matters too: 24 x 16 gives 384 pixels,
// enough to use 256 palette entries, and divides into six 8 x 8 blocks.
constexpr int kWidth = 24;
constexpr int kHeight = 16;

// The default alpha makes Pixel{colour} an opaque pixel, which the fixtures without transparency
// rely on.
struct Pixel {
    COLORREF colour = 0;
    BYTE alpha = 255;
};

// Rows from the top.
using Picture = std::vector<Pixel>;

// Calls `at` row by row, so the pixel made for (x, y) lands at index y * kWidth + x. With a width
// of 24, (7, 8) is pixel 199.
Picture Make(const std::function<Pixel(int x, int y)>& at)
{
    Picture picture;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            picture.push_back(at(x, y));
    return picture;
}

// The n-th of many distinct colours, black first.
COLORREF Shade(int n)
{
    // Red and green repeat after 256 steps, since 7 and 13 are odd, and blue then tells the two
    // rounds apart: Shade(1) is (7, 13, 0) and Shade(257) is (7, 13, 128). The shades therefore
    // stay distinct for n from 0 to 511, which covers the 384 pixels of a picture. None of them is
    // white, so a test that needs white has to add it.
    return RGB(n * 7 % 256, n * 13 % 256, n / 2 % 256);
}

// A palette DIB of the picture with `table` as its colour table.
HGLOBAL PaletteDib(const Picture& picture, int bits, const std::vector<COLORREF>& table)
{
    // The callback answers with a table index. A colour missing from `table` would give
    // table.size(), one past the last entry, so the table has to hold each colour of the picture.
    return palette_dib(kWidth, kHeight, bits, table, [&](int x, int y) {
        const COLORREF colour = picture[std::size_t(y * kWidth + x)].colour;
        return std::find(table.begin(), table.end(), colour) - table.begin();
    });
}

// Lists each colour once in the order it first appears, whatever its alpha. Callers use the result
// as a colour table, so this order decides the entry numbers: a picture that starts with Shade(0)
// to Shade(255) puts Shade(255) in the last entry.
std::vector<COLORREF> ColoursOf(const Picture& picture)
{
    std::vector<COLORREF> colours;
    for (const Pixel& p : picture)
        if (std::find(colours.begin(), colours.end(), p.colour) == colours.end())
            colours.push_back(p.colour);
    return colours;
}

// A 24-bit image of the picture with its alpha plane.
std::unique_ptr<CDibImage> TrueColourImage(const Picture& picture)
{
    auto image = std::make_unique<CDibImage>();
    image->CreateDIB(kWidth, kHeight, 24);
    // The plane is created after the DIB, whose size it follows, and is filled as packed rows from
    // the top, the same order as the picture.
    BYTE* alpha = image->CreateAlpha(255);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const Pixel& p = picture[std::size_t(y * kWidth + x)];
            image->SetPixelRGB(x, y, p.colour);
            alpha[y * kWidth + x] = p.alpha;
        }
    return image;
}

// The stream is a temporary, so it is flushed and closed before the function returns and the file
// can be opened at once. Binary mode keeps bytes equal to a line feed from being expanded on
// Windows.
void WriteBytes(const fs::path& path, const std::vector<BYTE>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Copies the four bytes in the machine's own order, which is the little-endian order BMP wants on
// the platforms Windows runs on. memcpy is used because offsets such as 2 and 10 are not aligned
// for a DWORD. The caller makes sure that at + 4 lies within the buffer.
void Put32(std::vector<BYTE>& out, std::size_t at, DWORD value)
{
    std::memcpy(out.data() + at, &value, 4);
}

// A 32-bit BMP with a 124-byte header whose bit fields include an alpha mask.
std::vector<BYTE> AlphaMaskBmp(const Picture& picture)
{
    // The pixels follow the 14-byte file header and the 124-byte info header, so they start at
    // byte 138. Four bytes a pixel make each row a multiple of four already, and no row padding is
    // needed.
    const std::size_t pixels = 14 + 124;
    std::vector<BYTE> out(pixels + picture.size() * 4);
    out[0] = 'B';
    out[1] = 'M';
    Put32(out, 2, DWORD(out.size()));
    Put32(out, 10, DWORD(pixels));
    Put32(out, 14, 124);
    Put32(out, 18, kWidth);
    // A negative height marks a top-down bitmap. It lets the pixel loop below write the picture in
    // its own order instead of from the bottom row up.
    Put32(out, 22, DWORD(-kHeight)); // top row first
    out[26] = 1;
    out[28] = 32;
    Put32(out, 30, BI_BITFIELDS);
    // The masks lie 40 bytes into the info header, at 14 + 40 = 54, in the order red, green, blue,
    // alpha. Together with BI_BITFIELDS they define what each byte of a pixel means, and the alpha
    // mask is what gives the fourth byte a meaning.
    Put32(out, 54, 0x00FF0000);
    Put32(out, 58, 0x0000FF00);
    Put32(out, 62, 0x000000FF);
    Put32(out, 66, 0xFF000000);
    for (std::size_t i = 0; i < picture.size(); ++i) {
        const Pixel& p = picture[i];
        BYTE* at = out.data() + pixels + i * 4;
        // The byte order follows from the masks: blue has the lowest byte of the little-endian
        // DWORD and alpha the highest.
        at[0] = GetBValue(p.colour);
        at[1] = GetGValue(p.colour);
        at[2] = GetRValue(p.colour);
        at[3] = p.alpha;
    }
    return out;
}

// Selects the writer and file format in WriteSource. Some tests below declare a local struct with
// the same name, which hides this enum inside them.
enum class Source {
    Bmp1,
    Bmp4,
    Bmp8,
    Bmp24,
    PngCutout,
    PngRgba,
    Bmp32Alpha,
    GifTransparent,
    PngPaletteTrns,
    TgaAlpha,
    TiffAlpha,
    PngGreyAlpha,
};

// `picture` is both what WriteSource puts into the file and what the saved copies are measured
// against. `palette` changes the expectation for PNG: a palette fixture is expected to come back
// with on-or-off alpha, the others with their full alpha values.
struct Fixture {
    const char* name;
    Source source;
    Picture picture;
    bool palette; // opened from a palette file: saved as PNG it stays one
};

// The pictures are chosen to reach different limits: tables that fit 1, 4 and 8 bits, more colours
// than a palette holds, and alpha that is on or off, soft, or stored in a palette entry.
std::vector<Fixture> Fixtures()
{
    return {
        {"1-bit BMP", Source::Bmp1,
         Make([](int x, int y) { return Pixel{(x + y) % 3 ? RGB(0, 0, 0) : RGB(255, 255, 255)}; }),
         true},
        {"4-bit BMP", Source::Bmp4, Make([](int x, int y) { return Pixel{Shade((x + y) % 12)}; }),
         true},
        {"8-bit BMP", Source::Bmp8,
         Make([](int x, int y) {
             // White replaces Shade(199), so the table keeps 200 colours. It shows in a single
             // pixel, number 199 at (7, 8), because 399 would lie beyond the 384 pixels.
             const int n = (y * kWidth + x) % 200;
             return Pixel{n == 199 ? RGB(255, 255, 255) : Shade(n)};
         }),
         true},
        {"24-bit BMP of many colours", Source::Bmp24,
         Make([](int x, int y) { return Pixel{Shade(y * kWidth + x)}; }), false},
        {"24-bit PNG with transparent pixels", Source::PngCutout,
         Make([](int x, int y) {
             // The hidden corner is 4 x 5 pixels, and its colours are used by opaque pixels as
             // well: (1, 1) is hidden and (5, 5) is not, yet both are Shade(1). Transparency that
             // was matched by colour instead of by alpha would show up as wrong pixels.
             return Pixel{Shade((x * y) % 24), BYTE(x < 4 && y < 5 ? 0 : 255)};
         }),
         false},
        {"RGBA PNG", Source::PngRgba,
         Make([](int x, int y) {
             // All 384 colours differ, but only each third column is opaque. That leaves 128
             // opaque colours, so a GIF still has to keep those exactly.
             return Pixel{Shade(y * kWidth + x), BYTE(x % 3 == 0 ? 0 : x % 3 == 1 ? 100 : 255)};
         }),
         false},
        {"32-bit BMP with an alpha mask", Source::Bmp32Alpha,
         Make([](int x, int y) {
             // Rows 0 to 2 are hidden, rows 3 to 5 have alpha 60 and the rest are opaque, so both
             // zero and partial values of the alpha mask are read.
             return Pixel{Shade((x + 2 * y) % 40), BYTE(y < 3 ? 0 : y < 6 ? 60 : 255)};
         }),
         false},
        {"GIF with a transparent index", Source::GifTransparent,
         Make([](int x, int y) {
             // Shade(2) belongs to the transparent columns alone. WriteSource needs that, as it
             // names the transparent entry by its colour.
             return Pixel{Shade(x % 6), BYTE(x % 6 == 2 ? 0 : 255)};
         }),
         true},
        {"palette PNG with tRNS", Source::PngPaletteTrns,
         Make([](int x, int y) {
             return Pixel{Shade(y % 5), BYTE(y % 5 == 4 ? 0 : 255)};
         }),
         true},
        {"32-bit TGA with alpha", Source::TgaAlpha,
         Make([](int x, int y) { return Pixel{Shade(x * 3 + y), BYTE(x * 11 + y)}; }), false},
        {"RGBA TIFF", Source::TiffAlpha,
         Make([](int x, int y) { return Pixel{Shade(y * 5 + x), BYTE(255 - x * 10)}; }), false},
        {"grey PNG with soft alpha", Source::PngGreyAlpha,
         Make([](int x, int y) {
             // The grey runs from 0 to 245 and the alpha from 3 to 243, so nothing wraps around
             // and no pixel is fully hidden or fully opaque. An alpha cut to on or off would
             // change the whole picture.
             const BYTE grey = BYTE(x * 10 + y);
             return Pixel{RGB(grey, grey, grey), BYTE(y * 16 + 3)};
         }),
         false},
    };
}

// Writes the fixture as its source file; the path.
fs::path WriteSource(const Fixture& f, const fs::path& folder)
{
    // These colours become the file's table in order of first appearance, except for the two
    // transparent palette sources, which move one colour to the end.
    const std::vector<COLORREF> colours = ColoursOf(f.picture);
    switch (f.source) {
    case Source::Bmp1:
    case Source::Bmp4:
    case Source::Bmp8: {
        const int bits = f.source == Source::Bmp1 ? 1 : f.source == Source::Bmp4 ? 4 : 8;
        const fs::path path = folder / "source.bmp";
        // The DIB belongs to this function and is freed once it is written, unlike the handle of a
        // CDibImage, which stays with its image.
        HGLOBAL dib = PaletteDib(f.picture, bits, colours);
        WriteBmpFile(dib, path.string().c_str(), nullptr);
        GlobalFree(dib);
        return path;
    }
    case Source::Bmp24: {
        const fs::path path = folder / "source.bmp";
        // The temporary image lives until the end of the whole statement, so its handle stays
        // valid while the file is written.
        WriteBmpFile(TrueColourImage(f.picture)->GetHandle(), path.string().c_str(), nullptr);
        return path;
    }
    case Source::TgaAlpha: {
        const fs::path path = folder / "source.tga";
        auto image = TrueColourImage(f.picture);
        WriteTgaFile(path.string().c_str(), image->GetHandle(), image->GetAlphaPlane());
        return path;
    }
    case Source::TiffAlpha: {
        // The TIFF writer takes red, green, blue in the DIB's byte order.
        const fs::path path = folder / "source.tif";
        auto image = TrueColourImage(f.picture);
        // SwapRedBlue gives a separate DIB that has to be freed here. The alpha plane still comes
        // from the image, as only the colour bytes change places.
        HGLOBAL swapped = SwapRedBlue(image->GetHandle());
        WriteTiffFile(path.string().c_str(), swapped, image->GetAlphaPlane(), nullptr);
        GlobalFree(swapped);
        return path;
    }
    case Source::PngCutout:
    case Source::PngRgba:
    case Source::PngGreyAlpha: {
        const fs::path path = folder / "source.png";
        auto image = TrueColourImage(f.picture);
        WritePngFile(path.string().c_str(), image->GetHandle(), image->GetAlphaPlane(), FALSE,
                     TRUE, RGB(255, 255, 255), nullptr);
        return path;
    }
    case Source::Bmp32Alpha: {
        const fs::path path = folder / "source.bmp";
        WriteBytes(path, AlphaMaskBmp(f.picture));
        return path;
    }
    case Source::GifTransparent:
    case Source::PngPaletteTrns: {
        // The transparent pixels' colour is the table's last entry, which only they use.
        COLORREF hidden = 0;
        // The loop keeps the last transparent pixel's colour, which is enough because the
        // transparent pixels of these fixtures share one colour. It also means a picture with
        // several hidden colours could not be written this way.
        for (const Pixel& p : f.picture)
            if (p.alpha == 0)
                hidden = p.colour;
        std::vector<COLORREF> table;
        for (COLORREF c : colours)
            if (c != hidden)
                table.push_back(c);
        table.push_back(hidden);
        HGLOBAL dib = PaletteDib(f.picture, 8, table);
        const bool gif = f.source == Source::GifTransparent;
        const fs::path path = folder / (gif ? "source.gif" : "source.png");
        // Both formats get the transparent entry as a colour, with no alpha plane. The PNG source
        // passes a null plane for that reason, where the true colour PNG sources pass a real one.
        if (gif)
            WriteGifFile(path.string().c_str(), dib, FALSE, TRUE, hidden, nullptr);
        else
            WritePngFile(path.string().c_str(), dib, nullptr, FALSE, TRUE, hidden, nullptr);
        GlobalFree(dib);
        return path;
    }
    }
    return {};
}

// The colour type byte of a PNG's header chunk.
int PngColourType(const fs::path& path)
{
    // The signature takes 8 bytes, the chunk's length and type 8 more, then width, height and bit
    // depth 9, which puts the colour type at byte 25. The buffer starts zeroed, so a file that
    // cannot be read gives 0, the type of grey without alpha.
    std::ifstream in(path, std::ios::binary);
    char header[26] = {};
    in.read(header, sizeof header);
    return BYTE(header[25]);
}

// Partial alpha counts as transparency just as a fully hidden pixel does.
bool HasTransparency(const Picture& picture)
{
    return std::any_of(picture.begin(), picture.end(), [](const Pixel& p) { return p.alpha < 255; });
}

// The pixel depth byte of a TGA file.
int TgaDepth(const fs::path& path)
{
    // A TGA header is 18 bytes long with the bits per pixel in byte 16. An unreadable file gives
    // 0, which matches no real depth.
    std::ifstream in(path, std::ios::binary);
    char header[18] = {};
    in.read(header, sizeof header);
    return BYTE(header[16]);
}

// Goes by the extension alone and compares it case by case in lower case. Any other extension is
// taken for a GIF, so a new format needs its own line here before a test uses it.
int FileTypeOf(const fs::path& path)
{
    const std::string ext = path.extension().string();
    return ext == ".bmp"   ? FILETYPE_BMP
           : ext == ".png" ? FILETYPE_PNG
           : ext == ".pcx" ? FILETYPE_PCX
           : ext == ".tga" ? FILETYPE_TGA
           : ext == ".tif" ? FILETYPE_TIFF
           : ext == ".jpg" ? FILETYPE_JPEG
           : ext == ".zjw" ? FILETYPE_ZJW
                           : FILETYPE_GIF;
}

// Reads through the image's own accessors, so palette and true colour images compare alike. An
// image without an alpha plane counts as opaque. The image must be at least kWidth x kHeight; the
// size is not checked here.
Picture PictureOf(const CDibImage& image)
{
    Picture picture;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            Pixel p;
            image.GetPixelRGB(x, y, &p.colour);
            p.alpha = image.HasAlpha() ? image.GetAlpha(x, y) : 255;
            picture.push_back(p);
        }
    return picture;
}

class SaveRoundTrip : public DocumentFileTest {
protected:
    // The top layer's picture of the file as the program opens it.
    Picture Open(const fs::path& path)
    {
        // The pixels are copied out before the document, and the layer image with it, is
        // destroyed. A failed open, a document without layers or a wrong size gives an empty
        // picture, which is why callers compare the sizes before they index into the result.
        CImageDoc doc;
        doc.SetFileType(FileTypeOf(path));
        if (!doc.OnOpenDocument(path.string()) || doc.GetLayerList().GetCount() == 0)
            return {};
        const CDibImage* image = doc.GetLayerList().GetTop()->GetImage();
        if (image->GetWidth() != kWidth || image->GetHeight() != kHeight)
            return {};
        return PictureOf(*image);
    }
};

// Saves each fixture in six formats and works out, for each pair, which alpha values and which
// colours have to survive. The layer's own pixels are compared here; the tests further down
// compare the composite.
TEST_F(SaveRoundTrip, PixelsComeBackAsTheFormatHoldsThem)
{
    // filterIndex is what SaveAsPath receives as the file type, so it has to agree with the
    // extension that Open later goes by.
    struct Target {
        const char* file;
        int filterIndex;
    } targets[] = {{"saved.bmp", 2}, {"saved.png", 9}, {"saved.gif", 10},
                   {"saved.pcx", 6}, {"saved.tga", 7}, {"saved.tif", 8}};
    for (const Fixture& f : Fixtures()) {
        const fs::path source = WriteSource(f, folder);
        // Proves that the source itself can be read back, so that a failure below points at saving
        // rather than at the fixture.
        ASSERT_EQ(Open(source).size(), f.picture.size()) << f.name;
        // Counts the colours that at least one opaque pixel uses. Colours found only under partial
        // or zero alpha are left out, since a GIF does not have to keep them.
        std::size_t opaqueColours = 0;
        for (COLORREF c : ColoursOf(f.picture))
            opaqueColours += std::any_of(f.picture.begin(), f.picture.end(), [c](const Pixel& p) {
                return p.colour == c && p.alpha == 255;
            });
        for (const Target& t : targets) {
            SCOPED_TRACE(testing::Message() << f.name << " as " << t.file);
            const fs::path saved = folder / t.file;
            {
                // The document is closed at the end of this block, before the saved file is opened
                // by another one.
                CImageDoc doc;
                doc.SetFileType(FileTypeOf(source));
                ASSERT_TRUE(doc.OnOpenDocument(source.string()));
                ASSERT_TRUE(doc.SaveAsPath(saved.string(), t.filterIndex));
            }
            const Picture back = Open(saved);
            ASSERT_EQ(back.size(), f.picture.size());
            // BMP and PCX keep no transparency; TGA keeps it in 32-bit files, which every
            // image with transparency gives.
            const bool tga = t.filterIndex == 7;
            // The depth is read from the written file, so the alpha expected of a TGA follows the
            // kind of TGA that was produced. The check below then insists on 32 bits wherever the
            // picture has transparency.
            const bool tgaAlpha = tga && TgaDepth(saved) == 32;
            if (tga && HasTransparency(f.picture)) {
                EXPECT_TRUE(tgaAlpha);
            }
            // True for any result without alpha: BMP, PCX and also a TGA that was not written with
            // 32 bits.
            const bool bmp = t.filterIndex == 2 || t.filterIndex == 6 || (tga && !tgaAlpha);
            // TIFF keeps every alpha value.
            const bool fullAlpha = (t.filterIndex == 9 && !f.palette) || tgaAlpha ||
                                   t.filterIndex == 8;
            // A grey picture with alpha stays grey and alpha in a PNG (IHDR colour type 4).
            if (f.source == Source::PngGreyAlpha && t.filterIndex == 9)
                EXPECT_EQ(PngColourType(saved), 4);
            // More colours than a GIF holds are reduced as ever.
            const bool exact = !(t.filterIndex == 10 && opaqueColours > 255);
            // Wrong pixels are counted and checked once, which gives one failure for each pair
            // instead of up to 384.
            int wrong = 0;
            for (std::size_t i = 0; i < back.size(); ++i) {
                const Pixel& was = f.picture[i];
                const Pixel& now = back[i];
                // An alpha of 100 is expected as 255 in a BMP, as 100 in a PNG from a true colour
                // source, and as 255 in a GIF, where only zero stays transparent.
                const BYTE alpha = bmp ? 255 : fullAlpha ? was.alpha : was.alpha ? 255 : 0;
                // A colour under zero alpha is never compared, as it does not show. A partly
                // transparent pixel has to keep its colour only where its alpha is kept too.
                // `exact` lifts the colour check for a GIF of the 24-bit BMP, whose 384 opaque
                // colours cannot fit; its alpha is still checked.
                const bool colourKept =
                    exact && (was.alpha == 255 || (fullAlpha && was.alpha != 0));
                if (now.alpha != alpha || (colourKept && now.colour != was.colour))
                    ++wrong;
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

TEST_F(SaveRoundTrip, BmpResolutionSurvivesOpenAndSaveCycles)
{
    // 72 dots per inch as 2835 pixels per metre (to the nearest) and as 2834 (cut short).
    for (LONG pixelsPerMetre : {2835, 2834}) {
        // 72 dots per inch are 72 / 0.0254 = 2834.6 pixels per metre. Read back, 2834 gives 71.98
        // and 2835 gives 72.01, so both have to be rounded to the nearest whole number to show 72.
        SCOPED_TRACE(pixelsPerMetre);
        const fs::path path = folder / "resolution.bmp";
        {
            auto image = TrueColourImage(Make([](int x, int) { return Pixel{Shade(x)}; }));
            // The resolution is set directly in the DIB's header, which starts the memory block.
            // The lock has to outlast the write through `header`, and it is released at the end of
            // the block.
            GlobalLockGuard lock(image->GetHandle());
            auto* header = reinterpret_cast<BITMAPINFOHEADER*>(lock.get());
            header->biXPelsPerMeter = header->biYPelsPerMeter = pixelsPerMetre;
            ASSERT_TRUE(WriteBmpFile(image->GetHandle(), path.string().c_str(), nullptr));
        }
        // Each round saves over the file it has just opened, so a small loss per save would add
        // up: cutting 71.98 down to 71 would show in the next round.
        for (int cycle = 0; cycle < 3; ++cycle) {
            CImageDoc doc;
            doc.SetFileType(FILETYPE_BMP);
            ASSERT_TRUE(doc.OnOpenDocument(path.string()));
            EXPECT_EQ(doc.GetResolutionX(), 72) << cycle;
            ASSERT_TRUE(doc.SaveAsPath(path.string(), 2));
        }
        // Opens the file once more, as the result of the third save has not been read inside the
        // loop.
        CImageDoc doc;
        doc.SetFileType(FILETYPE_BMP);
        ASSERT_TRUE(doc.OnOpenDocument(path.string()));
        EXPECT_EQ(doc.GetResolutionX(), 72);
        EXPECT_EQ(doc.GetResolutionY(), 72);
    }
}

// Uses different values for the two axes, so an axis that is swapped or written twice is noticed.
TEST_F(SaveRoundTrip, DifferentResolutionsSurviveSaveAsPngBmpAndPcx)
{
    const fs::path source = folder / "source.bmp";
    WriteBmpFile(TrueColourImage(Make([](int x, int) { return Pixel{Shade(x)}; }))->GetHandle(),
                 source.string().c_str(), nullptr);
    for (const auto& [file, filterIndex] :
         std::vector<std::pair<const char*, int>>{{"r.png", 9}, {"r.bmp", 2}, {"r.pcx", 6}}) {
        SCOPED_TRACE(file);
        const fs::path saved = folder / file;
        {
            CImageDoc doc;
            doc.SetFileType(FILETYPE_BMP);
            ASSERT_TRUE(doc.OnOpenDocument(source.string()));
            // Such small values are sensitive to rounding where a format stores whole pixels per
            // metre, as PNG and BMP do: 6 dots per inch are 236.2, stored as 236, which reads back
            // as 5.99 and must become 6 again.
            doc.SetResolution(5, 6);
            ASSERT_TRUE(doc.SaveAsPath(saved.string(), filterIndex));
        }
        CImageDoc doc;
        doc.SetFileType(FileTypeOf(saved));
        ASSERT_TRUE(doc.OnOpenDocument(saved.string()));
        EXPECT_EQ(doc.GetResolutionX(), 5);
        EXPECT_EQ(doc.GetResolutionY(), 6);
    }
}

TEST_F(SaveRoundTrip, APcxTooWideForTheFormatIsRefusedWithAMessage)
{
    const fs::path source = folder / "wide.bmp";
    {
        CDibImage image;
        // PCX keeps the bytes per line as an even number in a 16-bit field. A row of 65535 pixels
        // would need 65536 bytes, one more than the field can hold, while one row of height keeps
        // the test image small.
        image.CreateDIB(65535, 1, 24);
        WriteBmpFile(image.GetHandle(), source.string().c_str(), nullptr);
    }
    CImageDoc doc;
    doc.SetFileType(FILETYPE_BMP);
    ASSERT_TRUE(doc.OnOpenDocument(source.string()));
    EXPECT_FALSE(doc.SaveAsPath((folder / "wide.pcx").string(), 6));
    // A refusal must come without a partial file left under the chosen name.
    EXPECT_FALSE(fs::exists(folder / "wide.pcx"));
    // Stops the test here when there is no message, because front() may not be called on an empty
    // list.
    ASSERT_FALSE(prompts->prompts.empty());
    EXPECT_NE(prompts->prompts.front().text.find("65535 pixels wide"), std::string::npos)
        << prompts->prompts.front().text;
}

// A grey TGA with an alpha byte after each grey byte (image type 3, 16 bits), rows from the
// top.
std::vector<BYTE> GreyAlphaTga(const Picture& picture)
{
    // Only the low bytes of width and height are set, which is enough for 24 and 16 but not for
    // sizes above 255. In byte 17, 0x20 puts the first row at the top and the low bits declare 8
    // bits of alpha. The grey is taken from red, so the picture has to be grey.
    std::vector<BYTE> out(18);
    out[2] = 3;
    out[12] = kWidth;
    out[14] = kHeight;
    out[16] = 16;
    out[17] = 0x28;
    for (const Pixel& p : picture) {
        out.push_back(GetRValue(p.colour));
        out.push_back(p.alpha);
    }
    return out;
}

// The layers composited as the window shows them.
Picture CompositeOf(CImageDoc& doc)
{
    // The composite is brought up to date for the whole canvas before it is read, so changes just
    // made to the layers are included.
    doc.CompositeRegion(0, 0, kWidth, kHeight);
    return PictureOf(*doc.GetCompositeImage());
}

// The composite of the file as the program opens it.
Picture OpenComposite(const fs::path& path)
{
    // Checks the size of the document rather than that of a layer, since the composite covers the
    // canvas whatever the size of its layers. Failure gives an empty picture, as in Open.
    CImageDoc doc;
    doc.SetFileType(FileTypeOf(path));
    if (!doc.OnOpenDocument(path.string()) || doc.GetWidth() != kWidth ||
        doc.GetHeight() != kHeight)
        return {};
    return CompositeOf(doc);
}

// Documents whose composite has transparency, each made the way a user comes to it.
struct AlphaDocument {
    const char* name;
    // Fills a fresh document, writing a source file into `folder` where one is needed. An ASSERT
    // inside leaves only this function, so the test that calls it has to check HasFatalFailure
    // afterwards.
    std::function<void(const fs::path& folder, CImageDoc& doc)> make;
};

// Returns void because ASSERT_TRUE needs it. A failure ends this helper only, and the calling
// function goes on unless it checks for it.
void OpenInto(CImageDoc& doc, const fs::path& path)
{
    doc.SetFileType(FileTypeOf(path));
    ASSERT_TRUE(doc.OnOpenDocument(path.string())) << path;
}

std::vector<AlphaDocument> AlphaDocuments()
{
    // The alpha covers both ends and much in between: it wraps to 0 at (23, 1), where 253 + 3 =
    // 256, and reaches 255 at (21, 8).
    const auto softColour = [](int x, int y) {
        return Pixel{Shade(y * kWidth + x), BYTE((x * 11 + y * 3) % 256)};
    };
    // The two soft alpha makers capture softColour by copy, as the returned functions are called
    // after this one has ended.
    return {
        {"32-bit TGA with soft alpha",
         [=](const fs::path& folder, CImageDoc& doc) {
             const fs::path path = folder / "soft.tga";
             auto image = TrueColourImage(Make(softColour));
             WriteTgaFile(path.string().c_str(), image->GetHandle(), image->GetAlphaPlane());
             OpenInto(doc, path);
         }},
        {"RGBA PNG with soft alpha",
         [=](const fs::path& folder, CImageDoc& doc) {
             const fs::path path = folder / "soft.png";
             auto image = TrueColourImage(Make(softColour));
             WritePngFile(path.string().c_str(), image->GetHandle(), image->GetAlphaPlane(),
                          FALSE, TRUE, RGB(255, 255, 255), nullptr);
             OpenInto(doc, path);
         }},
        {"grey TGA with soft alpha",
         [](const fs::path& folder, CImageDoc& doc) {
             const fs::path path = folder / "grey.tga";
             WriteBytes(path, GreyAlphaTga(Make([](int x, int y) {
                            const BYTE grey = BYTE(x * 10 + y);
                            return Pixel{RGB(grey, grey, grey), BYTE(y * 16 + 3)};
                        })));
             OpenInto(doc, path);
         }},
        {"JPEG photo rotated by 10 degrees",
         [](const fs::path& folder, CImageDoc& doc) {
             const fs::path path = folder / "photo.jpg";
             // The ranges stay below 256, at most 224 for red and 210 for green, so the photo is a
             // smooth gradient with no jump for JPEG to blur.
             auto image = TrueColourImage(Make([](int x, int y) {
                 return Pixel{RGB(40 + x * 8, 60 + y * 10, 200)};
             }));
             WriteJpegFile(image->GetHandle(), path.string().c_str(), 95, FALSE, nullptr, 72,
                           72);
             OpenInto(doc, path);
             Matrix3 turn = kMatrix3Identity;
             // Turns about the canvas centre (12, 8), with the angle in radians. A 24 x 16
             // rectangle turned by 10 degrees no longer covers the four corners of the canvas, and
             // that is where this document's transparency comes from.
             matrix3_build_rotate_about(&turn, kWidth / 2.0, kHeight / 2.0, 10 * M_PI / 180);
             ASSERT_TRUE(transform_layer_image(doc.GetLayerList().GetTop()->GetImage(), &turn,
                                               TRANSFORM_FORWARD, INTERP_BICUBIC, 3,
                                               BOUNDS_ENCLOSE, 1, 0));
         }},
        {"two layers, the upper half transparent and masked",
         [](const fs::path& folder, CImageDoc& doc) {
             const fs::path path = folder / "under.png";
             // The lower layer is clear for x below 12 and opaque beyond. With the upper layer and
             // its mask, the top 12 rows show alpha 128 for x below 8 and 255 elsewhere, while the
             // bottom 4 rows show the lower layer alone, clear on the left half.
             auto under = TrueColourImage(Make([](int x, int y) {
                 return Pixel{Shade(x + y), BYTE(x < kWidth / 2 ? 0 : 255)};
             }));
             WritePngFile(path.string().c_str(), under->GetHandle(), under->GetAlphaPlane(),
                          FALSE, TRUE, RGB(255, 255, 255), nullptr);
             OpenInto(doc, path);
             auto* layer = new CSprite;
             // release() hands the image over to the layer's plain pointer. Without it the
             // temporary unique_ptr would delete the image at the end of the statement.
             layer->m_pImage = TrueColourImage(Make([](int x, int y) {
                                   return Pixel{RGB(250, 20, 30), BYTE(x < 8 ? 128 : 255)};
                               })).release();
             layer->m_pImage->SetDocument(&doc);
             layer->AttachImageAtView(nullptr, nullptr);
             layer->SetName("upper");
             doc.AddLayer(layer, -1, FALSE, FALSE);
             CChannel* mask = layer->CreateMaskChannel(MASK_FILL_REVEAL_ALL, FALSE);
             ASSERT_NE(layer->AttachMask(mask), nullptr);
             // The mask hides the bottom rows of the upper layer.
             CDibImage* values = mask->GetImage();
             for (int y = kHeight - 4; y < kHeight; ++y)
                 for (int x = 0; x < kWidth; ++x)
                     values->SetPixel(x, y, 0);
         }},
        {"new transparent image with a painted square",
         [](const fs::path&, CImageDoc& doc) {
             // OnNewDocument takes no arguments, so the size, type, name and background are put
             // into the global program state before the call.
             g_pProgramState->newImageWidth = kWidth;
             g_pProgramState->newImageHeight = kHeight;
             g_pProgramState->openFilterIndex = 0;
             g_pProgramState->currentFileType = FILETYPE_ZJW;
             g_pProgramState->currentFileName = "Untitled-1";
             g_pProgramState->imageParams.newImageTransparent = TRUE;
             g_pProgramState->imageParams.newImageBackground = -1;
             ASSERT_TRUE(doc.OnNewDocument());
             CDibImage* image = doc.GetLayerList().GetTop()->GetImage();
             // Paints 12 x 8 = 96 pixels. The colour alone would stay invisible on a transparent
             // image, so each pixel is given full alpha as well.
             for (int y = 4; y < 12; ++y)
                 for (int x = 6; x < 18; ++x) {
                     image->SetPixelRGB(x, y, RGB(200, 30, 40));
                     image->SetAlpha(x, y, 255);
                 }
         }},
        {"fully transparent image",
         [](const fs::path& folder, CImageDoc& doc) {
             const fs::path path = folder / "empty.png";
             // The hidden pixels still carry colours, so a flat format that ignored the alpha
             // would show them instead of white.
             auto image = TrueColourImage(
                 Make([](int x, int y) { return Pixel{Shade(x + y), 0}; }));
             WritePngFile(path.string().c_str(), image->GetHandle(), image->GetAlphaPlane(),
                          FALSE, TRUE, RGB(255, 255, 255), nullptr);
             OpenInto(doc, path);
         }},
    };
}

// The largest difference in any one channel, not their sum, so a tolerance means levels per
// channel. The BYTE values are promoted to int before the subtraction and cannot wrap below zero.
int ChannelDistance(COLORREF a, COLORREF b)
{
    return std::max({std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                     std::abs(GetBValue(a) - GetBValue(b))});
}

TEST_F(SaveRoundTrip, TransparencyIsKeptWhereTheFormatHoldsItAndLaidOnWhiteElsewhere)
{
    struct Target {
        const char* file;
        int filterIndex;
        bool keepsAlpha;
        bool lossy; // JPEG: only the transparent pixels, which must come back near white
    } targets[] = {{"kept.zjw", 1, true, false},  {"kept.png", 9, true, false},
                   {"kept.tif", 8, true, false},  {"kept.tga", 7, true, false},
                   {"flat.jpg", 5, false, true},  {"flat.bmp", 2, false, false},
                   {"flat.pcx", 6, false, false}};
    for (const AlphaDocument& made : AlphaDocuments()) {
        for (const Target& t : targets) {
            SCOPED_TRACE(testing::Message() << made.name << " as " << t.file);
            const fs::path saved = folder / t.file;
            // Declared outside the block, as it has to outlive the document it is taken from.
            Picture was;
            {
                CImageDoc doc;
                made.make(folder, doc);
                // Without this return a document that could not be made would go on to be
                // composited and saved.
                if (HasFatalFailure())
                    return;
                // Taken before saving, so it is the picture the user sees and not one that the
                // export could have changed.
                was = CompositeOf(doc);
                ASSERT_TRUE(HasTransparency(was));
                ASSERT_TRUE(doc.SaveAsPath(saved.string(), t.filterIndex));
            }
            if (t.filterIndex == 7) {
                EXPECT_EQ(TgaDepth(saved), 32);
            }
            const Picture back = OpenComposite(saved);
            ASSERT_EQ(back.size(), was.size());
            int wrong = 0;
            for (std::size_t i = 0; i < back.size(); ++i) {
                const Pixel& p = was[i];
                const Pixel& now = back[i];
                // With alpha kept, alpha must match exactly and colour must match wherever
                // something shows. In flat formats a hidden pixel has to be opaque white, within
                // 64 levels for JPEG because neighbouring colours bleed into it. Partly
                // transparent pixels in flat formats are not judged here; the test of grey and
                // colour over white measures their blend.
                if (t.keepsAlpha)
                    wrong += now.alpha != p.alpha || (p.alpha != 0 && now.colour != p.colour);
                else if (p.alpha == 0)
                    wrong += now.alpha != 255 ||
                             ChannelDistance(now.colour, RGB(255, 255, 255)) > (t.lossy ? 64 : 0);
                else if (p.alpha == 255 && !t.lossy)
                    wrong += now.alpha != 255 || now.colour != p.colour;
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

// The colours fill the source's table completely: 2 entries at 1 bit, 16 at 4 bits. The erased
// rows then need white, which has no free entry, so a flat file has to move to a larger table or
// to true colour without losing a colour.
TEST_F(SaveRoundTrip, FewColourDocumentsWithoutWhiteSaveInEveryFlatFormat)
{
    struct Source {
        const char* name;
        const char* file;
        int bits;
        int colours;
    } sources[] = {{"1-bit BMP of black and red", "two.bmp", 1, 2},
                   {"4-bit BMP of sixteen colours", "sixteen.bmp", 4, 16},
                   {"4-bit PCX of sixteen colours", "sixteen.pcx", 4, 16}};
    struct Target {
        const char* file;
        int filterIndex;
        bool keepsAlpha;
    } targets[] = {{"back.bmp", 2, false}, {"back.jpg", 5, false}, {"back.pcx", 6, false},
                   {"back.tga", 7, true},  {"back.tif", 8, true},  {"back.png", 9, true},
                   {"back.gif", 10, true}};
    for (const Source& s : sources) {
        // Shade(0) is black; the second of two colours is red. None is white.
        const Picture picture = Make([&](int x, int y) {
            const int n = (x + 3 * y) % s.colours;
            return Pixel{s.colours == 2 && n ? RGB(200, 0, 0) : Shade(n)};
        });
        const fs::path source = folder / s.file;
        // ColoursOf gives exactly as many entries as the bit depth allows, since the pattern uses
        // each of the `colours` values.
        HGLOBAL dib = PaletteDib(picture, s.bits, ColoursOf(picture));
        if (fs::path(s.file).extension() == ".pcx")
            WritePcxFile(dib, source.string().c_str());
        else
            WriteBmpFile(dib, source.string().c_str(), nullptr);
        GlobalFree(dib);
        for (const Target& t : targets) {
            SCOPED_TRACE(testing::Message() << s.name << " as " << t.file);
            const fs::path saved = folder / t.file;
            {
                CImageDoc doc;
                OpenInto(doc, source);
                // The top rows erased, as the eraser leaves them.
                CDibImage* image = doc.GetLayerList().GetTop()->GetImage();
                // A file without transparency may open without an alpha plane. An existing plane
                // is kept, and a new one starts opaque so that only the erased rows change.
                if (!image->HasAlpha())
                    image->CreateAlpha(255);
                image->SetAlphaRect(0, 0, kWidth, 4, 0);
                ASSERT_TRUE(doc.SaveAsPath(saved.string(), t.filterIndex));
            }
            const Picture back = OpenComposite(saved);
            ASSERT_EQ(back.size(), picture.size());
            int wrong = 0;
            for (std::size_t i = 0; i < back.size(); ++i) {
                // The four erased rows are the first 96 pixels.
                const bool erased = i < std::size_t(4 * kWidth);
                const BYTE alpha = erased && t.keepsAlpha ? 0 : 255;
                // Used for the erased rows only in formats without alpha, as the colour check
                // below skips pixels whose expected alpha is 0.
                const COLORREF colour = erased ? RGB(255, 255, 255) : picture[i].colour;
                if (back[i].alpha != alpha)
                    ++wrong;
                // JPEG's loss leaves the colours of these fine patterns approximate.
                else if (alpha && t.filterIndex != 5 && back[i].colour != colour)
                    ++wrong;
            }
            EXPECT_EQ(wrong, 0);
        }
        // None of the saves may have asked the user anything or shown a message.
        EXPECT_TRUE(prompts->prompts.empty());
    }
}

// Covers tables with one or two colours, including tables shorter than the bit depth allows. A
// reader or writer that assumes black and white for 1 bit, or a full table, would change the
// colours.
TEST_F(SaveRoundTrip, OneAndTwoColourDocumentsComeBackFromEveryFlatFormat)
{
    const COLORREF blue = RGB(64, 64, 255);
    const COLORREF amber = RGB(250, 190, 10);
    const COLORREF white = RGB(255, 255, 255);
    struct Source {
        const char* name;
        const char* file;
        int bits;
        std::vector<COLORREF> table; // exactly the file's colour table
    } sources[] = {{"1-bit BMP of one colour", "one.bmp", 1, {blue}},
                   {"1-bit BMP of two colours", "two.bmp", 1, {blue, amber}},
                   {"1-bit BMP of black and white", "mono.bmp", 1, {RGB(0, 0, 0), white}},
                   {"8-bit BMP of one colour", "one8.bmp", 8, {blue}},
                   {"GIF of one colour", "one.gif", 8, {blue}}};
    struct Target {
        const char* file;
        int filterIndex;
    } targets[] = {{"back.bmp", 2}, {"back.gif", 10}, {"back.pcx", 6},
                   {"back.tga", 7}, {"back.tif", 8},  {"back.png", 9}};
    for (const Source& s : sources) {
        // Steps through the table along diagonals: a single entry gives a flat picture, two
        // entries alternate from pixel to pixel.
        const Picture picture = Make(
            [&s](int x, int y) { return Pixel{s.table[std::size_t(x + 3 * y) % s.table.size()]}; });
        const fs::path source = folder / s.file;
        HGLOBAL dib = PaletteDib(picture, s.bits, s.table);
        if (fs::path(s.file).extension() == ".gif")
            WriteGifFile(source.string().c_str(), dib, FALSE, FALSE, COLORREF(-1), nullptr);
        else
            WriteBmpFile(dib, source.string().c_str(), nullptr);
        GlobalFree(dib);
        // Expects black as entry 0 and white as entry 1, the order in this test's table.
        const bool blackAndWhite =
            s.table.size() == 2 && s.table[0] == RGB(0, 0, 0) && s.table[1] == white;
        for (const Target& t : targets) {
            SCOPED_TRACE(testing::Message() << s.name << " as " << t.file);
            const fs::path saved = folder / t.file;
            {
                CImageDoc doc;
                OpenInto(doc, source);
                ASSERT_TRUE(doc.SaveAsPath(saved.string(), t.filterIndex));
            }
            // A 1-bit PCX reads as black and white: only such a document is written so.
            if (t.filterIndex == 6) {
                // Byte 3 of a PCX header is the bits per pixel of each plane. The comparison works
                // both ways: black and white must use 1 bit, and blue with amber must not, or its
                // colours would be lost on reading.
                std::ifstream in(saved, std::ios::binary);
                char header[4] = {};
                in.read(header, sizeof header);
                EXPECT_EQ(header[3] == 1, blackAndWhite) << "bits " << int(header[3]);
            }
            const Picture back = OpenComposite(saved);
            ASSERT_EQ(back.size(), picture.size());
            int wrong = 0;
            for (std::size_t i = 0; i < back.size(); ++i)
                wrong += back[i].alpha != 255 || back[i].colour != picture[i].colour;
            EXPECT_EQ(wrong, 0) << "first pixel " << std::hex << back[0].colour;
        }
    }
}

// A colour-mapped TGA (type 1) whose map has 32-bit entries, alpha in their fourth byte;
// rows from the top.
std::vector<BYTE> MappedAlphaTga(const Picture& picture, const std::vector<Pixel>& map)
{
    std::vector<BYTE> out(18);
    out[1] = 1;
    out[2] = 1;
    // The entry count takes two bytes, low byte first. A map of 256 entries gives 0 and 1, so the
    // low byte alone would declare an empty map.
    out[5] = BYTE(map.size() & 0xFF);
    out[6] = BYTE(map.size() >> 8);
    out[7] = 32;
    out[12] = kWidth;
    out[14] = kHeight;
    out[16] = 8;
    out[17] = 0x28;
    for (const Pixel& entry : map)
        out.insert(out.end(), {GetBValue(entry.colour), GetGValue(entry.colour),
                               GetRValue(entry.colour), entry.alpha});
    for (const Pixel& p : picture) {
        // Matches colour and alpha together, so entries that share a colour stay apart. Each pixel
        // has to be in the map: a missing one would give map.size(), and for 256 entries that
        // wraps to index 0.
        const auto at = std::find_if(map.begin(), map.end(), [&p](const Pixel& entry) {
            return entry.colour == p.colour && entry.alpha == p.alpha;
        });
        out.push_back(BYTE(at - map.begin()));
    }
    return out;
}

// An 8-bit grey TIFF with an unassociated alpha sample.
void WriteGreyAlphaTiff(const fs::path& path, const Picture& picture)
{
    // The ASSERT below ends only this helper, which is why the tests check HasFatalFailure after
    // writing a source.
    TIFF* tiff = TIFFOpen(path.string().c_str(), "w");
    ASSERT_NE(tiff, nullptr);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kHeight);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    // Two samples a pixel, grey and alpha, stored side by side. The row buffer below is laid out
    // to match, with grey at 2 * x and alpha right after it.
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 2);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // Unassociated means the grey values are not multiplied by the alpha, so they can be written
    // as they are in the picture. The tag takes a count and a pointer to 16-bit values.
    const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &extra);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, kHeight);
    std::vector<BYTE> row(2 * kWidth);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Pixel& p = picture[std::size_t(y * kWidth + x)];
            row[2 * x] = GetRValue(p.colour);
            row[2 * x + 1] = p.alpha;
        }
        TIFFWriteScanline(tiff, row.data(), uint32_t(y), 0);
    }
    // Closing also writes the directory with the tags, without which the file could not be read.
    TIFFClose(tiff);
}

// The colour a file without transparency shows for the pixel: laid over the matte by its
// alpha.
COLORREF OverMatte(const Pixel& p, COLORREF matte)
{
    // Whole-number blending that cuts off the remainder. Grey 126 with alpha 128 over white gives
    // (126 * 128 + 255 * 127) / 255 = 190. Alpha 255 returns the colour itself and alpha 0 the
    // matte, both exactly.
    const auto blend = [&p](int c, int m) { return BYTE((c * p.alpha + m * (255 - p.alpha)) / 255); };
    return RGB(blend(GetRValue(p.colour), GetRValue(matte)),
               blend(GetGValue(p.colour), GetGValue(matte)),
               blend(GetBValue(p.colour), GetBValue(matte)));
}

COLORREF OverWhite(const Pixel& p)
{
    return OverMatte(p, RGB(255, 255, 255));
}

// Works out for each source how many colours the target has to hold and allows a loss only where
// they cannot fit. It also rules out dithering by demanding that equal pixels stay equal.
TEST_F(SaveRoundTrip, PaletteDocumentsKeepTheirColoursInEveryFlatFormat)
{
    // 384 pixels over 256 entries: every entry is used.
    const auto entry = [](int x, int y) { return (y * kWidth + x) % 256; };
    struct PaletteSource {
        const char* name;
        Picture picture;
        // Writes the source file from the picture it is given. It may fail through an ASSERT, so
        // the loop checks for that before it opens the file.
        std::function<void(const fs::path& path, const Picture& picture)> write;
        const char* file;
        COLORREF matte = RGB(255, 255, 255); // the file's transparent colour, else white
    } sources[] = {
        {"256-colour GIF",
         Make([&](int x, int y) { return Pixel{Shade(entry(x, y))}; }),
         [](const fs::path& path, const Picture& picture) {
             // The first 256 pixels are Shade(0) to Shade(255) in turn, so the table is full and
             // in the same order.
             HGLOBAL dib = PaletteDib(picture, 8, ColoursOf(picture));
             WriteGifFile(path.string().c_str(), dib, FALSE, FALSE, COLORREF(-1), nullptr);
             GlobalFree(dib);
         },
         "photo.gif"},
        {"256-entry GIF with a transparent entry",
         Make([&](int x, int y) {
             // Entry 255 occurs once, at pixel 255, so exactly one pixel of this picture is
             // transparent.
             const int n = entry(x, y);
             return Pixel{Shade(n), BYTE(n == 255 ? 0 : 255)};
         }),
         [](const fs::path& path, const Picture& picture) {
             // Shade(255), the table's last entry, is the transparent one.
             HGLOBAL dib = PaletteDib(picture, 8, ColoursOf(picture));
             WriteGifFile(path.string().c_str(), dib, FALSE, TRUE, Shade(255), nullptr);
             GlobalFree(dib);
         },
         "cutout.gif", Shade(255)},
        {"colour-mapped TGA with alpha in its map",
         Make([&](int x, int y) {
             const int n = entry(x, y);
             // Entries 0 to 249 are opaque, 250 to 252 are hidden, and 253, 254 and 255 have alpha
             // 60, 110 and 160.
             const BYTE alpha = n < 250 ? 255 : n < 253 ? 0 : BYTE(60 + 50 * (n - 253));
             return Pixel{Shade(n), alpha};
         }),
         [](const fs::path& path, const Picture& picture) {
             std::vector<Pixel> map;
             // Pixel n uses entry n for the first 256 pixels, so they can serve directly as the
             // map.
             for (int n = 0; n < 256; ++n)
                 map.push_back(picture[std::size_t(n)]);
             WriteBytes(path, MappedAlphaTga(picture, map));
         },
         "mapped.tga"},
        {"grey TIFF with alpha over all 256 greys",
         Make([&](int x, int y) {
             // The first 256 pixels show every grey; the rest repeat some, partly hidden.
             const int i = y * kWidth + x;
             // The remaining 128 pixels take alpha 0, 85, 170 and 255 in turn. They repeat greys
             // that are already opaque above, so they add transparency but no new opaque colour.
             const BYTE alpha = i < 256 ? 255 : BYTE((i % 4) * 85);
             return Pixel{RGB(entry(x, y), entry(x, y), entry(x, y)), alpha};
         }),
         [](const fs::path& path, const Picture& picture) { WriteGreyAlphaTiff(path, picture); },
         "grey.tif"},
    };
    struct Target {
        const char* file;
        int filterIndex;
        // Decides both the alpha expected back and which colours count as needed. holdsTrueColour
        // tells whether the format can give up its palette when 256 entries are too few.
        KeptAlpha kept;
        bool holdsTrueColour;
    } targets[] = {{"back.bmp", 2, KeptAlpha::None, true},  {"back.pcx", 6, KeptAlpha::None, false},
                   {"back.tga", 7, KeptAlpha::Full, true},  {"back.tif", 8, KeptAlpha::Full, true},
                   {"back.png", 9, KeptAlpha::Full, true},  {"back.gif", 10, KeptAlpha::OnOff, false}};
    for (const PaletteSource& s : sources) {
        const fs::path source = folder / s.file;
        s.write(source, s.picture);
        ASSERT_FALSE(HasFatalFailure());
        // The colours a file must hold to show the picture without its alpha, and with it.
        std::vector<COLORREF> flat, opaque;
        bool hidden = false;
        for (const Pixel& p : s.picture) {
            const COLORREF shown = OverMatte(p, s.matte);
            if (std::find(flat.begin(), flat.end(), shown) == flat.end())
                flat.push_back(shown);
            if (p.alpha == 255 && std::find(opaque.begin(), opaque.end(), p.colour) == opaque.end())
                opaque.push_back(p.colour);
            hidden |= p.alpha < 255;
        }
        for (const Target& t : targets) {
            SCOPED_TRACE(testing::Message() << s.name << " as " << t.file);
            const fs::path saved = folder / t.file;
            {
                CImageDoc doc;
                OpenInto(doc, source);
                const Picture opened = PictureOf(*doc.GetLayerList().GetTop()->GetImage());
                // Checks the opened picture against the source before saving, so that a reading
                // error is not blamed on the export. Hidden pixels need only their alpha to match.
                ASSERT_TRUE(std::equal(opened.begin(), opened.end(), s.picture.begin(),
                                       s.picture.end(), [](const Pixel& a, const Pixel& b) {
                                           return a.alpha == b.alpha &&
                                                  (!a.alpha || a.colour == b.colour);
                                       }));
                ASSERT_TRUE(doc.SaveAsPath(saved.string(), t.filterIndex));
            }
            const Picture back = OpenComposite(saved);
            ASSERT_EQ(back.size(), s.picture.size());
            // Only a file limited to 256 colours, with too many to hold, may lose one.
            const std::size_t needed = t.kept == KeptAlpha::None ? flat.size()
                                                                : opaque.size() + hidden;
            // `hidden` adds one entry for transparency. The grey TIFF as GIF needs 256 greys and
            // that entry, 257 in all, so one grey may go. The other pairs either fit into 256
            // entries or can be written in true colour, and must lose nothing.
            const int mayLose = !t.holdsTrueColour && needed > 256 ? 1 : 0;
            // Collects distinct colours, not pixels, so a lost colour counts once however many
            // pixels used it.
            std::vector<COLORREF> lost;
            int wrong = 0;
            for (std::size_t i = 0; i < back.size(); ++i) {
                const Pixel& was = s.picture[i];
                const Pixel& now = back[i];
                const bool onOff = t.kept == KeptAlpha::OnOff;
                const BYTE alpha = t.kept == KeptAlpha::None ? 255
                                   : onOff                   ? (was.alpha ? 255 : 0)
                                                             : was.alpha;
                // Pixels of the same colour in the picture come back as one colour: nothing
                // is dithered.
                for (std::size_t j = 0; j < i; ++j)
                    if (s.picture[j].colour == was.colour && s.picture[j].alpha == was.alpha &&
                        back[j].colour != now.colour) {
                        ++wrong;
                        break;
                    }
                // With a wrong alpha the colour says nothing useful, so the pixel is not also
                // reported as a lost colour.
                if (now.alpha != alpha) {
                    ++wrong;
                    continue;
                }
                const COLORREF colour =
                    t.kept == KeptAlpha::None ? OverMatte(was, s.matte) : was.colour;
                // Without alpha all pixels are compared, as their blend over the matte is known.
                // With on-or-off alpha only the opaque ones are, and with full alpha also the
                // partly transparent ones.
                const bool checked = t.kept == KeptAlpha::None || was.alpha == 255 ||
                                     (!onOff && was.alpha != 0);
                if (checked && now.colour != colour &&
                    std::find(lost.begin(), lost.end(), colour) == lost.end())
                    lost.push_back(colour);
            }
            EXPECT_EQ(wrong, 0);
            EXPECT_LE(int(lost.size()), mayLose) << "first lost " << std::hex
                                                 << (lost.empty() ? 0 : lost.front());
        }
    }
}

TEST_F(SaveRoundTrip, GreyAndColourWithAlphaLieOverWhiteByTheirAlphaInFlatFormats)
{
    // One alpha for each 8 x 8 block, so that JPEG's blocks hold flat colours.
    const auto blockAlpha = [](int x, int y) {
        constexpr BYTE kAlphas[] = {255, 247, 200, 128, 100, 0};
        // Three blocks to a row: the upper ones have alpha 255, 247 and 200, the lower ones 128,
        // 100 and 0.
        return kAlphas[(y / 8) * (kWidth / 8) + x / 8];
    };
    const Picture grey = Make([&](int x, int y) { return Pixel{RGB(126, 126, 126), blockAlpha(x, y)}; });
    const Picture colour =
        Make([&](int x, int y) { return Pixel{RGB(200, 40, 90), blockAlpha(x, y)}; });
    struct Document {
        const char* name;
        // A reference to the pictures declared above, which outlive the list; the writers capture
        // them by reference as well.
        const Picture& picture;
        std::function<void(const fs::path&)> write;
    } documents[] = {
        {"grey TGA with alpha", grey,
         [&](const fs::path& path) { WriteBytes(path, GreyAlphaTga(grey)); }},
        {"grey TIFF with alpha", grey, [&](const fs::path& path) { WriteGreyAlphaTiff(path, grey); }},
        {"RGBA TGA", colour,
         [&](const fs::path& path) {
             auto image = TrueColourImage(colour);
             WriteTgaFile(path.string().c_str(), image->GetHandle(), image->GetAlphaPlane());
         }},
    };
    struct Target {
        const char* file;
        int filterIndex;
        // With alpha 128, grey 126 shows as 190 over white. A hard cut that kept it at 126 would
        // be 64 levels off, far beyond the 6 allowed for JPEG.
        int tolerance; // JPEG's loss; a cut at 128 is 64 levels off
    } targets[] = {{"flat.jpg", 5, 6}, {"flat.bmp", 2, 0}, {"flat.pcx", 6, 0}};
    for (const Document& d : documents) {
        // The name picks the extension, and OpenInto in turn takes the file type from the
        // extension, so a TIFF document needs "TIFF" in its name.
        const fs::path source = folder / (std::string(d.name).find("TIFF") != std::string::npos
                                              ? "source.tif"
                                              : "source.tga");
        d.write(source);
        ASSERT_FALSE(HasFatalFailure());
        for (const Target& t : targets) {
            SCOPED_TRACE(testing::Message() << d.name << " as " << t.file);
            const fs::path saved = folder / t.file;
            {
                CImageDoc doc;
                OpenInto(doc, source);
                // The Save Image step starts with the white matte, not None's hard edge.
                EXPECT_EQ(doc.GetOptimizeDlg()->m_crTransparent, RGB(255, 255, 255));
                ASSERT_TRUE(doc.SaveAsPath(saved.string(), t.filterIndex));
            }
            const Picture back = OpenComposite(saved);
            ASSERT_EQ(back.size(), d.picture.size());
            int wrong = 0;
            for (std::size_t i = 0; i < back.size(); ++i) {
                // JPEG's halved colour resolution blurs the edges of the blocks.
                const int x = int(i) % kWidth % 8;
                // Position within the 8 x 8 block. For JPEG only columns and rows 2 to 5 are
                // compared, 16 of a block's 64 pixels; with a tolerance of 0 the whole picture is.
                const int y = int(i) / kWidth % 8;
                if (t.tolerance && (x < 2 || x > 5 || y < 2 || y > 5))
                    continue;
                wrong += back[i].alpha != 255 ||
                         ChannelDistance(back[i].colour, OverWhite(d.picture[i])) > t.tolerance;
            }
            // 192 + 72 + 3 = 267, which is row 11, column 3. It serves only the failure message,
            // to show how a half transparent pixel came out beside what it should be.
            const std::size_t half = 8 * kWidth + 3 * kWidth + 3; // inside the block of alpha 128
            EXPECT_EQ(wrong, 0) << "alpha 128 shows " << std::hex << back[half].colour
                                << " for " << OverWhite(d.picture[half]);
        }
    }
}

} // namespace

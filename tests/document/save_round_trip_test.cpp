// Files opened and saved again as BMP, PNG, GIF, PCX, TGA and TIFF through Save As, then opened once more:
// every pixel comes back as the format can hold it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/ImageDoc.h"
#include "document/OptimizeDlg.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "formats/bmp/BmpFile.h"
#include "formats/gif/GifFile.h"
#include "formats/png/PngFile.h"
#include "formats/tga/TgaFile.h"
#include "formats/tiff/TiffFile.h"
#include "image/DibImage.h"
#include "image/ExportImage.h"
#include "image/dib.h"
#include "res/file_type_codes.h"
#include "tests/document/document_file_test_base.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 24;
constexpr int kHeight = 16;

struct Pixel {
    COLORREF colour = 0;
    BYTE alpha = 255;
};

// Rows from the top.
using Picture = std::vector<Pixel>;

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
    return RGB(n * 7 % 256, n * 13 % 256, n / 2 % 256);
}

// A palette DIB of the picture with `table` as its colour table.
HGLOBAL PaletteDib(const Picture& picture, int bits, const std::vector<COLORREF>& table)
{
    HGLOBAL dib = dib_create(kWidth, kHeight, bits);
    GlobalLockGuard lock(dib);
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(lock.get());
    header->biClrUsed = DWORD(table.size());
    auto* quads = reinterpret_cast<RGBQUAD*>(lock.get() + sizeof(BITMAPINFOHEADER));
    for (std::size_t i = 0; i < table.size(); ++i)
        quads[i] = {GetBValue(table[i]), GetGValue(table[i]), GetRValue(table[i]), 0};
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const COLORREF colour = picture[std::size_t(y * kWidth + x)].colour;
            const auto at = std::find(table.begin(), table.end(), colour);
            dib_set_pixel(x, y, DWORD(at - table.begin()), lock.get());
        }
    return dib;
}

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
    BYTE* alpha = image->CreateAlpha(255);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const Pixel& p = picture[std::size_t(y * kWidth + x)];
            image->SetPixelRGB(x, y, p.colour);
            alpha[y * kWidth + x] = p.alpha;
        }
    return image;
}

void WriteBytes(const fs::path& path, const std::vector<BYTE>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void Put32(std::vector<BYTE>& out, std::size_t at, DWORD value)
{
    std::memcpy(out.data() + at, &value, 4);
}

// A 32-bit BMP with a 124-byte header whose bit fields include an alpha mask.
std::vector<BYTE> AlphaMaskBmp(const Picture& picture)
{
    const std::size_t pixels = 14 + 124;
    std::vector<BYTE> out(pixels + picture.size() * 4);
    out[0] = 'B';
    out[1] = 'M';
    Put32(out, 2, DWORD(out.size()));
    Put32(out, 10, DWORD(pixels));
    Put32(out, 14, 124);
    Put32(out, 18, kWidth);
    Put32(out, 22, DWORD(-kHeight)); // top row first
    out[26] = 1;
    out[28] = 32;
    Put32(out, 30, BI_BITFIELDS);
    Put32(out, 54, 0x00FF0000);
    Put32(out, 58, 0x0000FF00);
    Put32(out, 62, 0x000000FF);
    Put32(out, 66, 0xFF000000);
    for (std::size_t i = 0; i < picture.size(); ++i) {
        const Pixel& p = picture[i];
        BYTE* at = out.data() + pixels + i * 4;
        at[0] = GetBValue(p.colour);
        at[1] = GetGValue(p.colour);
        at[2] = GetRValue(p.colour);
        at[3] = p.alpha;
    }
    return out;
}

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

struct Fixture {
    const char* name;
    Source source;
    Picture picture;
    bool palette; // opened from a palette file: saved as PNG it stays one
};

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
             const int n = (y * kWidth + x) % 200;
             return Pixel{n == 199 ? RGB(255, 255, 255) : Shade(n)};
         }),
         true},
        {"24-bit BMP of many colours", Source::Bmp24,
         Make([](int x, int y) { return Pixel{Shade(y * kWidth + x)}; }), false},
        {"24-bit PNG with transparent pixels", Source::PngCutout,
         Make([](int x, int y) {
             return Pixel{Shade((x * y) % 24), BYTE(x < 4 && y < 5 ? 0 : 255)};
         }),
         false},
        {"RGBA PNG", Source::PngRgba,
         Make([](int x, int y) {
             return Pixel{Shade(y * kWidth + x), BYTE(x % 3 == 0 ? 0 : x % 3 == 1 ? 100 : 255)};
         }),
         false},
        {"32-bit BMP with an alpha mask", Source::Bmp32Alpha,
         Make([](int x, int y) {
             return Pixel{Shade((x + 2 * y) % 40), BYTE(y < 3 ? 0 : y < 6 ? 60 : 255)};
         }),
         false},
        {"GIF with a transparent index", Source::GifTransparent,
         Make([](int x, int y) {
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
             const BYTE grey = BYTE(x * 10 + y);
             return Pixel{RGB(grey, grey, grey), BYTE(y * 16 + 3)};
         }),
         false},
    };
}

// Writes the fixture as its source file; the path.
fs::path WriteSource(const Fixture& f, const fs::path& folder)
{
    const std::vector<COLORREF> colours = ColoursOf(f.picture);
    switch (f.source) {
    case Source::Bmp1:
    case Source::Bmp4:
    case Source::Bmp8: {
        const int bits = f.source == Source::Bmp1 ? 1 : f.source == Source::Bmp4 ? 4 : 8;
        const fs::path path = folder / "source.bmp";
        HGLOBAL dib = PaletteDib(f.picture, bits, colours);
        WriteBmpFile(dib, path.string().c_str(), nullptr);
        GlobalFree(dib);
        return path;
    }
    case Source::Bmp24: {
        const fs::path path = folder / "source.bmp";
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
    std::ifstream in(path, std::ios::binary);
    char header[26] = {};
    in.read(header, sizeof header);
    return BYTE(header[25]);
}

bool HasTransparency(const Picture& picture)
{
    return std::any_of(picture.begin(), picture.end(), [](const Pixel& p) { return p.alpha < 255; });
}

// The pixel depth byte of a TGA file.
int TgaDepth(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    char header[18] = {};
    in.read(header, sizeof header);
    return BYTE(header[16]);
}

int FileTypeOf(const fs::path& path)
{
    const std::string ext = path.extension().string();
    return ext == ".bmp"   ? FILETYPE_BMP
           : ext == ".png" ? FILETYPE_PNG
           : ext == ".pcx" ? FILETYPE_PCX
           : ext == ".tga" ? FILETYPE_TGA
           : ext == ".tif" ? FILETYPE_TIFF
                           : FILETYPE_GIF;
}

class SaveRoundTrip : public DocumentFileTest {
protected:
    // The top layer's picture of the file as the program opens it.
    Picture Open(const fs::path& path)
    {
        CImageDoc doc;
        doc.SetFileType(FileTypeOf(path));
        if (!doc.OnOpenDocument(path.string()) || doc.GetLayerList().GetCount() == 0)
            return {};
        const CDibImage* image = doc.GetLayerList().GetTop()->GetImage();
        if (image->GetWidth() != kWidth || image->GetHeight() != kHeight)
            return {};
        Picture picture;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                Pixel p;
                image->GetPixelRGB(x, y, &p.colour);
                p.alpha = image->HasAlpha() ? image->GetAlpha(x, y) : 255;
                picture.push_back(p);
            }
        return picture;
    }
};

TEST_F(SaveRoundTrip, PixelsComeBackAsTheFormatHoldsThem)
{
    struct Target {
        const char* file;
        int filterIndex;
    } targets[] = {{"saved.bmp", 2}, {"saved.png", 9}, {"saved.gif", 10},
                   {"saved.pcx", 6}, {"saved.tga", 7}, {"saved.tif", 8}};
    for (const Fixture& f : Fixtures()) {
        const fs::path source = WriteSource(f, folder);
        ASSERT_EQ(Open(source).size(), f.picture.size()) << f.name;
        std::size_t opaqueColours = 0;
        for (COLORREF c : ColoursOf(f.picture))
            opaqueColours += std::any_of(f.picture.begin(), f.picture.end(), [c](const Pixel& p) {
                return p.colour == c && p.alpha == 255;
            });
        for (const Target& t : targets) {
            SCOPED_TRACE(testing::Message() << f.name << " as " << t.file);
            const fs::path saved = folder / t.file;
            {
                CImageDoc doc;
                doc.SetFileType(FileTypeOf(source));
                ASSERT_TRUE(doc.OnOpenDocument(source.string()));
                // Transparency kept, as a Save Image preview with it ticked does.
                doc.GetOptimizeDlg()->m_bTransparent = TRUE;
                ASSERT_TRUE(doc.SaveAsPath(saved.string(), t.filterIndex));
            }
            const Picture back = Open(saved);
            ASSERT_EQ(back.size(), f.picture.size());
            // BMP and PCX keep no transparency; TGA keeps it in 32-bit files, which every
            // image with alpha and no palette gives.
            const bool tga = t.filterIndex == 7;
            const bool tgaAlpha = tga && TgaDepth(saved) == 32;
            if (tga && !f.palette && HasTransparency(f.picture))
                EXPECT_TRUE(tgaAlpha);
            const bool bmp = t.filterIndex == 2 || t.filterIndex == 6 || (tga && !tgaAlpha);
            // TIFF keeps every alpha value.
            const bool fullAlpha = (t.filterIndex == 9 && !f.palette) || tgaAlpha ||
                                   t.filterIndex == 8;
            // A grey picture with alpha stays grey and alpha in a PNG (IHDR colour type 4).
            if (f.source == Source::PngGreyAlpha && t.filterIndex == 9)
                EXPECT_EQ(PngColourType(saved), 4);
            // More colours than a GIF holds are reduced as ever.
            const bool exact = !(t.filterIndex == 10 && opaqueColours > 255);
            int wrong = 0;
            for (std::size_t i = 0; i < back.size(); ++i) {
                const Pixel& was = f.picture[i];
                const Pixel& now = back[i];
                const BYTE alpha = bmp ? 255 : fullAlpha ? was.alpha : was.alpha ? 255 : 0;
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
        SCOPED_TRACE(pixelsPerMetre);
        const fs::path path = folder / "resolution.bmp";
        {
            auto image = TrueColourImage(Make([](int x, int) { return Pixel{Shade(x)}; }));
            GlobalLockGuard lock(image->GetHandle());
            auto* header = reinterpret_cast<BITMAPINFOHEADER*>(lock.get());
            header->biXPelsPerMeter = header->biYPelsPerMeter = pixelsPerMetre;
            ASSERT_TRUE(WriteBmpFile(image->GetHandle(), path.string().c_str(), nullptr));
        }
        for (int cycle = 0; cycle < 3; ++cycle) {
            CImageDoc doc;
            doc.SetFileType(FILETYPE_BMP);
            ASSERT_TRUE(doc.OnOpenDocument(path.string()));
            EXPECT_EQ(doc.GetResolutionX(), 72) << cycle;
            ASSERT_TRUE(doc.SaveAsPath(path.string(), 2));
        }
        CImageDoc doc;
        doc.SetFileType(FILETYPE_BMP);
        ASSERT_TRUE(doc.OnOpenDocument(path.string()));
        EXPECT_EQ(doc.GetResolutionX(), 72);
        EXPECT_EQ(doc.GetResolutionY(), 72);
    }
}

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
        image.CreateDIB(65535, 1, 24);
        WriteBmpFile(image.GetHandle(), source.string().c_str(), nullptr);
    }
    CImageDoc doc;
    doc.SetFileType(FILETYPE_BMP);
    ASSERT_TRUE(doc.OnOpenDocument(source.string()));
    EXPECT_FALSE(doc.SaveAsPath((folder / "wide.pcx").string(), 6));
    EXPECT_FALSE(fs::exists(folder / "wide.pcx"));
    ASSERT_FALSE(prompts->prompts.empty());
    EXPECT_NE(prompts->prompts.front().text.find("65535 pixels wide"), std::string::npos)
        << prompts->prompts.front().text;
}

} // namespace

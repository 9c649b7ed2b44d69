// The picture loader reads a file by its content through the formats' picture readers.

#include "image/picture_loader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "format_test_folder.h"
#include "formats/gif/GifFile.h"
#include "image/DibImage.h"
#include "image/ImageFormatRegistry.h"
#include "image/dib.h"

namespace {

// Writes the same red picture in four formats and expects each to come back the same size and
// still red.
TEST(PictureLoader, ReadsEachKnownContentWhateverTheName)
{
    FormatTestFolder folder("picture-loader");
    CDibImage picture;
    ASSERT_TRUE(picture.CreateDIB(5, 3, 24));
    picture.FillRGB(255, 0, 0);
    std::vector<std::string> paths;
    for (auto [name, format] :
         {std::pair{"bmp", kSaveFormatBmp}, std::pair{"jpeg", kSaveFormatJpeg},
          std::pair{"png", kSaveFormatPng}}) {
        // The shared extension gives no hint of the format, so the loader has only the content to
        // go by.
        paths.push_back(folder.Path(std::string(name) + ".dat"));
        ASSERT_NE(picture.SaveToFile(paths.back().c_str(), format), 0) << name;
    }
    // A GIF of one palette colour, red.
    HGLOBAL indexed = dib_create(5, 3, 8);
    // The colour table starts right after the 40-byte info header.
    auto* quads = reinterpret_cast<RGBQUAD*>(static_cast<BYTE*>(GlobalLock(indexed)) + 40);
    // RGBQUAD holds blue, green, red, so 255 in third place is red. No pixel is set here, so the
    // red check below relies on the new bitmap using index 0.
    quads[0] = RGBQUAD{0, 0, 255, 0};
    GlobalUnlock(indexed);
    paths.push_back(folder.Path("gif.dat"));
    ASSERT_EQ(WriteGifFile(paths.back().c_str(), indexed, FALSE, FALSE, 0, nullptr), 1);
    GlobalFree(indexed);

    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        CDibImage loaded;
        ASSERT_TRUE(loaded.AttachLoadedDib(LoadPictureAsDib(path.c_str())));
        EXPECT_EQ(loaded.GetWidth(), 5);
        EXPECT_EQ(loaded.GetHeight(), 3);
        const COLORREF pixel = COLORREF(loaded.GetPixelValue(2, 1));
        // The margins leave room for the small colour shifts of lossy JPEG.
        EXPECT_GE(GetRValue(pixel), 250);
        EXPECT_LE(GetGValue(pixel) + GetBValue(pixel), 10);
    }
}

TEST(PictureLoader, GivesNothingForUnknownShortOrDamagedContent)
{
    FormatTestFolder folder("picture-loader-bad");
    // A fixed seed makes the noise the same on each run with a given C library.
    std::srand(7);
    std::vector<BYTE> noise(500);
    for (BYTE& b : noise)
        b = BYTE(std::rand());
    noise[0] = 'x'; // no signature by chance
    struct Row {
        const char* name;
        std::vector<BYTE> bytes;
    } rows[] = {
        {"random bytes", noise},
        {"empty", {}},
        {"shorter than the png signature", {0x89, 'P', 'N'}},
        {"a bmp header and nothing more", {'B', 'M', 0x40, 0, 0, 0}},
        {"a png signature and nothing more", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}},
        {"a tiff, which has no picture reader", {'I', 'I', '*', 0, 8, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Every row is written under a .jpg name, so a loader that trusted the extension would
        // treat them all as JPEG.
        const std::string path = folder.Path("file.jpg");
        FormatTestFolder::Write(path, row.bytes);
        EXPECT_EQ(LoadPictureAsDib(path.c_str()), nullptr);
    }
    // A path that was never written must give null in the same way as bad content.
    EXPECT_EQ(LoadPictureAsDib(folder.Path("missing.jpg").c_str()), nullptr);
}

} // namespace

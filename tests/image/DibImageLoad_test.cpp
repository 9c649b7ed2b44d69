#include <gtest/gtest.h>

#include <cairo.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/settings/app_settings.h"
#include "base/state/program_state.h"
#include "image/DibImage.h"
#include "image/ImageFormatRegistry.h"
#include "image/ImageSaveRequest.h"
#include "image/dib.h"
#include "image/file_sniff.h"
#include "image/picture_loader.h"
#include "platform/clipboard.h"

namespace fs = std::filesystem;

namespace {

// Owns a directory that is deleted with its contents on destruction. The process id in its name
// keeps parallel test runs apart, but two objects alive in one process would share the directory,
// and the first destroyed would remove the other's files.
class TempFiles {
public:
    TempFiles()
    {
        m_dir = fs::temp_directory_path() / ("velmora-load-" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
    }
    ~TempFiles() { fs::remove_all(m_dir); }
    std::string Write(const std::string& name, const std::vector<unsigned char>& bytes)
    {
        const fs::path path = m_dir / name;
        // The temporary stream closes at the end of the statement, so the file is complete before
        // its path is returned. Writing the same name again replaces the old content.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path.string();
    }

private:
    fs::path m_dir;
};

// Counts the calls of a stand-in reader and gives a 1 x 1 DIB or nothing.
int g_readerCalls = 0;
bool g_readerSucceeds = false;

ImageReadResult stand_in_reader(const char*, CDibImage&)
{
    ++g_readerCalls;
    ImageReadResult result;
    if (g_readerSucceeds)
        result.dib = dib_create(1, 1, 24);
    return result;
}

// Puts a stand-in reader in place of a registered one for the length of a test.
class ReaderSwap {
public:
    explicit ReaderSwap(FileTypeCode code) : m_code(code)
    {
        // Registering returns the reader that was there before, which the destructor registers
        // again. Resetting the counter and the success flag keeps a test independent of those that
        // ran earlier.
        m_previous = RegisterImageReader(code, &stand_in_reader);
        g_readerCalls = 0;
        g_readerSucceeds = false;
    }
    ~ReaderSwap() { RegisterImageReader(m_code, m_previous); }

private:
    FileTypeCode m_code;
    ImageFileReader m_previous;
};

TEST(SniffFileType, RecognisesGifAndJpegByTheirFirstBytes)
{
    TempFiles files;
    struct Case {
        std::vector<unsigned char> bytes;
        int result;
        FileTypeCode code;
    } cases[] = {
        {{'G', 'I', 'F', '8', '9', 'a'}, 1, FILETYPE_GIF},
        {{0xFF, 0xD8, 0xFF, 0xE0}, 1, FILETYPE_JPEG},
        {{0x89, 'P', 'N', 'G'}, 0, 7},
        {{'B', 'M', 0, 0}, 0, 7},
        {{'G', 'I'}, 0, 7},
        {{}, 0, 7},
    };
    for (const Case& c : cases) {
        // 7 is a marker: it must survive when the type is not recognised. The file is named x.jpg
        // in every case, so only the bytes can decide, and files shorter than a signature count as
        // unknown.
        FileTypeCode code = 7;
        EXPECT_EQ(SniffFileType(files.Write("x.jpg", c.bytes).c_str(), &code), c.result);
        EXPECT_EQ(code, c.code);
    }
    FileTypeCode code = 7;
    EXPECT_EQ(SniffFileType("/nonexistent/file", &code), 0);
}

TEST(DibImageLoad, AFailedReaderIsRetriedOnceWithTheSniffedType)
{
    TempFiles files;
    ReaderSwap jpeg(FILETYPE_JPEG);
    const std::string jpegNamedBmp = files.Write("photo.bmp", {0xFF, 0xD8, 0xFF, 0xE0, 0, 0});
    CDibImage image;
    // The BMP reader is not replaced, so its failure on JPEG bytes is not counted. The single call
    // is the retry with the sniffed JPEG type.
    EXPECT_EQ(image.LoadFile(jpegNamedBmp.c_str(), FILETYPE_BMP), 0);
    EXPECT_EQ(g_readerCalls, 1); // the sniffed reader failed too and was not asked again

    g_readerSucceeds = true;
    EXPECT_EQ(image.LoadFile(jpegNamedBmp.c_str(), FILETYPE_BMP), 1);
    EXPECT_EQ(image.GetBitCount(), 24);

    g_readerCalls = 0;
    const std::string unknown = files.Write("plain.bmp", {'x', 'y', 'z', 0});
    // Unknown first bytes give no type to retry with.
    EXPECT_EQ(image.LoadFile(unknown.c_str(), FILETYPE_BMP), 0);
    // The content would sniff as JPEG, but neither FILETYPE_PIC nor the number 999 falls back to
    // it, so the counter stays at 0.
    EXPECT_EQ(image.LoadFile(jpegNamedBmp.c_str(), FILETYPE_PIC), 0);
    EXPECT_EQ(image.LoadFile(jpegNamedBmp.c_str(), 999), 0);
    EXPECT_EQ(g_readerCalls, 0);

    // Type 0 (a name without a known extension) goes by the content, once.
    EXPECT_EQ(image.LoadFile(jpegNamedBmp.c_str(), 0), 1);
    EXPECT_EQ(g_readerCalls, 1);
    g_readerSucceeds = false;
    EXPECT_EQ(image.LoadFile(jpegNamedBmp.c_str(), 0), 0);
    // The counter was not reset: one call from the successful load and one from this failed one.
    // The unknown file below adds none.
    EXPECT_EQ(g_readerCalls, 2);
    EXPECT_EQ(image.LoadFile(unknown.c_str(), 0), 0);
    EXPECT_EQ(g_readerCalls, 2);
}

// Counts the calls of a stand-in picture reader and gives a 2 x 1 DIB or nothing.
int g_pictureCalls = 0;
bool g_pictureReads = false;

HGLOBAL stand_in_picture_reader(const char*)
{
    ++g_pictureCalls;
    return g_pictureReads ? dib_create(2, 1, 24) : nullptr;
}

TEST(DibImageLoad, ThePictureLoaderReadsWhatTheJpegAndTiffReadersCannot)
{
    TempFiles files;
    ReaderSwap jpeg(FILETYPE_JPEG);
    // These registrations are undone by hand at the end of the test, so the checks in the loop are
    // the non-fatal kind and always let control reach that point.
    const ImageFileReader tiff = RegisterImageReader(FILETYPE_TIFF, &stand_in_reader);
    const ImageFileReader bmp = RegisterImageReader(FILETYPE_BMP, &stand_in_reader);
    const ImagePictureReader png = RegisterPictureReader(FILETYPE_PNG, &stand_in_picture_reader);
    const ImagePictureReader jpegPicture =
        RegisterPictureReader(FILETYPE_JPEG, &stand_in_picture_reader);
    const std::string pngContent =
        files.Write("picture.jpg", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0});
    const std::string jpegContent = files.Write("photo.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 0, 0});
    const std::string text = files.Write("letter.jpg", {'D', 'e', 'a', 'r'});
    struct Case {
        const char* name;
        // A reference, so the strings above must outlive the table.
        const std::string& path;
        FileTypeCode type;
        bool pictureReads;
        LRESULT result;
        int readerCalls, pictureCalls;
    } cases[] = {
        {"png named as a jpeg", pngContent, FILETYPE_JPEG, true, 1, 1, 1},
        {"png named as a tiff", pngContent, FILETYPE_TIFF, true, 1, 1, 1},
        {"no picture loader behind the bmp reader", pngContent, FILETYPE_BMP, true, 0, 1, 0},
        {"content no picture reader knows", text, FILETYPE_JPEG, true, 0, 1, 0},
        // The sniffed JPEG reader and the JPEG picture reader fail once each: no loop.
        {"a jpeg no reader reads", jpegContent, FILETYPE_JPEG, false, 0, 2, 1},
    };
    // The file readers fail throughout, since ReaderSwap left their success flag off. For a PNG
    // named as a JPEG, the JPEG reader fails once, the sniffer does not know PNG, and the PNG
    // picture reader then delivers the image: one call each.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_readerCalls = g_pictureCalls = 0;
        g_pictureReads = c.pictureReads;
        CDibImage image;
        EXPECT_EQ(image.LoadFile(c.path.c_str(), c.type), c.result);
        EXPECT_EQ(g_readerCalls, c.readerCalls);
        EXPECT_EQ(g_pictureCalls, c.pictureCalls);
        if (c.result == 1)
            EXPECT_EQ(image.GetWidth(), 2);
    }
    RegisterPictureReader(FILETYPE_JPEG, jpegPicture);
    RegisterPictureReader(FILETYPE_PNG, png);
    RegisterImageReader(FILETYPE_BMP, bmp);
    RegisterImageReader(FILETYPE_TIFF, tiff);
}

TEST(DibImageLoad, OnlyTheCameraRawRequestTurnsALoadIntoCameraRaw)
{
    TempFiles files;
    ReaderSwap raw(FILETYPE_RAW);
    ProgramState state;
    ProgramState* const saved = g_pProgramState;
    // Points the global at a local object, so the old pointer must be back before that object goes
    // out of scope.
    g_pProgramState = &state;
    const std::string path = files.Write("photo.bmp", {'x', 'y', 'z', 0});
    CDibImage image;

    // Filter 11 of the Open dialog is "all image files": the name decides.
    state.openFilterIndex = 11;
    image.LoadFile(path.c_str(), FILETYPE_BMP);
    // Only the camera raw reader is counted here, so 0 means that the load did not go to it.
    EXPECT_EQ(g_readerCalls, 0);
    EXPECT_EQ(state.openFilterIndex, 11);

    // The raw request is taken by one load only.
    state.openAsCameraRaw = true;
    image.LoadFile(path.c_str(), FILETYPE_BMP);
    EXPECT_EQ(g_readerCalls, 1);
    EXPECT_FALSE(state.openAsCameraRaw);
    image.LoadFile(path.c_str(), FILETYPE_BMP);
    EXPECT_EQ(g_readerCalls, 1);
    g_pProgramState = saved;
}

TEST(DibImageLoad, EightBitPixelsAreWidenedAndTheirDepthKept)
{
    HGLOBAL dib = dib_create(2, 1, 8);
    BYTE* bytes = static_cast<BYTE*>(GlobalLock(dib));
    // The colour table follows the 40-byte BITMAPINFOHEADER. RGBQUAD stores blue first, so {30,
    // 20, 10, 0} is RGB(10, 20, 30).
    reinterpret_cast<RGBQUAD*>(bytes + 40)[5] = {30, 20, 10, 0};
    dib_set_pixel(1, 0, 5, bytes);
    GlobalUnlock(dib);
    CDibImage image;
    ASSERT_TRUE(image.AttachLoadedDib(dib));
    EXPECT_EQ(image.GetBitCount(), 24);
    // The image now has 24 bits per pixel, but the depth of the file is remembered, and saving as
    // loaded relies on it.
    EXPECT_EQ(image.m_nOrigBitCount, 8);
    EXPECT_EQ(image.GetPixelValue(1, 0), LONG(RGB(10, 20, 30)));
}

TEST(DibImageLoad, ADepthThatCannotBeWidenedFailsTheLoad)
{
    HGLOBAL dib = dib_create(2, 2, 24);
    BITMAPINFOHEADER* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
    header->biCompression = BI_RLE8; // run-length data needs 8 bits
    GlobalUnlock(dib);
    CDibImage image;
    EXPECT_FALSE(image.AttachLoadedDib(dib));
    // A failed attach leaves the image without a handle, not with the unusable DIB.
    EXPECT_EQ(image.GetHandle(), nullptr);
}

// Records the request a save hands to the writer.
ImageSaveRequest g_lastRequest;

// Copies the request so that the test can inspect it after the save, but drops the DIB handle so
// that none is kept beyond the call. The result 1 makes the save report success.
int recording_writer(ImageSaveRequest& request)
{
    g_lastRequest = request;
    g_lastRequest.dib = nullptr;
    return 1;
}

TEST(DibImageSave, RequestsCarryTheLoadedDepthAndTheDefaultsWithoutADocument)
{
    CDibImage image;
    ASSERT_TRUE(image.CreateDIB(2, 2, 24));
    // Pretends that the image came from an 8-bit run-length file, although its pixels now have 24
    // bits.
    image.m_nOrigBitCount = 8;
    image.m_nCompression = BI_RLE8;
    struct Case {
        int format;
        WORD bits;
    } cases[] = {{kSaveFormatGif, 24}, {kSaveFormatJpeg, 24}, {kSaveFormatPng, 8}, {kSaveFormatBmp, 8}};
    for (const Case& c : cases) {
        ImageFileWriter previous = RegisterImageWriter(c.format, &recording_writer);
        ASSERT_EQ(image.SaveToFile("a.out", c.format), 1);
        EXPECT_EQ(g_lastRequest.quality, 90);
        EXPECT_EQ(g_lastRequest.matte, 0xFFFFFFu);
        // A plain save ignores the loaded depth and compression; only SaveToFileAsLoaded takes
        // them into account.
        EXPECT_EQ(g_lastRequest.targetBits, 24);
        EXPECT_EQ(g_lastRequest.targetCompression, 0);
        ASSERT_EQ(image.SaveToFileAsLoaded("a.out", c.format), 1);
        EXPECT_EQ(g_lastRequest.quality, 90); // no forced 100
        // Run-length data only where it fits: a BMP of the loaded depth.
        EXPECT_EQ(g_lastRequest.targetCompression, c.format == kSaveFormatBmp ? int(BI_RLE8) : 0);
        // GIF is limited to 8 bits. JPEG stays at 24 despite the loaded depth of 8, while PNG and
        // BMP return to 8.
        EXPECT_EQ(g_lastRequest.targetBits, c.format == kSaveFormatGif ? 8 : c.bits)
            << c.format;
        RegisterImageWriter(c.format, previous);
    }
    image.m_nOrigBitCount = 24;
    ImageFileWriter previous = RegisterImageWriter(kSaveFormatGif, &recording_writer);
    ASSERT_EQ(image.SaveToFileAsLoaded("a.out", kSaveFormatGif), 1);
    // A loaded depth of 24 does not lift the GIF limit.
    EXPECT_EQ(g_lastRequest.targetBits, 8);
    RegisterImageWriter(kSaveFormatGif, previous);
    EXPECT_EQ(image.SaveToFile("a.out", kSaveFormatNone), 0);
}

// Offers whatever a test puts in its two fields. Each getter hands its value over and clears the
// field, so the receiver owns it, a second request gets null, and HasImage turns false once both
// are taken.
class StandInClipboard : public ImageClipboard {
public:
    HGLOBAL dib = nullptr;
    cairo_surface_t* bitmap = nullptr;
    HGLOBAL GetDib() override { return std::exchange(dib, nullptr); }
    cairo_surface_t* GetBitmap() override { return std::exchange(bitmap, nullptr); }
    bool HasImage() override { return dib || bitmap; }
};

TEST(DibImageLoad, PasteTakesTheDibElseTheBitmap)
{
    StandInClipboard clipboard;
    ImageClipboard* previous = SetImageClipboard(&clipboard);
    CDibImage image;
    EXPECT_FALSE(IsImageOnClipboard());
    EXPECT_FALSE(image.PasteFromClipboard());

    // Only a bitmap is offered, so the paste has to convert the cairo surface. The last pixel, (2,
    // 1), is checked for the painted red.
    clipboard.bitmap = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 3, 2);
    cairo_t* cr = cairo_create(clipboard.bitmap);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    EXPECT_TRUE(IsImageOnClipboard());
    ASSERT_TRUE(image.PasteFromClipboard());
    EXPECT_EQ(image.GetWidth(), 3);
    EXPECT_EQ(image.GetPixelValue(2, 1), LONG(RGB(255, 0, 0)));

    // The bitmap was handed over by the paste above, so only the DIB is left. Its width of 4 shows
    // that it replaced the earlier 3-pixel image.
    clipboard.dib = dib_create(4, 4, 24);
    ASSERT_TRUE(image.PasteFromClipboard());
    EXPECT_EQ(image.GetWidth(), 4);
    // The clipboard object is local, so the global must stop pointing at it before the test
    // returns.
    SetImageClipboard(previous);
}

} // namespace

/*
 * Checks the preparation of a picture for saving: flattening onto a matte, choosing a depth,
 * swapping channels, converting, and handing the result to a format's writer. Most tests replace
 * the registered writer with one that records its request in g_received, so they see the exact
 * block a real writer would get. Writers are registered per format for the whole program, so each
 * test puts the previous one back. Helper types own the DIB handles and free them, except in the
 * borrowed-DIB test, which manages them by hand.
 */
#include <gtest/gtest.h>

#include <vector>

#include "image/ExportImage.h"
#include "image/ImageFormatRegistry.h"
#include "image/dib.h"

namespace {

// Owns one global memory handle and frees it at the end. Copying is disabled because two owners
// would free the same block twice.
struct Dib {
    HGLOBAL handle;
    explicit Dib(HGLOBAL h = nullptr) : handle(h) {}
    ~Dib() { reset(nullptr); }
    Dib(const Dib&) = delete;
    // The old handle is freed before the new one is stored, so h must not be the handle already
    // held.
    void reset(HGLOBAL h)
    {
        if (handle)
            GlobalFree(handle);
        handle = h;
    }
    // Gives the palette index for palette depths and a COLORREF for 24 bits, as dib_get_pixel
    // does. The lock lasts only for the call, so no pointer into the block is kept.
    DWORD pixel(int x, int y) const
    {
        GlobalLockGuard lock(handle);
        DWORD value = 0;
        dib_get_pixel(x, y, &value, lock.get());
        return value;
    }
    void set(int x, int y, DWORD value)
    {
        GlobalLockGuard lock(handle);
        dib_set_pixel(x, y, value, lock.get());
    }
    WORD bits() const { return dib_handle_bit_count(handle); }
    // An index past the colour table gives COLORREF(-1), which equals no RGB() value because RGB()
    // leaves the top byte zero. A stray index therefore fails a comparison and does not read pixel
    // bytes as a colour.
    COLORREF entry(DWORD index) const
    {
        GlobalLockGuard lock(handle);
        if (index >= dib_info_color_count(lock.get()))
            return COLORREF(-1);
        const RGBQUAD q = reinterpret_cast<const RGBQUAD*>(lock.get() + sizeof(BITMAPINFOHEADER))[index];
        return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
    }
};

// The value is a palette index or a COLORREF, depending on the depth. The caller owns the returned
// handle.
HGLOBAL solid(int width, int height, int bits, DWORD value)
{
    HGLOBAL dib = dib_create(width, height, bits);
    GlobalLockGuard lock(dib);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            dib_set_pixel(x, y, value, lock.get());
    return dib;
}

// The first entries of an 8-bit DIB's table; the others stay black.
void set_table(HGLOBAL dib, const std::vector<COLORREF>& colours)
{
    GlobalLockGuard lock(dib);
    auto* table = reinterpret_cast<RGBQUAD*>(lock.get() + sizeof(BITMAPINFOHEADER));
    for (std::size_t i = 0; i < colours.size(); ++i)
        table[i] = {GetBValue(colours[i]), GetGValue(colours[i]), GetRValue(colours[i]), 0};
}

// What the last writer call received.
struct Received {
    int calls = 0;
    Dib dib;
    const BYTE* alpha = nullptr;
    int keepAlpha = 0;
} g_received;

// The DIB is copied because the request's block may be freed before the test looks at it. The
// alpha plane is kept as a bare pointer, enough to tell whether the caller's own plane was passed
// on. Returning 1 reports success to ExportImage.
int recording_writer(ImageSaveRequest& request)
{
    ++g_received.calls;
    g_received.dib.reset(dib_copy(request.dib));
    g_received.alpha = request.alpha;
    g_received.keepAlpha = request.keepAlpha;
    return 1;
}

// A writer that notes the block it was given and then writes into it, as a writer that
// changes its block would.
HGLOBAL g_scribbledBlock = nullptr;
int scribbling_writer(ImageSaveRequest& request)
{
    g_scribbledBlock = request.dib;
    GlobalLockGuard lock(request.dib);
    // This colour differs from the picture in the borrowed-DIB test, so a write into the lender's
    // block would show there.
    dib_set_pixel(0, 0, 0x123456, lock.get());
    return 1;
}

// Puts the recording writer in place of a format's writer for one test.
class RecordingWriter {
public:
    // Registering returns the writer it replaces, which the destructor needs. Only the call count
    // and the DIB are cleared here; alpha and keepAlpha hold the values of an earlier call until
    // the writer runs again.
    explicit RecordingWriter(int format)
        : m_format(format), m_previous(RegisterImageWriter(format, &recording_writer))
    {
        g_received.calls = 0;
        g_received.dib.reset(nullptr);
    }
    ~RecordingWriter() { RegisterImageWriter(m_format, m_previous); }

private:
    int m_format;
    ImageFileWriter m_previous;
};

// A request over its own 24-bit DIB, which the request owns as the image side makes it.
struct Request : ImageSaveRequest {
    explicit Request(HGLOBAL image, int saveFormat)
    {
        dib = image;
        format = saveFormat;
        path = "unused";
    }
    // ExportImage may have put a converted block in place of the first one, so this frees
    // whichever handle the request holds at the end. It does so without looking at dibBorrowed, so
    // a lent DIB must not be put in a Request.
    ~Request()
    {
        if (dib)
            GlobalFree(dib);
    }
};

} // namespace

TEST(ApplyMatte, BlendsOrCutsByAlpha)
{
    // A matte of -1 means no blending: alpha below 128 turns the pixel white, and 128 or more
    // keeps it. A COLORREF has red in its low byte, so 0x0000FF is red. In the last row, red comes
    // to (510 + 52020) / 255 = 206, green to 20 and blue to 40.
    struct Case {
        DWORD matte;
        BYTE alpha;
        COLORREF expected;
    } cases[] = {
        {DWORD(-1), 127, RGB(255, 255, 255)},
        {DWORD(-1), 128, RGB(10, 100, 200)},
        {DWORD(-1), 0, RGB(255, 255, 255)},
        {0x0000FF, 0, RGB(255, 0, 0)},
        {0x0000FF, 255, RGB(10, 100, 200)},
        // 20 % pixel over 80 % red.
        {0x0000FF, 51, RGB((10 * 51 + 255 * 204) / 255, 100 * 51 / 255, 200 * 51 / 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.matte << " alpha " << int(c.alpha));
        Dib image(solid(3, 2, 24, RGB(10, 100, 200)));
        std::vector<BYTE> alpha(6, 255);
        alpha[1 * 3 + 2] = c.alpha; // (2, 1): the last pixel of the second row from the top
        ASSERT_EQ(ApplyMatte(image.handle, c.matte, alpha.data()), 1);
        EXPECT_EQ(image.pixel(2, 1), c.expected);
        // The plane runs from the top row down, without padding. Read from the bottom up, it would
        // have changed this pixel and not the one below it.
        EXPECT_EQ(image.pixel(2, 0), RGB(10, 100, 200));
    }
}

TEST(ApplyMatte, PaletteImagesTakeTheNearestEntry)
{
    Dib image(solid(3, 1, 8, 1));
    // White has no exact entry and falls to entry 2, and the blend then uses that entry's 250 and
    // not 255: at alpha 200, red is (200 * 200 + 250 * 55) / 255 = 210. The darker red in entry 3
    // is there as a wrong choice.
    set_table(image.handle, {RGB(0, 0, 0), RGB(200, 0, 0), RGB(250, 250, 250), RGB(100, 0, 0)});
    const BYTE alpha[3] = {0, 200, 60};
    ASSERT_EQ(ApplyMatte(image.handle, RGB(255, 255, 255), alpha), 1);
    EXPECT_EQ(image.pixel(0, 0), 2u); // the matte's own nearest entry
    EXPECT_EQ(image.pixel(1, 0), 1u); // (210, 53, 53): still nearest the pixel's red
    EXPECT_EQ(image.pixel(2, 0), 2u); // (238, 191, 191): nearest the matte's entry
    EXPECT_EQ(ApplyMatte(image.handle, 0, nullptr), 0);
    EXPECT_EQ(ApplyMatte(nullptr, 0, alpha), 0);
}

TEST(DepthFromColourCount, CountsUntilASmallerDepthCannotHoldTheColours)
{
    // A pixel of a 24-bit image counts only when it brings a channel value not yet seen in that
    // channel. Black and white have already shown 0 and 255 in each, so red adds nothing and one
    // bit is enough.
    Dib three(solid(3, 1, 24, 0));
    three.set(1, 0, RGB(255, 255, 255));
    three.set(2, 0, RGB(255, 0, 0)); // shares every channel value: not counted
    EXPECT_EQ(DepthFromColourCount(three.handle), 1);

    Dib grey(solid(40, 1, 24, 0));
    for (int x = 0; x < 40; ++x)
        grey.set(x, 0, RGB(x, x, x));
    EXPECT_EQ(DepthFromColourCount(grey.handle), 8);
    // The first 256 pixels each bring a new red value, and pixel 256, which is (0, 1, 0), brings a
    // new green one. That makes 257, more than a palette can hold, and 0 says that no smaller
    // depth will do.
    Dib many(solid(300, 1, 24, 0));
    for (int x = 0; x < 300; ++x)
        many.set(x, 0, RGB(x & 0xFF, x >> 8, 0));
    EXPECT_EQ(DepthFromColourCount(many.handle), 0);

    // In palette images the indices in use are counted. Three need four bits, as one bit holds
    // two; seventeen exceed what four bits hold, and nothing else lies below eight.
    Dib indexed(solid(20, 1, 8, 0));
    for (int x = 0; x < 3; ++x)
        indexed.set(x, 0, DWORD(x));
    EXPECT_EQ(DepthFromColourCount(indexed.handle), 4);
    for (int x = 0; x < 17; ++x)
        indexed.set(x, 0, DWORD(x));
    EXPECT_EQ(DepthFromColourCount(indexed.handle), 0);

    // The only depth below four bits is one, so indices 0 and 7 still fit and a third index does
    // not.
    Dib nibbles(solid(4, 1, 4, 0));
    nibbles.set(1, 0, 7);
    EXPECT_EQ(DepthFromColourCount(nibbles.handle), 1);
    nibbles.set(2, 0, 9);
    EXPECT_EQ(DepthFromColourCount(nibbles.handle), 0);
}

TEST(SwapRedBlue, CopiesWithRedAndBlueExchanged)
{
    // Five pixels take 15 bytes, padded to 16 in each row, so the last pixel of the last row comes
    // out right only if the padding is skipped.
    Dib image(solid(5, 3, 24, RGB(1, 2, 3)));
    Dib swapped(SwapRedBlue(image.handle));
    ASSERT_NE(swapped.handle, nullptr);
    EXPECT_EQ(swapped.pixel(4, 2), RGB(3, 2, 1));
    EXPECT_EQ(image.pixel(4, 2), RGB(1, 2, 3));
    Dib indexed(solid(5, 3, 8, 1));
    // Palette images hold indices and no channels in their pixels, so they are refused with a null
    // handle.
    EXPECT_EQ(SwapRedBlue(indexed.handle), nullptr);
}

TEST(ExportImage, KeepsAlphaOnlyForFormatsThatStoreIt)
{
    std::vector<BYTE> alpha(4 * 2, 255);
    alpha[0] = 0;
    // What the transparent corner becomes.
    enum Corner { Kept, Flattened, OwnEntry };
    struct Case {
        int format;
        WORD targetBits;
        Corner corner;
    } cases[] = {
        {kSaveFormatPng, 24, Kept},
        {kSaveFormatPng, 8, OwnEntry},
        {kSaveFormatGif, 8, OwnEntry},
        {kSaveFormatBmp, 24, Flattened}, // BMP keeps no alpha plane
        {kSaveFormatBmp, 8, Flattened},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << " at " << c.targetBits);
        RecordingWriter writer(c.format);
        Request request(solid(4, 2, 24, RGB(10, 20, 30)), c.format);
        {
            GlobalLockGuard lock(request.dib);
            // An opaque pixel of the matte's colour shows whether transparency is tied to the
            // colour or to an entry of its own: it must stay visible even when the transparent
            // corner has the same colour.
            dib_set_pixel(1, 0, RGB(0, 0, 255), lock.get()); // the matte colour, opaque
        }
        request.alpha = alpha.data();
        request.keepAlpha = 1;
        request.matte = RGB(0, 0, 255);
        request.targetBits = c.targetBits;
        ASSERT_EQ(ExportImage(&request), 1);
        ASSERT_EQ(g_received.calls, 1);
        // The caller's plane reaches the writer even when the picture was flattened; keepAlpha is
        // what tells the writer whether to mark an entry.
        EXPECT_EQ(g_received.alpha, alpha.data());
        if (c.targetBits <= 8) { // a palette file marks an entry transparent only for them
            EXPECT_EQ(g_received.keepAlpha, c.corner == OwnEntry);
        }
        ASSERT_EQ(g_received.dib.bits(), c.targetBits);
        const DWORD corner = g_received.dib.pixel(0, 0);
        const DWORD matteColoured = g_received.dib.pixel(1, 0);
        const DWORD other = g_received.dib.pixel(2, 0);
        switch (c.corner) {
        case Kept:
            EXPECT_EQ(corner, other);
            break;
        case Flattened: // takes what the opaque matte-coloured pixel became
            EXPECT_EQ(corner, matteColoured);
            break;
        case OwnEntry: // entry 0, of the matte colour, which no opaque pixel shares
            EXPECT_EQ(corner, 0u);
            // Two entries hold the same blue here. If the opaque blue pixel shared entry 0 with
            // the corner, it would turn transparent in the file.
            EXPECT_NE(matteColoured, 0u);
            EXPECT_NE(other, 0u);
            EXPECT_EQ(g_received.dib.entry(0), RGB(0, 0, 255));
            EXPECT_EQ(g_received.dib.entry(matteColoured), RGB(0, 0, 255));
            EXPECT_EQ(g_received.dib.entry(other), RGB(10, 20, 30));
            break;
        }
    }
}

TEST(ExportImage, AnAllOpaquePlaneGivesNoTransparency)
{
    std::vector<BYTE> alpha(3 * 2, 255);
    struct Case {
        int format;
        WORD targetBits;
    } cases[] = {{kSaveFormatPng, 24}, {kSaveFormatPng, 8}, {kSaveFormatGif, 8}, {kSaveFormatGif, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << " at " << c.targetBits);
        RecordingWriter writer(c.format);
        // The picture has the matte's colour throughout, so a transparent entry chosen by colour
        // alone would make all of it vanish.
        Request request(solid(3, 2, 24, RGB(0, 0, 0)), c.format); // black, the matte colour
        request.alpha = alpha.data();
        request.keepAlpha = 1;
        request.matte = RGB(0, 0, 0);
        request.targetBits = c.targetBits;
        ASSERT_EQ(ExportImage(&request), 1);
        // A plane without a single transparent pixel is dropped before the writer is called, so
        // the file gets no alpha at all.
        EXPECT_EQ(g_received.alpha, nullptr);
        EXPECT_EQ(g_received.keepAlpha, 0);
        EXPECT_EQ(g_received.dib.bits(), c.targetBits);
    }
}

TEST(ExportImage, TiffGetsTrueColourInRedGreenBlueOrder)
{
    RecordingWriter writer(kSaveFormatTiff);
    Request wide(solid(2, 2, 24, RGB(1, 2, 3)), kSaveFormatTiff);
    ASSERT_EQ(ExportImage(&wide), 1);
    EXPECT_EQ(g_received.dib.pixel(1, 1), RGB(3, 2, 1));

    // Indices have no channel order, so the pixels of a palette image reach the writer unswapped.
    Request indexed(solid(2, 2, 8, 5), kSaveFormatTiff);
    indexed.targetBits = 8;
    ASSERT_EQ(ExportImage(&indexed), 1);
    EXPECT_EQ(g_received.dib.pixel(1, 1), 5u);
}

TEST(ExportImage, PreparesWithoutWritingAndSettlesTheDepth)
{
    RecordingWriter writer(kSaveFormatBmp);
    Request request(solid(6, 2, 24, RGB(0, 0, 0)), kSaveFormatBmp);
    {
        GlobalLockGuard lock(request.dib);
        dib_set_pixel(3, 1, RGB(255, 255, 255), lock.get());
    }
    // With write at 0 all preparation still runs and its result stays in the request: the
    // converted DIB, the depth it came from and the depth chosen. Black and white alone settle on
    // one bit.
    request.write = 0;
    request.depthRule = kDepthRuleFromColours;
    ASSERT_EQ(ExportImage(&request), 1);
    EXPECT_EQ(g_received.calls, 0);
    EXPECT_EQ(request.sourceBits, 24);
    EXPECT_EQ(request.targetBits, 1);
    EXPECT_EQ(dib_handle_bit_count(request.dib), 1);

    Request high(dib_create(3, 3, 16), kSaveFormatBmp);
    {
        GlobalLockGuard lock(high.dib);
        BYTE* pixels = dib_info_bits(lock.get());
        // The stride is 8 bytes for three 16-bit pixels, so the loop fills the two padding bytes
        // as well. The low byte comes first, giving 0x7FFF.
        for (int i = 0; i < dib_stride(3, 16) * 3; i += 2) {
            pixels[i] = 0xFF; // 5-5-5 white
            pixels[i + 1] = 0x7F;
        }
    }
    high.write = 0;
    high.depthRule = kDepthRuleFromSource;
    // Set to a wrong depth on purpose: the rule has to replace it with 24, the depth a 16-bit
    // source is converted to.
    high.targetBits = 8;
    ASSERT_EQ(ExportImage(&high), 1);
    EXPECT_EQ(high.sourceBits, 16);
    EXPECT_EQ(high.targetBits, 24);
    // Full 5-bit channels have to widen to 255; a plain shift by three would leave 248.
    EXPECT_EQ(Dib(dib_copy(high.dib)).pixel(2, 2), RGB(255, 255, 255));
}

TEST(ExportImage, FailsWithoutConversionOrWriter)
{
    RecordingWriter writer(kSaveFormatBmp);
    Request request(solid(2, 2, 24, 0), kSaveFormatBmp);
    HGLOBAL original = request.dib;
    request.targetBits = 8;
    // A failed conversion must leave the request as it was, with the same handle, so its owner can
    // still free it or try again.
    request.paletteKind = kPaletteCaller; // and no palette given
    EXPECT_EQ(ExportImage(&request), 0);
    EXPECT_EQ(request.dib, original);
    EXPECT_EQ(g_received.calls, 0);

    for (int format : {8, 9, kSaveFormatNone, 42}) {
        Request none(solid(2, 2, 24, 0), format);
        EXPECT_EQ(ExportImage(&none), 0) << format;
    }
    // A request without a DIB fails even though a writer is registered for its format.
    Request empty(nullptr, kSaveFormatBmp);
    EXPECT_EQ(ExportImage(&empty), 0);
}

TEST(ExportImage, RunLengthAndHighColourTargetsAreFlattenedBeforeCoding)
{
    // These layouts are awkward to blend into once coded, so the matte has to go in while the
    // picture is still plain.
    struct Case {
        WORD bits;
        DWORD compression;
    } cases[] = {{8, BI_RLE8}, {4, BI_RLE4}, {16, BI_RGB}, {32, BI_BITFIELDS}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << "/" << c.compression);
        RecordingWriter writer(kSaveFormatBmp);
        Request request(solid(5, 3, 24, RGB(0, 0, 0)), kSaveFormatBmp);
        {
            GlobalLockGuard lock(request.dib); // white in the palette the reduction builds
            dib_set_pixel(0, 0, RGB(255, 255, 255), lock.get());
        }
        std::vector<BYTE> alpha(15, 255);
        alpha[2 * 5 + 4] = 0; // bottom-right pixel
        request.alpha = alpha.data();
        request.keepAlpha = 1;
        request.matte = RGB(255, 255, 255);
        request.targetBits = c.bits;
        request.targetCompression = int(c.compression);
        ASSERT_EQ(ExportImage(&request), 1);
        ASSERT_EQ(g_received.calls, 1);
        BITMAPINFOHEADER header{};
        ASSERT_TRUE(dib_get_info_header(g_received.dib.handle, &header));
        EXPECT_EQ(header.biBitCount, c.bits);
        EXPECT_EQ(header.biCompression, c.compression);
        // Converting back to plain 24 bits lets one check serve run-length, 16-bit and 32-bit
        // output alike. The limits of 247 and 8 leave room for the rounding of 5-bit channels.
        Dib plain(ConvertDibDepth(g_received.dib.handle, BI_RGB, 24, FALSE, kPaletteHalftone, 0,
                                  nullptr));
        ASSERT_NE(plain.handle, nullptr);
        EXPECT_GE(GetRValue(plain.pixel(4, 2)), 247); // the matte, through the output's palette
        EXPECT_LE(GetRValue(plain.pixel(3, 2)), 8);
    }
    // ApplyMatte refuses a run-length coded DIB, which is why ExportImage has to flatten before it
    // codes.
    Dib indexed(solid(4, 4, 8, 1));
    Dib coded(ConvertDibDepth(indexed.handle, BI_RLE8, 8, FALSE, kPaletteHalftone, 0, nullptr));
    const BYTE alpha[16] = {};
    EXPECT_EQ(ApplyMatte(coded.handle, RGB(255, 255, 255), alpha), 0);
}

// A borrowed DIB (the image's own, lent for a save) reaches a writer that only reads it as it
// is; every step that would change it, and a writer that may, works on a copy, which the
// request then owns. The lender's pixels never change.
TEST(ExportImage, ABorrowedDibIsNeverChanged)
{
    std::vector<BYTE> alpha(4 * 2, 255);
    alpha[0] = 0;
    struct Case {
        int format;
        WORD targetBits;
        bool withAlpha;
        bool lentAsItIs;
    } cases[] = {
        {kSaveFormatJpeg, 24, false, true}, {kSaveFormatPng, 24, true, true},
        {kSaveFormatJpeg, 24, true, false}, // flattened onto the matte
        {kSaveFormatGif, 8, true, false},   // converted, the transparent pixels covered
        {kSaveFormatBmp, 24, false, false}, // the writer may change its block
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.format << " at " << c.targetBits << (c.withAlpha ? " with alpha" : ""));
        const Dib image(solid(4, 2, 24, RGB(10, 20, 30)));
        ImageFileWriter previous = RegisterImageWriter(c.format, &scribbling_writer);
        g_scribbledBlock = nullptr;
        // A bare ImageSaveRequest is used because the Request helper would free the lent handle
        // that the Dib above already owns.
        ImageSaveRequest request;
        request.dib = image.handle;
        request.dibBorrowed = 1;
        request.format = c.format;
        request.path = "unused";
        request.targetBits = c.targetBits;
        request.alpha = c.withAlpha ? alpha.data() : nullptr;
        request.keepAlpha = c.withAlpha;
        EXPECT_EQ(ExportImage(&request), 1);
        RegisterImageWriter(c.format, previous);
        // Both comparisons work in both directions: a lent block must reach the writer under its
        // own handle and stay marked as borrowed, and a copied one must do neither.
        EXPECT_EQ(g_scribbledBlock == image.handle, c.lentAsItIs);
        EXPECT_EQ(request.dibBorrowed == 1, c.lentAsItIs);
        // The writer scribbles into whatever it is given, so the picture can be compared only
        // where a copy was made. The copy belongs to the request by then and is freed here.
        if (!c.lentAsItIs) {
            EXPECT_EQ(request.dib, g_scribbledBlock);
            GlobalFree(request.dib);
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 4; ++x)
                    EXPECT_EQ(image.pixel(x, y), RGB(10, 20, 30)) << x << "," << y;
        }
    }
}

TEST(ExportImage, AGifOfManyColoursKeepsPureWhiteAndBlack)
{
    // Drawing on white: 1024 colours of a patch (more than a palette holds, so the histogram
    // boxes make the palette) on a white page with a black frame.
    RecordingWriter writer(kSaveFormatGif);
    Request request(solid(48, 48, 24, RGB(255, 255, 255)), kSaveFormatGif);
    {
        GlobalLockGuard lock(request.dib);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                dib_set_pixel(x + 8, y + 8, RGB(x * 6, y * 6, 100 + (x + y)), lock.get());
        // The black is one row of 48 pixels against 1232 white ones and 1024 patch colours, so it
        // would easily be averaged away. The patch itself has neither pure white nor pure black,
        // and both checks ask for exact equality.
        for (int x = 0; x < 48; ++x)
            dib_set_pixel(x, 47, RGB(0, 0, 0), lock.get());
    }
    request.targetBits = 8;
    ASSERT_EQ(ExportImage(&request), 1);
    ASSERT_EQ(g_received.dib.bits(), 8);
    EXPECT_EQ(g_received.dib.entry(g_received.dib.pixel(2, 2)), RGB(255, 255, 255));
    EXPECT_EQ(g_received.dib.entry(g_received.dib.pixel(5, 47)), RGB(0, 0, 0));
}

TEST(ExportImage, PaletteTargetsKeepTheAlphaTheFileCanHold)
{
    // The values 60 and 200 are partial transparency, which one transparent palette entry cannot
    // express; the second plane has only 0 and 255.
    const std::vector<BYTE> soft = {0, 60, 200, 255, 255, 255};
    const std::vector<BYTE> onOff = {0, 0, 255, 255, 255, 255};
    // A PNG widens to true colour for soft alpha (the writer stores grey pictures as grey
    // and alpha), a TGA for any transparency; a TIFF keeps the alpha beside its palette; a
    // PNG with fully transparent pixels only, and a GIF, mark one palette entry.
    struct Case {
        int format;
        COLORREF colour;
        const std::vector<BYTE>* alpha;
        WORD bits;
    } cases[] = {{kSaveFormatPng, RGB(90, 90, 90), &soft, 24},
                 {kSaveFormatPng, RGB(90, 20, 90), &soft, 24},
                 {kSaveFormatPng, RGB(90, 20, 90), &onOff, 8},
                 {kSaveFormatTiff, RGB(90, 90, 90), &soft, 8},
                 {kSaveFormatTga, RGB(90, 20, 90), &onOff, 24},
                 {kSaveFormatGif, RGB(90, 20, 90), &soft, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << " " << c.colour);
        RecordingWriter writer(c.format);
        std::vector<BYTE> alpha = *c.alpha;
        Request request(solid(3, 2, 24, c.colour), c.format);
        request.alpha = alpha.data();
        request.keepAlpha = 1;
        // Eight bits are asked for in each case, so a result of 24 shows that the export widened
        // the picture to keep its alpha.
        request.targetBits = 8;
        ASSERT_EQ(ExportImage(&request), 1);
        EXPECT_EQ(g_received.dib.bits(), c.bits);
        EXPECT_EQ(g_received.keepAlpha, 1);
    }
}

/*
 * Checks how the size of a picture on the clipboard is found: from the header of a DIB if there is
 * one, otherwise from the bitmap. Each FakeClipboard installs itself for the whole process when
 * built and takes itself out when destroyed, so a test holds one at a time. Its counters show
 * whether each successful open was matched by a close.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "base/helpers/clipboard_image_size.h"

namespace {

// A clipboard with scripted contents that counts its opens and closes.
class FakeClipboard : public ClipboardAccess {
public:
    FakeClipboard() { SetClipboardAccess(this); }
    ~FakeClipboard() override
    {
        // Taken out first, so that nothing can ask for the block once it is freed. The handle is
        // still null if the test put no DIB in.
        SetClipboardAccess(nullptr);
        GlobalFree(dib);
    }

    bool Open(HWND) override
    {
        // A refused open is not counted, since it must not be followed by a close.
        if (!canOpen)
            return false;
        ++opens;
        return true;
    }
    void Close() override { ++closes; }
    HGLOBAL GetDib() override { return dib; }
    bool GetBitmapSize(SIZE* out) override
    {
        if (!hasBitmap)
            return false;
        *out = bitmapSize;
        return true;
    }

    // Copies no more than the block holds, so a small `blockSize` makes a header that is cut
    // short; GHND fills the rest with zeros. Call it once per fake, as a second call would lose
    // the first handle.
    template <class Header> void PutDib(const Header& header, std::size_t blockSize)
    {
        dib = GlobalAlloc(GHND, blockSize);
        GlobalLockGuard lock(dib);
        std::memcpy(lock.get(), &header, std::min(sizeof header, blockSize));
    }

    bool canOpen = true;
    int opens = 0;
    int closes = 0;
    HGLOBAL dib = nullptr;
    bool hasBitmap = false;
    SIZE bitmapSize{};
};

BITMAPINFOHEADER InfoHeader(LONG width, LONG height)
{
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    return header;
}

} // namespace

TEST(ClipboardImageSize, TheDibWinsOverTheBitmap)
{
    FakeClipboard clipboard;
    clipboard.PutDib(InfoHeader(640, 480), 4096);
    clipboard.hasBitmap = true;
    clipboard.bitmapSize = SIZE{10, 20};
    SIZE size{};
    EXPECT_TRUE(GetClipboardImageSize(&size, nullptr));
    EXPECT_EQ(size.cx, 640);
    EXPECT_EQ(size.cy, 480);
    EXPECT_EQ(clipboard.opens, clipboard.closes);
}

TEST(ClipboardImageSize, ReadsACoreHeader)
{
    FakeClipboard core;
    BITMAPCOREHEADER header{};
    // The leading size field is what tells this 12-byte header from the 40-byte info header.
    header.bcSize = sizeof header;
    header.bcWidth = 33;
    header.bcHeight = 44;
    core.PutDib(header, 64);
    SIZE size{};
    EXPECT_TRUE(GetClipboardDibSize(&size, nullptr));
    EXPECT_EQ(size.cx, 33);
    EXPECT_EQ(size.cy, 44);
}

TEST(ClipboardImageSize, BitmapOnly)
{
    FakeClipboard clipboard;
    clipboard.hasBitmap = true;
    clipboard.bitmapSize = SIZE{10, 20};
    SIZE size{};
    EXPECT_TRUE(GetClipboardImageSize(&size, nullptr));
    EXPECT_EQ(size.cx, 10);
    EXPECT_EQ(size.cy, 20);
    EXPECT_EQ(clipboard.opens, 2); // once for the DIB, once for the bitmap
    EXPECT_EQ(clipboard.closes, 2);
}

TEST(ClipboardImageSize, FailsWithoutAPictureOrAClipboard)
{
    SIZE size{};
    // Must stay ahead of the fake below, which installs itself when it is built.
    EXPECT_FALSE(GetClipboardImageSize(&size, nullptr)); // nothing installed

    FakeClipboard clipboard;
    EXPECT_FALSE(GetClipboardImageSize(&size, nullptr));
    EXPECT_EQ(clipboard.opens, clipboard.closes);

    clipboard.canOpen = false;
    // With a bitmap on offer, only the refused open can make the call fail.
    clipboard.hasBitmap = true;
    EXPECT_FALSE(GetClipboardImageSize(&size, nullptr));
    EXPECT_EQ(clipboard.closes, clipboard.opens);
}

// dib_header_cut_short: the block ends inside the header it names; fails, reads nothing past
// the block.
TEST(ClipboardImageSize, DibHeaderCutShortFails)
{
    FakeClipboard clipboard;
    // The block holds 20 of the header's 40 bytes. Width and height would fit in, yet the header
    // counts as a whole.
    clipboard.PutDib(InfoHeader(640, 480), 20);
    // Values other than zero, so the check below shows that a failure leaves the caller's size
    // alone.
    SIZE size{1, 2};
    EXPECT_FALSE(GetClipboardDibSize(&size, nullptr));
    EXPECT_EQ(size.cx, 1);
}

/*
 * Checks how a colour becomes the bytes of one pixel: a 24-bit image takes three bytes in blue,
 * green, red order, a grey image a single luminance byte. The output buffer is preset, so a byte
 * that was not written shows.
 */
#include "document/ColorToPixel.h"

#include <gtest/gtest.h>

#include "base/state/frame_globals.h"
#include "image/DibImage.h"

TEST(ColorToPixel, ForegroundAndGivenColoursInTheImagesPixelFormat)
{
    CDibImage colour, grey;
    colour.CreateDIB(2, 2, 24);
    grey.CreateGrayDIB(2, 2);
    EXPECT_EQ(GetDibPixelKind(&colour), 0);
    EXPECT_EQ(GetDibPixelKind(&grey), 2);
    EXPECT_EQ(GetDibPixelKind(nullptr), 1);

    // The foreground colour is a global, so it is put back below for later tests.
    const COLORREF saved = g_foregroundColor;
    g_foregroundColor = RGB(255, 0, 0);
    BYTE out[3] = {9, 9, 9};
    GetForegroundPixel(&colour, out);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 255);
    out[0] = out[1] = 9;
    GetForegroundPixel(&grey, out);
    EXPECT_EQ(out[0], 76); // 0.30 x 255, truncated
    EXPECT_EQ(out[1], 9);  // one byte only
    g_foregroundColor = saved;

    // Mode 2 repeats one grey byte over the three colour bytes.
    const BYTE grey90 = 90;
    ConvertColorToPixel(&colour, &grey90, out, 2);
    EXPECT_EQ(out[0], 90);
    EXPECT_EQ(out[1], 90);
    EXPECT_EQ(out[2], 90);
    out[0] = 1;
    ConvertColorToPixel(&colour, &grey90, out, 1); // no such mode: nothing written
    EXPECT_EQ(out[0], 1);
}

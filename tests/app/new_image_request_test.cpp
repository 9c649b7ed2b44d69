/*
 * Checks that a clipboard request overwrites what an earlier new-image request left in the program
 * state. Transparency, background and source start with values other than the expected ones, so a
 * field left untouched shows up as a failure.
 */
#include "app/commands/new_image_request.h"

#include <gtest/gtest.h>

TEST(NewImageRequest, ClipboardRequestAsksForA24BitWorkFileImageFromTheClipboard)
{
    ProgramState state;
    state.screenDpiX = 96;
    state.imageParams.newImageTransparent = 1;
    state.imageParams.newImageBackground = 0xFF;
    state.imageParams.newImageSource = reinterpret_cast<HGLOBAL>(0x10);
    FillClipboardImageRequest(state, SIZE{640, 480}, UntitledTitle(3));
    EXPECT_EQ(state.newImageWidth, 640);
    EXPECT_EQ(state.newImageHeight, 480);
    EXPECT_EQ(state.openFilterIndex, kOpenFromClipboardOrScanner);
    EXPECT_EQ(state.currentFileType, 200);
    EXPECT_EQ(state.currentFileName, "Untitled-3");
    EXPECT_EQ(state.imageParams.newImageSource, nullptr);
    EXPECT_EQ(state.imageParams.newImageTransparent, 0);
    EXPECT_EQ(state.imageParams.newImageSaveOptions, nullptr);
    EXPECT_EQ(state.imageParams.newImageBitsPerPixel, 24);
    EXPECT_EQ(state.imageParams.newImageBackground, -1);
    // Taken from the screen's 96 dpi set above.
    EXPECT_EQ(state.imageParams.newImageResolution, 96);
}

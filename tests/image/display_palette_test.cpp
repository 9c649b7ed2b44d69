/*
 * Checks how palettes are chosen when the program state describes a palette display. A
 * PaletteDisplay swaps the global state and the preferred method for its own lifetime, and the
 * tests compare results with and without it, or read back the palettes built meanwhile.
 */
#include "image/display_palette.h"

#include <gtest/gtest.h>

#include "base/settings/app_settings.h"
#include "base/state/program_state.h"
#include "image/DibImage.h"
#include "image/palette.h"

namespace {

// A program state on a palette display whose preferences chose `method`, for one test.
class PaletteDisplay {
public:
    // The old globals are saved in the initialiser list, before the body overwrites them. The
    // state borrows m_custom's memory, so it must not be used after this object ends.
    explicit PaletteDisplay(int method)
        : m_savedState(g_pProgramState), m_savedMethod(g_appSettings.paletteType)
    {
        m_state.displayHasPalette = 1;
        m_state.customPalette = m_custom.get();
        g_pProgramState = &m_state;
        g_appSettings.paletteType = method;
    }
    ~PaletteDisplay()
    {
        DeleteObject(m_state.customPaletteHandle);
        g_pProgramState = m_savedState;
        g_appSettings.paletteType = m_savedMethod;
    }
    ProgramState m_state;
    PaletteBlock m_custom;

private:
    ProgramState* m_savedState;
    int m_savedMethod;
};

}  // namespace

TEST(DisplayPalette, ReadsTheProgramState)
{
    EXPECT_FALSE(display_has_palette());
    PaletteDisplay display(1);
    EXPECT_TRUE(display_has_palette());
    EXPECT_EQ(display_palette_method(), 1);
    EXPECT_EQ(custom_palette(), display.m_custom.get());
}

TEST(DisplayPalette, WebSafeDisplayPaletteKeepsTheCountAt256)
{
    PaletteDisplay display(1);
    palette_fill_display(nullptr);
    EXPECT_EQ(display.m_custom.get()->palNumEntries, 256);
    EXPECT_EQ(display.m_custom.get()->palPalEntry[0].peRed, 255);  // the cube, white first
    ASSERT_TRUE(display.m_state.customPaletteHandle);
    // With a null buffer, GetPaletteEntries returns the number of entries.
    EXPECT_EQ(GetPaletteEntries(display.m_state.customPaletteHandle, 0, 0, nullptr), 256u);
}

TEST(DisplayPalette, TrueColourImagesGetAPaletteOnAPaletteDisplay)
{
    {
        CDibImage image;
        ASSERT_TRUE(image.CreateDIB(2, 2, 24));
        EXPECT_EQ(image.GetPalette(), nullptr);
    }
    PaletteDisplay display(1);
    CDibImage image;
    ASSERT_TRUE(image.CreateDIB(2, 2, 24));
    ASSERT_TRUE(image.GetPalette());
    // The web-safe method builds the palette by kind, not from the exact colours.
    ASSERT_TRUE(image.BuildPalette());
    // Four pixels can hold at most four colours, so 216 entries cannot have come from counting the
    // image's own.
    EXPECT_EQ(GetPaletteEntries(image.GetPalette(), 0, 0, nullptr), 216u);
}

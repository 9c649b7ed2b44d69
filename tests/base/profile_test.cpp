/*
 * Checks saved settings on two levels: through the profile functions, and in the registry below
 * them, where a direct read pins down the place and form of a value. Sections are keys under
 * ProfileKeyPath, while fonts are kept whole, as binary values, under a separate key. Key names,
 * locale and program state are shared by the process, so a test that changes them puts them back
 * or destroys them at its end. The last test covers the conversion between font points and pixel
 * heights.
 */
#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/settings/font_settings.h"
#include "base/settings/profile.h"
#include "base/state/program_state.h"
#include "platform/registry.h"
#include "settings_test_support.h"

using ProfileTest = FreshProfileTest;

TEST_F(ProfileTest, ValuesLiveBelowTheCompanyAndProfileKeys)
{
    // The profile name contains a backslash itself, so it spans two key levels.
    EXPECT_EQ(ProgramProfileName(), "Velmora\\5.0");
    EXPECT_EQ(ProfileKeyPath(), "Software\\Corvanti\\Velmora\\5.0");
    EXPECT_EQ(DefaultSection(), "Default");

    ASSERT_TRUE(WriteProfileInt("Options", "One Instance", 1));
    // Read without the profile functions: a wrong path used alike for writing and reading would
    // otherwise go unnoticed.
    DWORD stored = 0;
    ASSERT_TRUE(RegistryReadDword(HKEY_CURRENT_USER, "Software\\Corvanti\\Velmora\\5.0\\Options",
                                  "One Instance", &stored));
    EXPECT_EQ(stored, 1u);

    // Both names are looked up at the time of the call. Under other names the value is not found
    // and the default 7 comes back; with the old names restored the stored 1 is there again.
    SetRegistryKey("Elsewhere");
    SetProfileName("Other\\1.0");
    EXPECT_EQ(GetProfileInt("Options", "One Instance", 7), 7);
    SetRegistryKey("Corvanti");
    SetProfileName(ProgramProfileName().c_str());
    EXPECT_EQ(GetProfileInt("Options", "One Instance", 7), 1);
    RegistryDelete(HKEY_CURRENT_USER, "Software\\Elsewhere", nullptr);
}

TEST_F(ProfileTest, TypedValuesRoundTripAndOtherTypesGiveTheDefault)
{
    // Integers are stored as unsigned 32-bit values, so -11 is kept as 0xFFFFFFF5 and has to come
    // back with its sign.
    ASSERT_TRUE(WriteProfileInt("Default", "text font size", -11));
    ASSERT_TRUE(WriteProfileInt("grid", "color", 0x800000));
    ASSERT_TRUE(WriteProfileString("APP", "filters", "*.zjw;*.png;"));
    // The zero at the front shows that binary data goes by its length and does not end at a zero
    // byte.
    const BYTE bytes[] = {0, 1, 2, 0xFF};
    ASSERT_TRUE(WriteProfileBinary("dock", "layout", bytes, sizeof bytes));

    EXPECT_EQ(GetProfileInt("Default", "text font size", 0), -11);
    EXPECT_EQ(GetProfileInt("grid", "color", 0), 0x800000);
    EXPECT_EQ(GetProfileString("APP", "filters", "x"), "*.zjw;*.png;");
    std::vector<BYTE> read;
    ASSERT_TRUE(GetProfileBinary("dock", "layout", read));
    EXPECT_EQ(read, std::vector<BYTE>(bytes, bytes + sizeof bytes));

    // A value of another type is not converted: the caller gets its default, or FALSE for binary
    // data, as if nothing were stored.
    EXPECT_EQ(GetProfileInt("APP", "filters", 5), 5);
    EXPECT_EQ(GetProfileString("grid", "color", "dflt"), "dflt");
    EXPECT_FALSE(GetProfileBinary("grid", "color", read));
    EXPECT_EQ(GetProfileInt("no section", "no key", 9), 9);
    EXPECT_EQ(GetProfileString("no section", "no key", "none"), "none");
}

TEST_F(ProfileTest, KeysMatchInAnyLetterCase)
{
    ASSERT_TRUE(WriteProfileString("Default", "Text font name", "Arial"));
    ASSERT_TRUE(WriteProfileString("default", "text font name", "Georgia"));
    EXPECT_EQ(GetProfileString("DEFAULT", "TEXT FONT NAME"), "Georgia");
    // A single value proves that the second spelling replaced the first. Two separate values could
    // still have passed the lookup above.
    unsigned subKeys = 0, values = 0;
    ASSERT_TRUE(RegistryQueryKeyInfo(HKEY_CURRENT_USER, (ProfileKeyPath() + "\\Default").c_str(),
                                     &subKeys, &values));
    EXPECT_EQ(values, 1u);
}

TEST_F(ProfileTest, NullValueDeletesAKeyAndNullKeyTheSection)
{
    ASSERT_TRUE(WriteProfileString("MyRecent File List", "MyFile1", "/a.png"));
    ASSERT_TRUE(WriteProfileString("MyRecent File List", "MyFile2", "/b.png"));
    ASSERT_TRUE(WriteProfileString("MyRecent File List", "MyFile1", nullptr));
    EXPECT_EQ(GetProfileString("MyRecent File List", "MyFile1", "gone"), "gone");
    EXPECT_EQ(GetProfileString("MyRecent File List", "MyFile2"), "/b.png");
    // With a null key the whole section goes, including MyFile2, which the deletion of MyFile1 had
    // left alone.
    ASSERT_TRUE(WriteProfileString("MyRecent File List", nullptr, nullptr));
    EXPECT_EQ(GetProfileString("MyRecent File List", "MyFile2", "gone"), "gone");
}

TEST(ProfileReal, FormatMatchesTheStoredTextForm)
{
    // Two decimals, left-aligned and padded with blanks to six characters: 1.0 gives "1.00" and
    // two blanks, 123.456 rounds to "123.46" and just fits. Longer text is not cut, so 1234567.0
    // takes ten characters.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1.0, "1.00  "},     {0.5, "0.50  "},  {12.5, "12.50 "}, {10.0, "10.00 "},
        {123.456, "123.46"}, {-1.0, "-1.00 "}, {0.0, "0.00  "},  {1234567.0, "1234567.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatProfileReal(c.value), c.text);
        char oracle[64];
        // printf takes its decimal point from the process locale, so this comparison needs a
        // locale that writes '.', such as the "C" locale a program starts in.
        std::snprintf(oracle, sizeof oracle, "%-#6.2f", c.value);
        EXPECT_EQ(FormatProfileReal(c.value), oracle);
    }
}

TEST_F(ProfileTest, RealsReadLikeAtofWithTheirDefaultForMissingText)
{
    // Missing and empty text give the default 2.5, but text without a number gives 0. Leading
    // blanks are skipped and reading stops at the first character that does not fit, so " 3.25xyz"
    // is 3.25.
    const struct {
        const char* stored; // null: not stored
        double expected;
    } cases[] = {
        {nullptr, 2.5}, {"", 2.5},          {"12.5", 12.5},   {"1.00  ", 1.0},
        {"abc", 0.0},   {" 3.25xyz", 3.25}, {"-0.75", -0.75}, {"+4", 4.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(missing)");
        // A null row deletes the value, which makes the read meet a missing one.
        WriteProfileString("grid", "fsize", c.stored);
        EXPECT_DOUBLE_EQ(GetProfileReal("grid", "fsize", 2.5), c.expected);
    }
}

// The window toolkit puts the process into the user's locale; a comma locale must neither
// change the stored text nor misread it.
TEST_F(ProfileTest, RealsIgnoreTheProcessLocale)
{
    const char* commaLocales[] = {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "fr_FR"};
    // Copied because later setlocale calls may overwrite the text behind the returned pointer.
    std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    bool switched = false;
    for (const char* name : commaLocales)
        if (std::setlocale(LC_NUMERIC, name)) {
            switched = true;
            break;
        }
    if (!switched)
        GTEST_SKIP() << "no comma-decimal locale installed";
    // Writing and both reads happen under the comma locale. The results are compared after the old
    // one is back.
    ASSERT_TRUE(WriteProfileReal("Default", "print left", 0.5));
    std::string text = GetProfileString("Default", "print left");
    double value = GetProfileReal("Default", "print left", 9.0);
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(text, "0.50  ");
    EXPECT_DOUBLE_EQ(value, 0.5);
}

TEST_F(ProfileTest, WorkspaceIntegersHaveTheirOwnSection)
{
    ASSERT_TRUE(WriteWorkspaceInt("ApplicationLook", 32840));
    EXPECT_EQ(GetWorkspaceInt("ApplicationLook", 32842), 32840);
    EXPECT_EQ(GetProfileInt("Workspace", "ApplicationLook", 0), 32840);
}

TEST_F(ProfileTest, FontsAreRawLogFontsBelowTheTypeKey)
{
    // Zeroed first because the comparisons below cover all bytes of the struct, including those
    // after the end of the face name.
    LOGFONT font{};
    font.lfHeight = -13;
    font.lfWeight = 700;
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", "Courier New");
    ASSERT_TRUE(WriteFontSetting(kWatermarkFontValue, font));

    LOGFONT read{};
    ASSERT_TRUE(ReadFontSetting(kWatermarkFontValue, read));
    EXPECT_EQ(std::memcmp(&read, &font, sizeof font), 0);
    std::vector<BYTE> raw(sizeof(LOGFONT));
    // The key lies directly under HKEY_CURRENT_USER, outside ProfileKeyPath, so changing the
    // profile name does not move the fonts.
    ASSERT_TRUE(RegistryReadBinary(HKEY_CURRENT_USER, "type", "LogFontWatermark", raw.data(),
                                   static_cast<unsigned>(raw.size())));
    EXPECT_EQ(std::memcmp(raw.data(), &font, sizeof font), 0);

    LOGFONT untouched{};
    // A marker: a failed read must leave the caller's font as it was, so defaults can be filled in
    // beforehand.
    untouched.lfHeight = 5;
    EXPECT_FALSE(ReadFontSetting(kTextToolFontValue, untouched));
    EXPECT_EQ(untouched.lfHeight, 5);
}

TEST_F(ProfileTest, AFontWithoutTheEndOfItsFaceIsNotTakenAndTheTextFontStandsIn)
{
    LOGFONT stored{};
    stored.lfHeight = 9;
    // No terminating zero is left in the face name, so using it as a string would run past the
    // field. Writing accepts such a font; reading refuses it.
    std::memset(stored.lfFaceName, 'A', sizeof stored.lfFaceName);
    ASSERT_TRUE(WriteFontSetting(kPhotoFrameFontValue, stored));
    LOGFONT font{};
    font.lfHeight = 5;
    EXPECT_FALSE(ReadFontSetting(kPhotoFrameFontValue, font));
    EXPECT_EQ(font.lfHeight, 5);

    ASSERT_TRUE(CreateProgramState());
    g_pProgramState->textLogFont.lfHeight = 21;
    EXPECT_EQ(StoredFontOrTextFont(kPhotoFrameFontValue).lfHeight, 21);
    // One zero in the last byte ends the name, and the same font is now accepted.
    stored.lfFaceName[sizeof stored.lfFaceName - 1] = 0;
    ASSERT_TRUE(WriteFontSetting(kPhotoFrameFontValue, stored));
    EXPECT_EQ(StoredFontOrTextFont(kPhotoFrameFontValue).lfHeight, 9);
    DestroyProgramState();
}

TEST_F(ProfileTest, FontsOfAnotherSizeAreNotTaken)
{
    // The stored size must match LOGFONT exactly; one byte less or more is refused.
    // WriteFontSetting takes a whole LOGFONT, so these sizes are written straight to the registry.
    BYTE raw[sizeof(LOGFONT) + 1];
    std::memset(raw, 'A', sizeof raw);
    for (unsigned size : {unsigned(sizeof(LOGFONT)) - 1, unsigned(sizeof raw)}) {
        ASSERT_TRUE(RegistryWriteBinary(HKEY_CURRENT_USER, "type", "LogFont", raw, size));
        LOGFONT font{};
        font.lfHeight = 5;
        EXPECT_FALSE(ReadFontSetting(kTextToolFontValue, font)) << size;
        EXPECT_EQ(font.lfHeight, 5);
    }
}

TEST_F(ProfileTest, TheTextToolsPixelsOfTheScreenAreShownAsWholePoints)
{
    ASSERT_TRUE(CreateProgramState());
    // A point is dpi / 72 pixels. At 96 dpi 8 points are 10.67, rounded to 11 pixels, and 11 * 72
    // / 96 = 8.25 rounds back to 8. Half a pixel of rounding is at most 0.375 points at these
    // resolutions, too little to reach a neighbouring size.
    for (int dpi : {96, 120, 144}) {
        SCOPED_TRACE(dpi);
        g_pProgramState->screenDpiY = dpi;
        // Every size the size box takes comes back as typed.
        for (int points = 1; points <= 1638; ++points)
            EXPECT_EQ(TextFontPoints(TextFontHeight(points)), points) << points;
    }
    // The loop leaves 144 behind, and the numbers below hold for 96.
    g_pProgramState->screenDpiY = 96;
    // The sign is dropped, so -11 and 11 both give 8. INT_MIN has no positive counterpart and
    // counts as 2147483647: times 72 / 96 that is 1610612735.25. The product before the division
    // does not fit into 32 bits.
    const struct {
        const char* name;
        LONG height;
        int points;
    } rows[] = {
        {"the default, 8 points", -11, 8},
        {"a cell height", 11, 8},
        {"the font's own height", 0, 0},
        {"the widest stored height", INT_MIN, 1610612735},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TextFontPoints(row.height), row.points);
    }
    DestroyProgramState();
}

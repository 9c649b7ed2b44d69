/*
 * Checks how the optimize settings are derived from an image, copied, undone, and stored in the
 * profile, in a work file block and in a script file. The round-trip tests fill one object, save
 * it and load a second one, so a value can only arrive through the stored data. Exact byte counts
 * pin both binary layouts, and damaged input must be reported as a failure without leaving a
 * custom palette behind. Target depth isn't read from a script but derived after loading.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "base/settings/profile.h"
#include "document/ImageDoc.h"
#include "document/OptimizeDlg.h"
#include "platform/archive.h"
#include "platform/message_box.h"

namespace {

namespace fs = std::filesystem;

// Catches message boxes in a recording prompter, so that tests can read the text instead of
// waiting for a user. TearDown takes the prompter out again and removes the script; fs::remove
// accepts a file that was never created.
class ScriptFile : public ::testing::Test {
protected:
    void SetUp() override { SetMessagePrompter(prompter); }
    void TearDown() override
    {
        SetMessagePrompter(nullptr);
        fs::remove(path);
    }

    std::string PromptText() const
    {
        return prompter->prompts.empty() ? "" : prompter->prompts.back().text;
    }

    std::shared_ptr<RecordingPrompter> prompter = std::make_shared<RecordingPrompter>();
    fs::path path = fs::temp_directory_path() / "velmora-optimize-test.opt";
};

// Index mode and transparency are both asked for, yet the JPEG type overrides them: the depth
// becomes 24 bits and the transparency flag is cleared.
TEST(OptimizeSettings, InitFromAJpegFile)
{
    COptimizeDlg settings(nullptr);
    settings.m_bIndexMode = TRUE;
    settings.InitFromImage(nullptr, 203, TRUE, TRUE, RGB(1, 2, 3));
    EXPECT_EQ(settings.m_nFileTypeIndex, OPTIMIZE_TYPE_JPG);
    EXPECT_EQ(settings.m_nTargetBits, 24);
    EXPECT_FALSE(settings.m_bTransparent);
    EXPECT_TRUE(settings.m_bProgressive);
    EXPECT_EQ(settings.m_nPaletteType, 2);
}

// The transparent colour is stored even for types that drop the flag, so the flag alone tells
// whether it applies.
TEST(OptimizeSettings, TransparencyIsKeptOnlyByTypesThatCarryIt)
{
    struct Case {
        int fileType;
        int index;
        BOOL transparent;
    };
    const Case cases[] = {{209, OPTIMIZE_TYPE_PNG, TRUE},   {202, OPTIMIZE_TYPE_GIF, TRUE},
                          {208, OPTIMIZE_TYPE_TIFF, TRUE},  {201, OPTIMIZE_TYPE_BMP, FALSE},
                          {205, OPTIMIZE_TYPE_PCX, FALSE},  {207, OPTIMIZE_TYPE_TGA, FALSE},
                          {211, OPTIMIZE_TYPE_OTHER, FALSE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileType);
        COptimizeDlg settings(nullptr);
        settings.InitFromImage(nullptr, c.fileType, FALSE, TRUE, RGB(9, 8, 7));
        EXPECT_EQ(settings.m_nFileTypeIndex, c.index);
        EXPECT_EQ(settings.m_bTransparent, c.transparent);
        EXPECT_EQ(settings.m_crTransparent, RGB(9, 8, 7));
    }
}

// The count is rounded up to a depth of 1, 4 or 8 bits: 3 colours need 4 bits and 17 need 8.
// Counts of 0 and 1 give 8, not 1. Outside index mode the depth is 24 whatever the count, and only
// then is dithering switched off.
TEST(OptimizeSettings, TargetBitsFollowTheColourCountInIndexMode)
{
    struct Case {
        BOOL indexMode;
        int colours;
        int bits;
    };
    const Case cases[] = {{TRUE, 2, 1},   {TRUE, 16, 4}, {TRUE, 3, 4}, {TRUE, 17, 8},
                          {TRUE, 256, 8}, {TRUE, 0, 8},  {TRUE, 1, 8}, {FALSE, 2, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colours);
        COptimizeDlg settings(nullptr);
        settings.m_nFileTypeIndex = OPTIMIZE_TYPE_PNG;
        settings.m_bIndexMode = c.indexMode;
        settings.m_nColorCount = c.colours;
        settings.m_bDithering = TRUE;
        settings.DeriveTargetDepth();
        EXPECT_EQ(settings.m_nTargetBits, c.bits);
        EXPECT_EQ(settings.m_bDithering, c.bits != 24);
    }
}

TEST(OptimizeSettings, GivenPaletteBecomesTheCustomPaletteAndCopiesAreDeep)
{
    // LOGPALETTE declares room for a single entry, so entry 1 is valid only because the buffer
    // behind it is larger than the struct.
    std::vector<BYTE> block(kPaletteBlockSize);
    auto* palette = reinterpret_cast<LOGPALETTE*>(block.data());
    palette->palVersion = 0x300;
    palette->palNumEntries = 2;
    palette->palPalEntry[1] = PALETTEENTRY{10, 20, 30, 0};

    COptimizeDlg settings(nullptr);
    settings.InitFromImage(palette, 202, FALSE, FALSE, 0);
    EXPECT_EQ(settings.m_nPaletteType, OPTIMIZE_PALETTE_CUSTOM);
    ASSERT_NE(settings.GetCustomPalette(), nullptr);
    EXPECT_EQ(settings.GetCustomPalette()->palPalEntry[1].peGreen, 20);

    COptimizeDlg copy(settings);
    EXPECT_NE(copy.GetCustomPalette(), settings.GetCustomPalette());
    // Freeing the original's blocks proves that the copy owns its palette; a shared block would be
    // gone when the next line reads it.
    settings.FreePaletteBlocks();
    EXPECT_EQ(copy.GetCustomPalette()->palNumEntries, 2);
}

// The step is recorded before the change and so holds quality 40. Undo exchanges it with the
// current 90, which is how redo can bring 90 back. Settings that don't come from a document record
// nothing and return null.
TEST(OptimizeSettings, UndoStepSwapsTheSettings)
{
    CImageDoc doc;
    COptimizeDlg* settings = doc.GetOptimizeDlg();
    settings->m_nQuality = 40;
    ASSERT_NE(settings->RecordSettingsUndo(11017), nullptr);
    EXPECT_EQ(doc.GetUndoName(), "Optimize");
    settings->m_nQuality = 90;

    doc.UndoLast(FALSE, TRUE, nullptr);
    EXPECT_EQ(settings->m_nQuality, 40);
    doc.RedoLast();
    EXPECT_EQ(settings->m_nQuality, 90);
    EXPECT_EQ(COptimizeDlg(nullptr).RecordSettingsUndo(11017), nullptr);
}

TEST(OptimizeSettings, ProfileHoldsTheProgramsDefaults)
{
    COptimizeDlg fresh(nullptr);
    fresh.LoadFromProfile();
    EXPECT_EQ(fresh.m_nFileTypeIndex, OPTIMIZE_TYPE_PNG);
    EXPECT_EQ(fresh.m_crTransparent, 0xFFFFFFu);
    EXPECT_EQ(fresh.m_strNamingMask, "%f (%n)");

    COptimizeDlg saved(nullptr);
    saved.m_nQuality = 61;
    saved.m_nColorChoice = 3;
    // With its high byte set this isn't an RGB colour, and it must come back unchanged, distinct
    // from the default white 0xFFFFFF.
    saved.m_crTransparent = 0xFFFFFFFF;
    saved.m_strNamingMask = "copy %n";
    saved.SaveToProfile();
    COptimizeDlg loaded(nullptr);
    loaded.LoadFromProfile();
    // Null for key and value deletes the whole section, so the saved values don't replace the
    // defaults for later tests. The count of 8 checked below follows from choice 3, as saved never
    // sets a count.
    WriteProfileString("image optimize", nullptr, nullptr);
    EXPECT_EQ(loaded.m_nQuality, 61);
    EXPECT_EQ(loaded.m_nColorCount, 8);
    EXPECT_EQ(loaded.m_crTransparent, 0xFFFFFFFFu);
    EXPECT_EQ(loaded.m_strNamingMask, "copy %n");
}

TEST(OptimizeSettings, WorkFileBlockRoundTripSetsTheDefaults)
{
    COptimizeDlg written(nullptr);
    written.m_nQuality = 12;
    written.m_crTransparent = 0xFFFFFFFF;
    written.m_nTargetBits = 4;
    written.m_strPaletteFile = "a.pal";
    written.m_strNamingMask = "%f";
    written.EnsureCustomPalette()->palNumEntries = 16;
    CArchive out;
    written.SerializeWorkFileBlock(out);
    // The block holds 13 values of 4 bytes, the palette length, the palette of 1032 bytes and two
    // strings that each take one byte more than their characters: 1097 bytes in all.
    EXPECT_EQ(out.GetStoredBytes().size(), 13 * 4 + 4 + 1032 + 6 + 3);

    CArchive in(out.TakeStoredBytes());
    COptimizeDlg read(nullptr);
    read.SerializeWorkFileBlock(in);
    EXPECT_TRUE(in.IsOk());
    EXPECT_EQ(read.m_nQuality, 12);
    EXPECT_EQ(read.m_crTransparent, 0xFFFFFFFFu);
    EXPECT_EQ(read.m_nTargetBits, 4);
    EXPECT_EQ(read.m_strPaletteFile, "a.pal");
    EXPECT_EQ(read.m_strNamingMask, "%f");
    EXPECT_EQ(read.GetCustomPalette()->palNumEntries, 16);
}

TEST(OptimizeSettings, DamagedWorkFileBlockFailsTheArchive)
{
    struct Case {
        const char* name;
        std::uint32_t paletteLength;
        std::size_t paletteBytes;
    };
    // The first case supplies all the bytes it announces, so only the size itself is wrong. The
    // second announces the right size but ends after 500 bytes.
    const Case cases[] = {{"palette of another size", 1000, 1000},
                          {"palette cut short", 1032, 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CArchive out;
        for (int i = 0; i < 13; ++i)
            out << std::int32_t{0};
        out << c.paletteLength;
        out.Write(std::vector<BYTE>(c.paletteBytes).data(), c.paletteBytes);
        CArchive in(out.TakeStoredBytes());
        COptimizeDlg read(nullptr);
        read.SerializeWorkFileBlock(in);
        EXPECT_FALSE(in.IsOk());
        EXPECT_EQ(read.GetCustomPalette(), nullptr);
    }
}

TEST_F(ScriptFile, RoundTripKeepsEverySavedValue)
{
    COptimizeDlg written(nullptr);
    written.m_nAddColors = 2;
    written.m_nQuality = 33;
    written.m_nColorChoice = 4;
    written.m_nPaletteType = 3;
    written.m_bDithering = TRUE;
    written.m_bIndexMode = TRUE;
    written.m_nFileTypeIndex = OPTIMIZE_TYPE_GIF;
    written.m_bTransparent = TRUE;
    written.m_bInterlace = TRUE;
    written.m_bOptimized = TRUE;
    written.m_crTransparent = RGB(4, 5, 6);
    written.m_bProgressive = TRUE;
    written.m_strNamingMask = "%f (%n)";
    written.m_strPaletteFile = "pal/web.pal";
    written.EnsureCustomPalette()->palNumEntries = 7;
    ASSERT_TRUE(written.WriteScript(path.string()));
    // Script strings take a 4 byte length and their characters without a terminator: 11 for the
    // palette file and 7 for the mask. With the palette and 12 integers that makes 1110 bytes.
    EXPECT_EQ(fs::file_size(path), 4 + 1032 + 4 + 11 + 4 + 7 + 12 * 4);

    COptimizeDlg read(nullptr);
    ASSERT_TRUE(read.ReadScript(path.string()));
    EXPECT_EQ(read.m_nAddColors, 2);
    EXPECT_EQ(read.m_nQuality, 33);
    EXPECT_EQ(read.m_nColorChoice, 4);
    EXPECT_EQ(read.m_nPaletteType, 3);
    EXPECT_EQ(read.m_bIndexMode, TRUE);
    EXPECT_EQ(read.m_nFileTypeIndex, OPTIMIZE_TYPE_GIF);
    EXPECT_EQ(read.m_bTransparent, TRUE);
    EXPECT_EQ(read.m_bInterlace, TRUE);
    EXPECT_EQ(read.m_bOptimized, TRUE);
    EXPECT_EQ(read.m_crTransparent, RGB(4, 5, 6));
    EXPECT_EQ(read.m_bProgressive, TRUE);
    EXPECT_EQ(read.m_strNamingMask, "%f (%n)");
    EXPECT_EQ(read.m_strPaletteFile, "pal/web.pal");
    EXPECT_EQ(read.GetCustomPalette()->palNumEntries, 7);
    // Index mode with the colour count the object had (256): 8 bits, dithering kept.
    EXPECT_EQ(read.m_nTargetBits, 8);
    EXPECT_TRUE(read.m_bDithering);
}

TEST_F(ScriptFile, EmptyStringsLeaveTheCurrentOnes)
{
    COptimizeDlg written(nullptr);
    ASSERT_TRUE(written.WriteScript(path.string()));
    COptimizeDlg read(nullptr);
    read.m_strNamingMask = "keep";
    ASSERT_TRUE(read.ReadScript(path.string()));
    EXPECT_EQ(read.m_strNamingMask, "keep");
}

TEST_F(ScriptFile, DamagedFilesKeepWhatWasReadAndSaySo)
{
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The explicit length is needed because a plain literal would end at its first zero byte.
    const std::string dword0("\0\0\0\0", 4);
    // Three zero lengths stand for no palette and two empty strings; then come 2, 33 and a single
    // byte where 4 are due. The second case announces 0x0409 = 1033 palette bytes, one too many.
    // The third claims 0x7FFFFFFF characters but holds two.
    const Case cases[] = {
        {"ends inside the integers", dword0 + dword0 + dword0 + std::string("\2\0\0\0", 4) +
                                         std::string("\x21\0\0\0", 4) + "\1"},
        {"palette of another size", std::string("\x09\x04\0\0", 4) + std::string(1033, 'x')},
        {"string longer than the file", dword0 + std::string("\xff\xff\xff\x7f", 4) + "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(path, std::ios::binary) << c.bytes;
        COptimizeDlg read(nullptr);
        EXPECT_FALSE(read.ReadScript(path.string()));
        EXPECT_EQ(PromptText(), "Error during reading");
        EXPECT_EQ(read.GetCustomPalette(), nullptr);
    }
    COptimizeDlg partial(nullptr);
    // The loop left the last case in the file, so the first is written again. The temporary stream
    // closes at the end of the statement, before ReadScript opens the file.
    std::ofstream(path, std::ios::binary) << cases[0].bytes;
    partial.ReadScript(path.string());
    EXPECT_EQ(partial.m_nAddColors, 2);
    EXPECT_EQ(partial.m_nQuality, 33);
}

// Reading and writing report different texts, and the prompter keeps both, so PromptText has to be
// checked right after each call.
TEST_F(ScriptFile, MissingFileIsReported)
{
    COptimizeDlg read(nullptr);
    EXPECT_FALSE(read.ReadScript((path.string() + ".missing")));
    EXPECT_EQ(PromptText(), "Unable to open file for reading");
    EXPECT_FALSE(read.WriteScript("/nonexistent-folder/x.opt"));
    EXPECT_EQ(PromptText(), "Unable to open file for writing");
}

} // namespace

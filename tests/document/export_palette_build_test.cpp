// The program palette an export takes from the save settings.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "document/ImageDoc.h"
#include "document/OptimizeDlg.h"
#include "image/DibImage.h"
#include "image/display_palette.h"
#include "platform/warning_beep.h"
#include "tests/document/document_file_test_base.h"

namespace {

namespace fs = std::filesystem;

// Counts the beeps of refused palette builds, next to the message boxes that the base fixture
// records.
class ExportPaletteBuild : public DocumentFileTest {
protected:
    void SetUp() override
    {
        DocumentFileTest::SetUp();
        SetBeepHandler([this] { ++beeps; });
    }
    void TearDown() override
    {
        // The handler captures this fixture, so it is taken out before the object it counts into
        // can go away.
        SetBeepHandler(nullptr);
        DocumentFileTest::TearDown();
    }
    int beeps = 0;
};

TEST_F(ExportPaletteBuild, EachPaletteTypeFillsTheProgramPalette)
{
    CImageDoc doc;
    auto* opaque = new CDibImage;
    ASSERT_TRUE(opaque->CreateDIB(8, 8, 24));
    doc.InitFromImage(opaque, "Background");
    COptimizeDlg& settings = *doc.GetOptimizeDlg();
    // The pointer is taken once and read after each build, so a build has to fill this block in
    // place.
    LOGPALETTE* program = custom_palette();
    ASSERT_NE(program, nullptr);

    settings.m_nColorCount = 256;
    ASSERT_TRUE(settings.BuildExportPalette(0));
    EXPECT_EQ(program->palNumEntries, 256);
    settings.m_nColorCount = 16;
    ASSERT_TRUE(settings.BuildExportPalette(1));
    EXPECT_EQ(program->palNumEntries, 16);

    // The image-made palettes come from the image, not from here.
    EXPECT_FALSE(settings.BuildExportPalette(2));
    EXPECT_FALSE(settings.BuildExportPalette(3));
    EXPECT_FALSE(settings.BuildExportPalette(4)) << "no custom palette";
    // Two builds succeeded and three were refused, so three beeps means one for each refusal and
    // none for a success.
    EXPECT_EQ(beeps, 3);

    // A palette file of three colours gives three entries even when more are asked for.
    const fs::path file = folder / "warm.pal";
    // The length is given because the colours contain zero bytes, at which a plain literal would
    // end. The temporary stream closes at the end of the statement, so the file is complete before
    // it is read.
    std::ofstream(file, std::ios::binary) << std::string("\xff\x00\x00\x00\xff\x00\x00\x00\xff", 9);
    settings.m_strPaletteFile = file.string();
    settings.m_nColorCount = 256;
    ASSERT_TRUE(settings.BuildExportPalette(5));
    EXPECT_EQ(program->palNumEntries, 3);
    EXPECT_EQ(program->palPalEntry[2].peBlue, 255);

    // A transparent image keeps an entry for its matte.
    doc.GetCompositeImage()->CreateAlpha(0);
    settings.m_crTransparent = RGB(1, 2, 3);
    settings.m_nColorCount = 16;
    ASSERT_TRUE(settings.BuildExportPalette(1));
    // The matte counts within the 16 entries asked for: it takes the last one, index 15, whose
    // blue is the 3 of RGB(1, 2, 3).
    EXPECT_EQ(program->palNumEntries, 16);
    EXPECT_EQ(program->palPalEntry[15].peBlue, 3);

    settings.m_strPaletteFile.clear();
    EXPECT_FALSE(settings.BuildExportPalette(5));
    // One prompt in all: the earlier refusals beeped without opening a message box.
    ASSERT_EQ(prompts->prompts.size(), 1u);
    EXPECT_EQ(prompts->prompts[0].text, "Failed to create palette");
}

} // namespace

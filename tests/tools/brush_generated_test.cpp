/*
 * Checks brushes whose mask is calculated from radius, hardness, angle and aspect ratio, and the
 * text files they are stored in. The setters limit their values and rebuild the mask on a real
 * change, unless the brush is frozen. File tests write text by hand or save a brush, then load it
 * and compare mask, values or bytes. Functions that create or load a brush hand it to the caller,
 * who holds it in a unique_ptr here; a failed load returns null.
 */
#include "tools/brush_generated.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Row = std::vector<int>;

// Relies on rows packed without padding and on an odd height: 11 / 2 = 5 is the middle of rows 0
// to 10.
Row centre_row(const CGBrushGenerated& brush)
{
    const TempBuffer* mask = brush.GetBrush()->GetMask();
    const BYTE* row = mask->data + (mask->height / 2) * mask->width;
    return Row(row, row + mask->width);
}

// A folder of the test's own for brush files.
class BrushFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the real name over the X characters, so it needs a string that can be
        // changed, and `tmpl` holds the finished path afterwards.
        std::string tmpl = (std::filesystem::temp_directory_path() / "brush-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        m_folder = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = (m_folder / name).string();
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before a test loads it. Binary mode keeps line ends as given, which the carriage return
        // case depends on.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path m_folder;
};

// The lines are magic, version, name, spacing, radius, hardness, aspect ratio and angle. The
// loader reads the numbers in this same order.
const char kDefaultFile[] = "ZJ-VER\n5.0\nUntitled\n20.000000\n5.000000\n0.000000\n"
                            "1.000000\n0.000000\n";

} // namespace

TEST(GeneratedBrush, RadiusFiveCentreRowsForSoftAndHardBrushes)
{
    std::unique_ptr<CGBrushGenerated> soft(brush_generated_new(5, 0, 0, 1));
    const TempBuffer* mask = soft->GetBrush()->GetMask();
    ASSERT_NE(mask, nullptr);
    // A radius of 5 on both sides of a centre pixel gives 2 x 5 + 1 = 11.
    EXPECT_EQ(mask->width, 11);
    EXPECT_EQ(mask->height, 11);
    EXPECT_EQ(centre_row(*soft), (Row{1, 22, 83, 172, 233, 253, 233, 172, 83, 22, 1}));
    // Entries 0, 10, 110 and 120 are the four corners of the 11 x 11 mask, which lie outside the
    // circle.
    EXPECT_EQ(mask->data[0], 0);
    EXPECT_EQ(mask->data[10], 0);
    EXPECT_EQ(mask->data[110], 0);
    EXPECT_EQ(mask->data[120], 0);
    EXPECT_EQ(soft->GetBrush()->GetName(), "Untitled");
    EXPECT_EQ(soft->GetBrush()->GetSpacing(), 20);
    EXPECT_DOUBLE_EQ(soft->GetBrush()->GetXAxis().x, 5.0);
    EXPECT_DOUBLE_EQ(soft->GetBrush()->GetYAxis().y, 5.0);

    std::unique_ptr<CGBrushGenerated> hard(brush_generated_new(5, 1, 0, 1));
    // A hard brush is full right up to the rim, where the outermost pixels are partly covered and
    // get 102.
    EXPECT_EQ(centre_row(*hard), (Row{102, 255, 255, 255, 255, 255, 255, 255, 255, 255, 102}));
}

TEST(GeneratedBrush, MaskIsSymmetricUnderAHalfTurnAndFollowsAspectAndAngle)
{
    std::unique_ptr<CGBrushGenerated> brush(brush_generated_new(7, 0.3f, 35, 1.7f));
    const TempBuffer* mask = brush->GetBrush()->GetMask();
    const int n = mask->width * mask->height;
    // A half turn sends pixel i to n - 1 - i, so the mask must read the same from both ends.
    for (int i = 0; i < n; ++i)
        ASSERT_EQ(mask->data[i], mask->data[n - 1 - i]) << i;

    struct Case {
        float angle;
        int width, height;
    };
    // Aspect ratio 2 halves the short radius to 2.5, which takes 3 pixels on each side: 2 x 3 + 1
    // = 7. Turning by 90 degrees swaps width and height.
    for (const Case& c : {Case{0, 11, 7}, Case{90, 7, 11}}) {
        SCOPED_TRACE(c.angle);
        std::unique_ptr<CGBrushGenerated> ellipse(brush_generated_new(5, 0, c.angle, 2));
        EXPECT_EQ(ellipse->GetBrush()->GetMask()->width, c.width);
        EXPECT_EQ(ellipse->GetBrush()->GetMask()->height, c.height);
    }
}

TEST(GeneratedBrush, SettersKeepTheirRanges)
{
    CGBrushGenerated brush;
    struct Case {
        float (CGBrushGenerated::*set)(float);
        float value, held;
    };
    // Setters return the value they keep. Angles lose their sign and whole half turns, so 200
    // becomes 20, but 180 itself stays. The other values are clamped: radius to 0 to 32767,
    // hardness to 0 to 1, aspect ratio to 1 to 1000.
    const Case cases[] = {
        {&CGBrushGenerated::SetAngle, -30, 30},
        {&CGBrushGenerated::SetAngle, 200, 20},
        {&CGBrushGenerated::SetAngle, 180, 180},
        {&CGBrushGenerated::SetRadius, -2, 0},
        {&CGBrushGenerated::SetRadius, 40000, 32767},
        {&CGBrushGenerated::SetHardness, 1.5f, 1},
        {&CGBrushGenerated::SetHardness, -1, 0},
        {&CGBrushGenerated::SetAspectRatio, 0.5f, 1},
        {&CGBrushGenerated::SetAspectRatio, 5000, 1000},
    };
    brush.Freeze(); // no masks: a radius of 32767 is only stored
    for (const Case& c : cases)
        EXPECT_EQ((brush.*c.set)(c.value), c.held) << c.value;
}

TEST(GeneratedBrush, OnlyChangesRegenerateAndAFrozenBrushWaitsForItsThaw)
{
    std::unique_ptr<CGBrushGenerated> brush(brush_generated_new(5, 0, 0, 1));
    TempBuffer* mask = brush->GetBrush()->GetMask();
    mask->data[0] = 77; // a mark that a regeneration would wipe
    // Sets all four values to what they already are. The mark survives only if none of these calls
    // rebuilds the mask.
    brush->SetRadius(5);
    brush->SetHardness(0);
    brush->SetAngle(0);
    brush->SetAspectRatio(1);
    EXPECT_EQ(brush->GetBrush()->GetMask()->data[0], 77);

    // Freezes are counted: after two of them the first thaw must still leave the old mask, and the
    // second builds the new one with both changes at once.
    brush->Freeze();
    brush->Freeze();
    brush->SetRadius(6);
    brush->SetAspectRatio(2);
    brush->Thaw();
    EXPECT_EQ(brush->GetBrush()->GetMask()->data[0], 77);
    brush->Thaw();
    // Radius 6 gives 2 x 6 + 1 = 13 columns. Halved by the aspect ratio it is 3, which gives 7
    // rows.
    EXPECT_EQ(brush->GetBrush()->GetMask()->width, 13);
    EXPECT_EQ(brush->GetBrush()->GetMask()->height, 7);
    brush->Thaw(); // one thaw too many changes nothing
}

TEST_F(BrushFiles, SavesTheDefaultBrushByteForByteAndReadsItBack)
{
    std::unique_ptr<CGBrushGenerated> brush(brush_generated_new(5, 0, 0, 1));
    const std::string path = (m_folder / "default.br").string();
    EXPECT_FALSE(brush->Save()); // no file name yet
    ASSERT_TRUE(brush->SaveToFile(path.c_str()));
    EXPECT_EQ(Read(path), kDefaultFile);

    std::unique_ptr<CGBrushGenerated> read(brush_generated_load(path.c_str()));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->IsFromFile(), 1);
    EXPECT_EQ(read->GetBrush()->GetName(), "Untitled");
    EXPECT_EQ(read->GetBrush()->GetFileName(), path);
    EXPECT_EQ(centre_row(*read), centre_row(*brush));
    // Loading stored the path in the brush, so Save works here without one, unlike on the new
    // brush above.
    EXPECT_TRUE(read->Save());
    EXPECT_EQ(Read(path), kDefaultFile);

    // Saving does not create folders; a path into one that does not exist fails.
    EXPECT_FALSE(brush->SaveToFile((m_folder / "missing" / "x.br").c_str()));
}

TEST_F(BrushFiles, ReadsVersionFiveAndLaterOnly)
{
    struct Case {
        const char* name;
        std::string text;
        bool reads;
    };
    const std::string numbers = "20\n5\n0\n1\n0\n";
    // Version 5.0 is the lowest that loads, and later ones are accepted. The five numbers may be
    // separated by spaces or line ends, but all must be present and real numbers: four of them or
    // a "nan" make the load fail.
    const Case cases[] = {
        {"version 4.9", "ZJ-VER\n4.9\nold\n" + numbers, false},
        {"version 5.0", "ZJ-VER\n5.0\nnew\n" + numbers, true},
        {"version 6", "ZJ-VER\n6\nnewer\n" + numbers, true},
        {"carriage returns", "ZJ-VER\r\n5.0\r\nnew\r\n20\r\n5\r\n0\r\n1\r\n0\r\n", true},
        {"numbers on one line", "ZJ-VER\n5.0\nnew\n20 5 0 1 0", true},
        {"wrong magic", "ZJ-VEX\n5.0\nnew\n" + numbers, false},
        {"no version", "ZJ-VER\nfive\nnew\n" + numbers, false},
        {"four numbers", "ZJ-VER\n5.0\nnew\n20\n5\n0\n1\n", false},
        {"no numbers", "ZJ-VER\n5.0\nnew\n", false},
        {"a number that is not one", "ZJ-VER\n5.0\nnew\n20\nnan\n0\n1\n0\n", false},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write("case.br", c.text);
        std::unique_ptr<CGBrushGenerated> brush(brush_generated_load(path.c_str()));
        EXPECT_EQ(brush != nullptr, c.reads);
        if (brush) {
            // Radius 5 gives width 11, which shows that the numbers landed in the right fields and
            // were not just accepted.
            EXPECT_EQ(brush->GetBrush()->GetMask()->width, 11);
        }
    }
    EXPECT_EQ(brush_generated_load((m_folder / "none.br").c_str()), nullptr);
}

TEST_F(BrushFiles, KeepsFileValuesSane)
{
    // Spacing 0 is raised to 1, the radius is cut to the limit for files and the angle loses its
    // sign. The radius limit matters because loading builds a mask whose size grows with the
    // square of the radius.
    const std::string path = Write("wild.br", "ZJ-VER\n5.0\nwild\n0\n100000000\n0.5\n3\n-30\n");
    std::unique_ptr<CGBrushGenerated> brush(brush_generated_load(path.c_str()));
    ASSERT_TRUE(brush);
    EXPECT_EQ(brush->GetBrush()->GetSpacing(), 1);
    EXPECT_EQ(brush->GetRadius(), kMaxFileBrushRadius);
    EXPECT_EQ(brush->GetHardness(), 0.5f);
    EXPECT_EQ(brush->GetAspectRatio(), 3.0f);
    EXPECT_EQ(brush->GetAngle(), 30.0f);
    EXPECT_NE(brush->GetBrush()->GetMask(), nullptr);
}

TEST_F(BrushFiles, LongNamesAreSavedCutTo255Characters)
{
    std::unique_ptr<CGBrushGenerated> brush(brush_generated_new(5, 0, 0, 1));
    brush->GetBrush()->SetName(std::string(300, 'n').c_str());
    const std::string path = (m_folder / "long.br").string();
    ASSERT_TRUE(brush->SaveToFile(path.c_str()));
    std::unique_ptr<CGBrushGenerated> read(brush_generated_load(path.c_str()));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetBrush()->GetName(), std::string(255, 'n'));
    // The radius comes after the name in the file. Reading 5 back shows that the cut name still
    // ends its line and does not spill into the numbers.
    EXPECT_EQ(read->GetRadius(), 5.0f);
}

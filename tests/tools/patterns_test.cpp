/*
 * Checks the pattern list end to end: loading the built-in slots, putting picture files into
 * slots, reloading, resetting and filling a document. The tests share the global list and the
 * current index, and they follow a change through the slot's record, its profile key and the file
 * on disk. Picture files are made in a temporary home, and questions to the user are answered from
 * a list the test sets beforehand. A load has to come before any lookup, and the list is freed
 * again after the test.
 */
#include "tools/patterns.h"

#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "base/files/DataFolders.h"
#include "base/settings/profile.h"
#include "base/state/program_state.h"
#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "image/DibImage.h"
#include "image/ImageFormatRegistry.h"
#include "platform/message_box.h"
#include "tests/document/test_support.h"
#include "tests/document/test_support_layers.h"
#include "tests/settings_test_support.h"
#include "tests/temp_home.h"
#include "tools/pattern_pixels.h"

namespace {

// A fresh profile and home, the built-in list loaded, prompts recorded.
class Patterns : public FreshProfileTest {
protected:
    // The profile comes first because the list is loaded while it is in place. The prompter is set
    // before the load too, so a question asked during loading would already be recorded.
    void SetUp() override
    {
        FreshProfileTest::SetUp();
        ASSERT_TRUE(CreateProgramState());
        SetMessagePrompter(m_prompts);
        patterns_load_all();
    }
    // Undoes SetUp from the last step back. The resource lookup is put back as well, because a
    // test may have replaced it and the hook outlives the fixture.
    void TearDown() override
    {
        patterns_free_all();
        pattern_resource_lookup = FindPatternResource;
        SetMessagePrompter(nullptr);
        DestroyProgramState();
        FreshProfileTest::TearDown();
    }

    // A BMP of the size in the temporary home.
    std::string Picture(const std::string& name, int width, int height)
    {
        // A plain 24-bit picture in one colour is enough, since the tests look at size, name and
        // path and not at the content. A failed save is reported here, but the path is still
        // returned.
        CDibImage image;
        image.CreateDIB(width, height, 24);
        image.FillRGB(10, 200, 30);
        const std::string path = m_home / name;
        EXPECT_NE(image.SaveToFile(path.c_str(), kSaveFormatBmp), 0);
        return path;
    }

    // The profile entry that ties a slot to a custom file, for example "custom4" for slot 4. Slots
    // count from 0, and an empty string means no file is recorded for the slot.
    static std::string Key(int slot)
    {
        return GetProfileString("pattern", ("custom" + std::to_string(slot)).c_str());
    }

    TempHome m_home;
    std::shared_ptr<RecordingPrompter> m_prompts = std::make_shared<RecordingPrompter>();
};

// The 63 built-in patterns fill slots 0 to 62, and the names carry the pixel size in brackets. The
// sampled rows mix 24-bit and 8-bit patterns, so a loader that converted the bit depth would show
// up.
TEST_F(Patterns, FirstStartGivesTheBuiltInSlots)
{
    EXPECT_EQ(patterns_count, 63);
    EXPECT_EQ(current_pattern_index, 6);
    const struct {
        int slot;
        const char* name;
        int bits;
    } rows[] = {{0, "Sky (59, 62)", 24},       {6, "Tile 2 (96, 96)", 24},
                {17, "Paper (64, 64)", 24},    {34, "Stone 5 (128, 128)", 8},
                {36, "Stone 7 (100, 100)", 8}, {51, "White Marble (337, 215)", 24},
                {59, "Paper (128, 128)", 24},  {62, "Cube 2 (64, 64)", 24}};
    for (const auto& row : rows) {
        const PatternRecord* record = pattern_get(patterns_list, row.slot);
        ASSERT_NE(record, nullptr) << row.slot;
        EXPECT_EQ(record->name, row.name);
        // An empty path marks a built-in pattern; custom ones hold the path of their file.
        EXPECT_TRUE(record->path.empty());
        EXPECT_EQ(record->image->GetBitCount(), row.bits) << row.slot;
    }
    // Slot 63 is the first one past the end. Lookups outside the list give null or an empty name,
    // here on both sides of the range.
    EXPECT_EQ(pattern_get(patterns_list, 63), nullptr);
    EXPECT_EQ(pattern_get_name(patterns_list, -1), "");
    // Two built-in patterns are called "Paper", in slots 17 and 59. Only the size in the name
    // tells them apart, so the search has to compare the full text.
    EXPECT_EQ(pattern_find_by_name(patterns_list, "Paper (128, 128)"),
              pattern_get(patterns_list, 59));
    const std::string names = patterns_get_name_list(patterns_list);
    // A result of 0 from rfind with start 0 means the list begins with this text. Entries are each
    // closed by a semicolon, the last one too, which the 17-character tail check below confirms.
    EXPECT_EQ(names.rfind("Sky (59, 62);Ice (120, 120);", 0), 0u);
    EXPECT_EQ(names.substr(names.size() - 17), ";Cube 2 (64, 64);");
}

TEST(PatternResources, AreBmpFilesWithBothHeaderSizes)
{
    int shortHeaders = 0, longHeaders = 0;
    // Resource numbers start at 1 while slots start at 0, so Pattern1 belongs to slot 0 and
    // Pattern63 to slot 62.
    for (int number = 1; number <= 63; ++number) {
        const std::string name = "Pattern" + std::to_string(number);
        const PatternResource r = FindPatternResource(name.c_str());
        // 54 bytes are the 14-byte file header plus the 40-byte info header, so a larger resource
        // has something after them. The check also keeps the byte reads below in bounds.
        ASSERT_GT(r.size, 54u);
        EXPECT_EQ(r.bytes[0], 'B');
        EXPECT_EQ(r.bytes[1], 'M');
        // The info header starts at offset 14 with its own size, low byte first. 40 is the classic
        // header and 108 the version 4 one. The two totals, 35 and 28, add up to 63, so no
        // resource has another header size.
        const int header = r.bytes[14] | r.bytes[15] << 8;
        shortHeaders += header == 40;
        longHeaders += header == 108;
    }
    EXPECT_EQ(shortHeaders, 35);
    EXPECT_EQ(longHeaders, 28);
    EXPECT_EQ(FindPatternResource("Pattern64").bytes, nullptr);
    // The number must be the whole rest of the name: a trailing letter must not be read as
    // Pattern1. A resource type that does not match finds nothing either.
    EXPECT_EQ(FindPatternResource("Pattern1x").bytes, nullptr);
    EXPECT_EQ(FindPatternResource("Pattern1", 301).bytes, nullptr);
    EXPECT_EQ(pattern_load_resource(0), nullptr);
}

TEST_F(Patterns, LargePictureIsCutAfterAskingAndSavedAsPng)
{
    const std::string chosen = Picture("wide.bmp", 300, 150);
    const PatternRecord* before = pattern_get(patterns_list, 4);

    // Refusing the cut must leave no trace: the slot keeps the very same record and no profile key
    // is written.
    m_prompts->answers = {IDNO};
    EXPECT_EQ(pattern_load_file(chosen.c_str(), 4), nullptr);
    ASSERT_EQ(m_prompts->prompts.size(), 1u);
    EXPECT_EQ(pattern_get(patterns_list, 4), before);
    EXPECT_EQ(Key(4), "");

    m_prompts->answers = {IDYES};
    CDibImage* image = pattern_load_file(chosen.c_str(), 4);
    ASSERT_NE(image, nullptr);
    // The recorder keeps the earlier question, so 2 means one new prompt for this call.
    EXPECT_EQ(m_prompts->prompts.size(), 2u);
    const std::string png = GetPatternsFolder() + "/wide.png";
    const PatternRecord* record = pattern_get(patterns_list, 4);
    // The returned pointer is the record's own image, so the caller must not delete it.
    EXPECT_EQ(record->image, image);
    // Only the side over the limit of 200 is cut: 300 x 150 becomes 200 x 150. The cut picture is
    // a new file in the patterns folder, and the key names that copy instead of the chosen file.
    EXPECT_EQ(record->name, "wide (200, 150)");
    EXPECT_EQ(record->path, png);
    EXPECT_EQ(Key(4), png);
    EXPECT_EQ(patterns_count, 63);
    CDibImage saved;
    ASSERT_EQ(saved.LoadFile(png.c_str(), FILETYPE_PNG), 1);
    EXPECT_EQ(saved.GetWidth(), 200);
    EXPECT_EQ(saved.GetHeight(), 150);

    // The same picture for another slot does not take the first slot's copy away.
    m_prompts->answers = {IDYES};
    // The name wide.png is taken by slot 4, so the second copy gets "#1" before its extension.
    // Overwriting the first file would change slot 4 at the next load.
    ASSERT_NE(pattern_load_file(chosen.c_str(), 9), nullptr);
    EXPECT_EQ(Key(9), GetPatternsFolder() + "/wide#1.png");
    EXPECT_TRUE(std::filesystem::exists(png));
}

TEST_F(Patterns, PictureWithinTheLimitKeepsItsPath)
{
    // 200 x 200 sits exactly on the limit, which still counts as within it: no question, no copy,
    // and the key names the chosen file itself.
    const std::string chosen = Picture("square.bmp", 200, 200);
    ASSERT_NE(pattern_load_file(chosen.c_str(), 62), nullptr);
    EXPECT_TRUE(m_prompts->prompts.empty());
    EXPECT_EQ(Key(62), chosen);
    EXPECT_EQ(pattern_get_name(patterns_list, 62), "square (200, 200)");
    EXPECT_EQ(patterns_count, 63);

    // Past the list, unreadable, or too large for an appended pattern: nothing changes.
    EXPECT_EQ(pattern_load_file(chosen.c_str(), 63), nullptr);
    EXPECT_EQ(pattern_load_file((m_home / "missing.bmp").c_str(), 3), nullptr);
    // Slot -1 asks for an appended pattern. Here 201 pixels, one over the limit, is refused
    // without the question that a replacement in slot 4 gets.
    EXPECT_EQ(pattern_load_file(Picture("big.bmp", 201, 10).c_str(), -1), nullptr);
    EXPECT_TRUE(m_prompts->prompts.empty());
    EXPECT_EQ(patterns_count, 63);
}

TEST_F(Patterns, ReloadTakesCustomFilesAndFallsBackForDeletedOnes)
{
    const std::string kept = Picture("kept.bmp", 20, 30);
    const std::string gone = Picture("gone.bmp", 20, 30);
    ASSERT_NE(pattern_load_file(kept.c_str(), 1), nullptr);
    ASSERT_NE(pattern_load_file(gone.c_str(), 2), nullptr);
    // The file goes away after its slot was set, so the key still names it when the list is loaded
    // again.
    std::filesystem::remove(gone);
    patterns_load_all();
    EXPECT_EQ(patterns_count, 63);
    EXPECT_EQ(pattern_get_name(patterns_list, 1), "kept (20, 30)");
    // Slot 2 falls back to its built-in pattern, but the key stays. Loading does not clean up the
    // profile; only the reset below clears these keys.
    EXPECT_EQ(pattern_get_name(patterns_list, 2), "Rain (108, 108)");
    EXPECT_EQ(Key(2), gone);

    // A value other than the default of 6, so that the reset has something to change both in
    // memory and in the profile.
    current_pattern_index = 12;
    patterns_reset_all();
    EXPECT_EQ(current_pattern_index, 6);
    EXPECT_EQ(GetProfileInt("pattern", "index", -1), 6);
    EXPECT_EQ(Key(1), "");
    EXPECT_EQ(Key(2), "");
    patterns_load_all();
    EXPECT_EQ(pattern_get_name(patterns_list, 1), "Ice (120, 120)");
}

TEST_F(Patterns, MissingResourceKeepsItsSlotEmpty)
{
    // Stands in for the real lookup and hides just Pattern3, answering with null bytes as the
    // lookup does for an unknown name. The other names still reach the real resources.
    pattern_resource_lookup = [](const char* name, unsigned type) {
        return std::string(name) == "Pattern3" ? PatternResource{nullptr, 0}
                                               : FindPatternResource(name, type);
    };
    patterns_load_all();
    EXPECT_EQ(patterns_count, 63);
    // Pattern3 is slot 2. The record stays in the list without an image, so slot 3 is still
    // "Leaves" and saved slot numbers keep their meaning. The name has no size because there is no
    // image to measure.
    const PatternRecord* empty = pattern_get(patterns_list, 2);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->image, nullptr);
    EXPECT_EQ(empty->name, "Rain");
    EXPECT_EQ(pattern_get_name(patterns_list, 3), "Leaves (50, 50)");
    current_pattern_index = 2;
    // Code that uses the current pattern must therefore cope with null, even when the index lies
    // within the list.
    EXPECT_EQ(current_pattern_image(), nullptr);
}

// The document's fills take the current pattern: a selection fill tiles it from the
// selection's top-left corner, a whole-image fill from the image's. A palette pattern tiles
// its colours on a colour image.
TEST_F(Patterns, DocumentFillsTileTheCurrentPattern)
{
    // The index is global, so it is put back after the loop.
    const int saved = current_pattern_index;
    for (const int slot : {58, 34}) { // "Warning", 20 x 20, 24 bits; "Stone 5", 8 bits
        SCOPED_TRACE(slot);
        current_pattern_index = slot;
        const CDibImage* pattern = current_pattern_image();
        ASSERT_NE(pattern, nullptr);
        const int pw = pattern->GetWidth(), ph = pattern->GetHeight();
        const std::vector<BYTE> bgr = pattern_bgr_pixels(pattern); // as the bucket fill tiles
        ScopedUndoLevel level{40, TRUE};
        CImageDoc doc;
        doc.SetCanvasSize(60, 30);
        doc.SetSelection(CChannel::NewSelection(60, 30, &doc));
        CSprite* layer = doc.AddLayer(NewImageLayer("Layer", 60, 30, 0x20), -1, FALSE, FALSE);
        CDibImage* image = layer->GetImage();
        // The selection covers columns 7 to 36 and rows 3 to 22. Its corner is off the image's
        // corner, so tiling from the wrong origin would give other pixels.
        doc.GetSelection()->CombineRect(CHANNEL_OP_ADD, 7, 3, 30, 20);
        ASSERT_TRUE(doc.FillSelection(image, FILL_PATTERN, TRUE, nullptr));
        EXPECT_EQ(doc.GetUndoName(), "Fill");
        std::unique_ptr<CDibImage> whole(NewGreyImage(30, 25, 0x20));
        ASSERT_TRUE(doc.FillImage(whole.get(), FILL_PATTERN));

        // With the 20 x 20 pattern, (26, 17) is pattern pixel (19, 14), and (27, 3) has wrapped to
        // (0, 0). In the whole image (25, 21) wraps to (5, 1). The 128 x 128 pattern is larger
        // than both areas and never wraps.
        const struct {
            const CDibImage* image;
            int x, y, originX, originY;
        } cases[] = {{image, 7, 3, 7, 3},        {image, 26, 17, 7, 3},
                     {image, 27, 3, 7, 3},       {image, 36, 22, 7, 3},
                     {whole.get(), 0, 0, 0, 0},  {whole.get(), 25, 21, 0, 0},
                     {whole.get(), 19, 19, 0, 0}};
        for (const auto& c : cases) {
            COLORREF got = 0;
            c.image->GetPixelRGB(c.x, c.y, &got);
            // The pattern bytes are packed rows of blue, green, red, with no padding between rows.
            // RGB takes red first, so the indexes run backwards.
            const BYTE* want = &bgr[(((c.y - c.originY) % ph) * pw + (c.x - c.originX) % pw) * 3];
            EXPECT_EQ(got, RGB(want[2], want[1], want[0])) << c.x << ", " << c.y;
        }
        // One pixel left of the selection and one right of it: the grey of the layer must survive.
        EXPECT_EQ(image->GetPixelValue(6, 3), static_cast<LONG>(RGB(0x20, 0x20, 0x20)));
        EXPECT_EQ(image->GetPixelValue(37, 22), static_cast<LONG>(RGB(0x20, 0x20, 0x20)));
    }
    current_pattern_index = saved;
}

} // namespace

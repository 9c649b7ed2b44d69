/*
 * Builds brush resources byte by byte to check how CGBrush parses them, then checks the built-in
 * brush table and the choice of the current brush. The helpers write big-endian words, a name and
 * numbered mask bytes, so each case can state exactly where its resource is cut or altered. The
 * table tests share global state: brushes_load_builtin fills the table before GetBuiltinBrush is
 * asked for an entry, and brushes_free_builtin followed by brush_masks_exit ends each of them. The
 * last test also sets the globals that put a generated brush ahead of the picked one, and resets
 * them before it ends.
 */
#include "tools/brush_record.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pixel/brush_mask.h"
#include "tools/brush_generated.h"
#include "tools/brush_table.h"

namespace {

using Bytes = std::vector<BYTE>;

void put_word(Bytes& out, std::uint32_t value)
{
    // Highest byte first, so 0x47494D50 is stored as 47 49 4D 50. The shift has to be signed: the
    // loop ends when it goes from 0 to -8.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<BYTE>(value >> shift));
}

// A brush resource: the seven header words (the last two only when `words` says so), the
// name bytes, then `maskBytes` mask bytes counting up from 1.
Bytes resource(std::vector<std::uint32_t> words, const std::string& name, std::size_t maskBytes)
{
    Bytes out;
    for (std::uint32_t word : words)
        put_word(out, word);
    out.insert(out.end(), name.begin(), name.end());
    // Counting from 1 makes the first mask byte recognisable: a loader that misjudges the header
    // size by even one byte would not find 1 at data[0].
    for (std::size_t i = 0; i < maskBytes; ++i)
        out.push_back(static_cast<BYTE>(i + 1));
    return out;
}

// Sixth header word of a version 2 resource. The same header with 0 in this place is refused
// below.
constexpr std::uint32_t kMagic = 0x47494D50;

} // namespace

TEST(BrushResource, ReadsBothVersionsAndRefusesDamagedOnes)
{
    // The explicit length of 12 keeps the trailing NUL, which a string built from the pointer
    // alone would drop. The header size of 32 depends on it: 20 fixed bytes plus 12 for the name.
    const std::string eleven("Eleven char"
                             "\0",
                             12);
    // Expected state after the load attempt. A refused resource leaves the brush as constructed:
    // empty name, spacing 20 and no mask, hence the 0 sizes in those rows.
    struct Case {
        const char* name;
        Bytes bytes;
        BOOL loads;
        const char* brushName;
        int spacing;
        int width, height;
    };
    // The words are header size, version, width, height, bytes per pixel, magic and spacing. The
    // name fills what the header size leaves after the fixed part: 31 - 28 = 3 bytes for "ab" and
    // its NUL, and 28 - 28 = 0 for the brush that becomes "Unnamed". A 4 x 4 mask needs 16 bytes,
    // so 15 are refused. 0x10000 x 0x10000 is 2^32, which is 0 in 32 bits, so a check on the
    // wrapped product would accept the single mask byte.
    const Case cases[] = {
        // Version 1: no magic or spacing; the 11-character name and NUL fill bytes 20-31.
        {"version 1, header 32", resource({32, 1, 2, 3, 1}, eleven, 6), TRUE, "Eleven char", 25, 2,
         3},
        {"version 2 without name", resource({28, 2, 3, 2, 1, kMagic, 40}, "", 6), TRUE, "Unnamed",
         40, 3, 2},
        {"version 2 with name", resource({31, 2, 1, 1, 1, kMagic, 10}, std::string("ab\0", 3), 1),
         TRUE, "ab", 10, 1, 1},
        {"version 3 with magic", resource({28, 3, 1, 1, 1, kMagic, 10}, "", 1), FALSE, "", 20, 0,
         0},
        {"version 2 without magic", resource({28, 2, 1, 1, 1, 0, 10}, "", 1), FALSE, "", 20, 0, 0},
        {"header shorter than its words", Bytes(27, 0), FALSE, "", 20, 0, 0},
        // A header size under the fixed part would give the name a negative length.
        {"negative name length", resource({24, 2, 1, 1, 1, kMagic, 10}, "", 8), FALSE, "", 20, 0,
         0},
        {"version 1 header under 20", resource({16, 1, 1, 1, 1, 0, 0}, "", 4), FALSE, "", 20, 0, 0},
        {"mask past the end", resource({28, 2, 4, 4, 1, kMagic, 10}, "", 15), FALSE, "", 20, 0, 0},
        {"width times height wraps", resource({28, 2, 0x10000, 0x10000, 1, kMagic, 10}, "", 1),
         FALSE, "", 20, 0, 0},
        {"zero width", resource({28, 2, 0, 4, 1, kMagic, 10}, "", 4), FALSE, "", 20, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new brush for each case, so a refused load is compared with the constructor's values
        // and not with what the previous case left.
        CGBrush brush;
        EXPECT_EQ(brush.LoadFromMemory(c.bytes.data(), c.bytes.size()), c.loads);
        EXPECT_EQ(brush.GetName(), c.brushName);
        EXPECT_EQ(brush.GetSpacing(), c.spacing);
        if (!c.loads) {
            EXPECT_EQ(brush.GetMask(), nullptr);
            continue;
        }
        ASSERT_NE(brush.GetMask(), nullptr);
        EXPECT_EQ(brush.GetMask()->width, c.width);
        EXPECT_EQ(brush.GetMask()->height, c.height);
        EXPECT_EQ(brush.GetMask()->data[0], 1); // the first byte after the header
        // The axes are half the mask size and keep the fraction: a width of 3 gives 1.5, which
        // integer division would cut to 1.
        EXPECT_EQ(brush.GetXAxis().x, c.width / 2.0);
        EXPECT_EQ(brush.GetYAxis().y, c.height / 2.0);
    }
}

TEST(BuiltinBrushes, AllThirtyLoadWithTheirNamesSizesAndSpacings)
{
    struct Row {
        int size;
        int spacing;
        const char* name;
    };
    // The position of a row is the index of its brush, so the order matters. Names are not unique:
    // the four calligraphic brushes differ only in size.
    const Row rows[kBuiltinBrushCount] = {
        {1, 25, "Circle (01)"},         {3, 20, "Circle (03)"},
        {3, 25, "Circle Fuzzy (03)"},   {5, 20, "Circle (05)"},
        {5, 25, "Circle Fuzzy (05)"},   {7, 20, "Circle (07)"},
        {7, 25, "Circle Fuzzy (07)"},   {9, 20, "Circle (09)"},
        {9, 25, "Circle Fuzzy (09)"},   {11, 20, "Circle (11)"},
        {11, 25, "Circle Fuzzy (11)"},  {13, 20, "Circle (13)"},
        {13, 25, "Circle Fuzzy (13)"},  {15, 20, "Circle (15)"},
        {15, 25, "Circle Fuzzy (15)"},  {17, 20, "Circle (17)"},
        {17, 25, "Circle Fuzzy (17)"},  {19, 20, "Circle (19)"},
        {19, 25, "Circle Fuzzy (19)"},  {1, 50, "pixel (1x1 square)"},
        {5, 50, "square (5x5)"},        {5, 150, "square (5x5) blur"},
        {10, 40, "square (10x10)"},     {10, 60, "square (10x10) blur"},
        {20, 50, "square (20x20)"},     {20, 50, "square (20x20) blur"},
        {5, 10, "Calligraphic Brush"},  {10, 10, "Calligraphic Brush"},
        {15, 10, "Calligraphic Brush"}, {20, 10, "Calligraphic Brush"},
    };
    brushes_load_builtin();
    for (std::size_t i = 0; i < kBuiltinBrushCount; ++i) {
        SCOPED_TRACE(i);
        const CGBrush* brush = GetBuiltinBrush(static_cast<int>(i));
        // ASSERT leaves the test at a null brush, where EXPECT would go on and dereference it.
        ASSERT_NE(brush, nullptr);
        EXPECT_EQ(brush->GetName(), rows[i].name);
        EXPECT_EQ(brush->GetSpacing(), rows[i].spacing);
        const TempBuffer* mask = brush->GetMask();
        ASSERT_NE(mask, nullptr);
        EXPECT_EQ(mask->width, rows[i].size);
        EXPECT_EQ(mask->height, rows[i].size);
        // Every brush paints at its centre.
        EXPECT_GT(mask->data[(mask->height / 2) * mask->width + mask->width / 2], 0);
    }
    // Valid indexes run from 0 to 29; the neighbours on both sides give null instead of an entry.
    // After the table is freed even index 0 does.
    EXPECT_EQ(GetBuiltinBrush(30), nullptr);
    EXPECT_EQ(GetBuiltinBrush(-1), nullptr);
    brushes_free_builtin();
    EXPECT_EQ(GetBuiltinBrush(0), nullptr);
    brush_masks_exit();
}

TEST(BuiltinBrushes, ConfettiAndSmallGalaxyLoadByNameOutsideTheTable)
{
    CGBrush confetti;
    ASSERT_TRUE(confetti.LoadFromResource("confetti"));
    const TempBuffer* flakes = confetti.GetMask();
    ASSERT_NE(flakes, nullptr);
    EXPECT_EQ(flakes->width, 63);
    EXPECT_EQ(flakes->height, 63);
    // Flakes scattered over the mask, with gaps between them and shades of their own.
    int covered = 0;
    // One flag for each possible byte value. Repeated values set the same flag, so counting the
    // flags gives the number of distinct shades.
    std::vector<bool> shades(256);
    for (int i = 0; i < 63 * 63; ++i) {
        covered += flakes->data[i] > 0;
        shades[flakes->data[i]] = true;
    }
    // Between 198 and 1984 of the 3969 pixels may be covered. The shade count includes 0 from the
    // gaps, so more than 8 values means at least 8 shades of actual flakes.
    EXPECT_GT(covered, 63 * 63 / 20);
    EXPECT_LT(covered, 63 * 63 / 2);
    EXPECT_GT(std::count(shades.begin(), shades.end(), true), 8);

    CGBrush galaxy;
    ASSERT_TRUE(galaxy.LoadFromResource("galaxy_small"));
    const TempBuffer* stars = galaxy.GetMask();
    ASSERT_NE(stars, nullptr);
    EXPECT_EQ(stars->width, 37);
    EXPECT_EQ(stars->height, 36);
    // Brightest at the core, fading out to nothing at the corners.
    const BYTE core = stars->data[18 * 37 + 18];
    // Column 18 of row 18 is the middle of the 37 x 36 mask. The range ends one past the last of
    // its 1332 bytes, and other pixels may equal the core but not exceed it.
    EXPECT_EQ(core, *std::max_element(stars->data, stars->data + 37 * 36));
    EXPECT_EQ(stars->data[0], 0);
    EXPECT_EQ(stars->data[36 * 37 - 1], 0);
    // Column 34 is 16 pixels right of the core on the same row, where less than half the
    // brightness may remain.
    EXPECT_LT(stars->data[18 * 37 + 34], core / 2);

    // Neither is in the table of thirty.
    brushes_load_builtin();
    // A width of 63 is enough to recognise the confetti mask.
    for (int i = 0; i < kBuiltinBrushCount; ++i)
        EXPECT_NE(GetBuiltinBrush(i)->GetMask()->width, 63);
    brushes_free_builtin();
    brush_masks_exit();
}

TEST(BuiltinBrushes, PaintingUsesThePickedBrushOrTheGeneratedOne)
{
    brushes_load_builtin();
    // Index 5 is the "Circle (07)" row of the table. The checks below rely on this starting value,
    // so the test stops if it differs.
    ASSERT_EQ(current_brush_index, 5);
    EXPECT_EQ(GetCurrentBrush(), GetBuiltinBrush(5));
    EXPECT_EQ(GetCurrentBrush()->GetName(), "Circle (07)");

    CGBrushGenerated* generated = brush_generated_new(5, 0, 0, 1);
    current_generated_brush = generated;
    // The flag makes GetCurrentBrush return the generated brush even though the table is still
    // loaded and an index is still picked.
    generated_brush_active = 1;
    EXPECT_EQ(GetCurrentBrush(), generated->GetBrush());
    // Flag and pointer are cleared before the delete, so GetCurrentBrush cannot reach the
    // destroyed brush through the globals.
    generated_brush_active = 0;
    current_generated_brush = nullptr;
    delete generated;
    brushes_free_builtin();
    brush_masks_exit();
}

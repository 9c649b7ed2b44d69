// The catalogue of commands that run without a dialog: its trees for the browser and the
// batch, in order, with the item texts of the string table as they stand.

#include "dialogs/CommandCatalogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/command_executor.h"
#include "res/command_ids.h"

namespace {

struct ExpectedCategory {
    const char* name;
    std::vector<std::string> texts;
};

// Texts are compared exactly, so the blank at the end of "Oil Paint " and "Pinch " counts. The
// lists hold 4 + 4 + 18 + 5 + 2 + 3 + 7 + 17 + 6 + 3 + 8 = 77 texts, the number the tests below
// expect, so a command added here changes that number too.
const std::vector<ExpectedCategory> kFilterCategories = {
    {"Artistic", {"Charcoal", "Color Pencil on Paper", "Oil Paint ", "Water Paint"}},
    {"Blur", {"Blur", "Gaussian Blur", "Motion Blur", "Selective Blur"}},
    {"Color",
     {"Invert Color Only", "Invert Luminosity", "Solarize", "Blue and Green", "Chills",
      "Classic Black and White", "Classic Film", "Classic Red", "Classic Portrait", "Creamy Light",
      "Icy Winter", "Nature", "Orange", "Pastel Haze", "Purple", "Soft Warm", "Summer Heat",
      "Sunrise"}},
    {"Distort", {"Glass", "Pinch ", "Spherize", "Twirl", "Wave"}},
    {"Light", {"Lens Flare", "Add Lignting Effect"}},
    {"Noise", {"Add Noise", "HSV Noise", "Spread Effect"}},
    {"Photo",
     {"Bevel Frame", "Add Frame and Border", "Jagged Frame", "Old Black Frame",
      "Photo Drop Shadow with Optional Round Corners", "Photo Frame with Optional Title",
      "Vintage Matte"}},
    {"Photography",
     {"Bleach Bypass Effect", "Cross Process", "Exposure Blending", "Film Grain",
      "Holga Black and White", "Old Polaroid", "Polaroid 600", "Rainbow Gradient",
      "Rainbow Mapping", "Random Lomo Effect", "Sepia effect", "Soft Focus Effect",
      "Soft Orton Effect", "Velvia Saturation", "Vignette", "Vintage Photo",
      "Vintage Photo with Color Variation"}},
    {"Sharpen",
     {"Auto Sharpen", "Selective Sharpening", "Sharpen", "Unsharp Mask", "Auto Local Contrast",
      "Smart Sharpen and Contrast"}},
    {"Smooth", {"Despeckle Image", "Median Filter", "Smooth"}},
    {"Stylize",
     {"Bump Map", "Emboss", "Find Edges", "Perspective Reflection", "Round Corner", "Texturizer",
      "Tile", "Watermark"}},
};

// The nine texts here and the seven of the next group make the 16 that the batch test adds to the
// 77 filters.
const ExpectedCategory kAdjustEnhance = {
    "Adjust/Enhance",
    {"Black and White", "Auto Color", "Auto Contrast", "Auto Gamma", "Auto Level", "Invert",
     "Shadows/Highlights", "Desaturate", "Equalize"}};
const ExpectedCategory kImageTransform = {
    "Image Transform",
    {"Auto Crop Canvas", "Fit Image", "Flip Canvas", "Mirror Canvas", "Rotate Canvas 90 CW",
     "Rotate Canvas 90 CCW", "Rotate Canvas 180 degree"}};

// Compares a heading and its direct children by position, so two swapped items fail just as a
// missing one does. It has to return void because a failed ASSERT_EQ leaves by a plain return;
// that ends this call only, and the caller goes on with its next category.
void ExpectCategory(const CommandTreeItem& item, const ExpectedCategory& expected)
{
    SCOPED_TRACE(expected.name);
    EXPECT_EQ(item.text, expected.name);
    EXPECT_EQ(item.data, 0);
    // The counts must agree before the loop, which indexes the children by the positions of the
    // expected texts.
    ASSERT_EQ(item.children.size(), expected.texts.size());
    for (std::size_t i = 0; i < expected.texts.size(); ++i) {
        const CommandTreeItem& command = item.children[i];
        EXPECT_EQ(command.text, expected.texts[i]);
        // A command carries its positive id in data and a heading carries 0; the walk over the
        // batch tree tells them apart by this.
        EXPECT_GT(command.data, 0);
        EXPECT_TRUE(command.children.empty());
        // Looks the text up again from the id, so a right text on a wrong id fails as well.
        EXPECT_EQ(command.text, CommandItemText(static_cast<UINT>(command.data)));
    }
}

void ExpectFilters(const CommandTreeItem& filters)
{
    ASSERT_EQ(filters.children.size(), kFilterCategories.size());
    for (std::size_t i = 0; i < kFilterCategories.size(); ++i)
        ExpectCategory(filters.children[i], kFilterCategories[i]);
}

TEST(CommandCatalogue, TheBrowserTreeHoldsTheElevenCategoriesInOrder)
{
    CommandTree tree;
    BuildCommandTree(tree, false);
    BuildCommandTree(tree, false); // built anew, not twice
    ASSERT_EQ(tree.size(), 1u);
    EXPECT_EQ(tree[0].text, "Filters");
    EXPECT_EQ(tree[0].data, 0);
    ExpectFilters(tree[0]);
    EXPECT_EQ(FilterCatalogueCommands().size(), 77u);
    // Commands that exist without the catalogue never appear in it.
    for (UINT absent : {ID_EFFECT_OLD_PHOTO, ID_FILTER_WARP, ID_ADJUST_AUTO_STRETCH_CHANNELS})
        EXPECT_EQ(FindTreeItemByData(tree[0], static_cast<int>(absent)), nullptr) << absent;
}

TEST(CommandCatalogue, TheBatchTreeAddsItsTwoGroupsBesideTheFilters)
{
    CommandTree tree;
    // The flag chooses the root: false makes "Filters" the root itself, true makes "Commands" the
    // root with the filters one level down. The order of the two calls that follow is the order of
    // the groups checked below, at children 1 and 2.
    BuildCommandTree(tree, true);
    AddAdjustEnhanceCommands(tree);
    AddImageTransformCommands(tree);
    ASSERT_EQ(tree.size(), 1u);
    EXPECT_EQ(tree[0].text, "Commands");
    ASSERT_EQ(tree[0].children.size(), 3u);
    EXPECT_EQ(tree[0].children[0].text, "Filters/Effects");
    ExpectFilters(tree[0].children[0]);
    ExpectCategory(tree[0].children[1], kAdjustEnhance);
    ExpectCategory(tree[0].children[2], kImageTransform);

    // The batch and the browser run every command of the tree without its dialog.
    int commands = 0;
    // A lambda cannot name itself, so it receives itself as self. The return type is written out
    // because the recursive call needs it before it could be deduced.
    const auto expectRows = [&commands](const auto& self, const CommandTreeItem& item) -> void {
        if (item.data > 0) {
            ++commands;
            EXPECT_TRUE(HasExecutorRow(static_cast<UINT>(item.data))) << item.text;
        }
        for (const CommandTreeItem& child : item.children)
            self(self, child);
    };
    expectRows(expectRows, tree[0]);
    // The count keeps the walk honest: a tree with no commands would pass the row check without
    // testing anything.
    EXPECT_EQ(commands, 77 + 16);
}

TEST(CommandCatalogue, TheStylesListAndTheSearches)
{
    CommandTree tree;
    BuildStylesList(tree);
    ASSERT_EQ(tree.size(), 1u);
    ExpectCategory(tree[0], {"Layer Styles",
                             {"Inner Glow", "Inner Shadow", "Outer Glow", "Add Drop Shadow",
                              "Bevel and Emboss", "3D Pattern Border", "Satin",
                              "Selection Stroke", "Color Overlay", "Gradient Overlay",
                              "Pattern Overlay"}});
    EXPECT_EQ(StyleCommands().size(), 11u);

    // Reuses the tree that still holds the styles. The searches start at tree[0], so they succeed
    // only if the build has replaced the old root.
    BuildCommandTree(tree, false);
    // "Blur" and "Sharpen" are categories too; a text search finds the commands.
    for (const auto& [text, id] : {std::pair{"Blur", ID_FILTER_BLUR},
                                   std::pair{"Sharpen", ID_FILTER_SHARPEN}}) {
        // On the way down from the root the heading "Blur" comes before the command "Blur". The
        // heading has data 0, so the id check below fails if the search stops there.
        const CommandTreeItem* found = FindTreeItemByText(tree[0], text);
        ASSERT_NE(found, nullptr) << text;
        EXPECT_EQ(found->data, static_cast<int>(id));
    }
    // "Photo" is a heading and also a part of "Vintage Photo", but no command has it as its whole
    // text. Null therefore shows that headings are passed over and that a partial match is not
    // enough.
    EXPECT_EQ(FindTreeItemByText(tree[0], "Photo"), nullptr);
    const CommandTreeItem* tile = FindTreeItemByData(tree[0], ID_EFFECT_TILE);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->text, "Tile");
}

} // namespace

// Layer > Merge Down with a paste that still floats, driven as the user does: the window
// goes on showing the picture it showed, through Undo and Redo too.

#include <string>
#include <vector>

#include <QTest>

#include "controls/SliderButton.h"
#include "document/SpriteList.h"
#include "floating_paste_fixture.h"
#include "palettes/LayerDlg.h"
#include "palettes/PalettePanes.h"
#include "res/palette_controls.h"
#include "tests/document/test_support_layers.h"

namespace {

class MergeFloatingPaste : public FloatingPasteTest {
protected:
    // Two layers, 80 under 120, and a piece of 250 pasted into the top one, with the Layers
    // palette shown; null without the picture. Each picture's file is named by `name`.
    CImageDoc* PasteOverTwoLayers(const std::string& name)
    {
        CImageDoc* doc = OpenGrey(20, 12, 80, name + ".bmp");
        if (!doc)
            return nullptr;
        CopyGrey(20, 12, 120, name + "-top.bmp");
        Activate(doc);
        Choose(ID_EDIT_PASTE_AS_NEW_LAYER);
        CopyGrey(6, 4, 250, name + "-piece.bmp");
        Activate(doc);
        Choose(ID_SELECT_ALL);
        Choose(ID_EDIT_PASTE_INTO);
        Choose(ID_VIEW_LAYERS);
        EXPECT_NE(g_pLayerPalette, nullptr);
        return doc;
    }

    // The active layer's opacity typed into the Layers palette.
    static void TypeOpacity(const char* percent)
    {
        wcSliderButton* opacity = g_pLayerPalette->OpacityControl();
        opacity->selectAll();
        QTest::keyClicks(opacity, percent);
        QTest::keyClick(opacity, Qt::Key_Return);
        QApplication::processEvents();
    }

    // A click on the thumbnail of the palette's row (top first).
    static void ClickLayerRow(int row)
    {
        constexpr int thumbnailX = 70;
        SendMessage(g_pLayerPalette, WM_IDLE_UPDATE);
        SendMessage(g_pLayerPalette, WM_LIST_ZONE_CLICK, row, thumbnailX);
        QApplication::processEvents();
    }
};

} // namespace

TEST_F(MergeFloatingPaste, MergeDownShowsThePictureShownBefore)
{
    const struct {
        const char* name;
        void (*prepare)(); // with the piece active, what the user does before Merge Down
        std::size_t layersAfter;
    } rows[] = {
        {"the piece at 50 %", [] { TypeOpacity("50"); }, 2},
        {"the layer the piece was pasted on, clicked in the Layers palette",
         [] { ClickLayerRow(1); }, 1},
        {"that layer at 50 %, clicked in the Layers palette",
         [] {
             ClickLayerRow(1);
             TypeOpacity("50");
         },
         1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CImageDoc* doc = PasteOverTwoLayers("row" + std::to_string(&row - rows));
        ASSERT_NE(doc, nullptr);
        ASSERT_TRUE(doc->HasFloatingLayer());
        ASSERT_EQ(doc->GetActiveLayer(), doc->GetFloatingLayer());
        row.prepare();
        const std::vector<long> shown = DrawnPicture(doc);
        const std::vector<std::string> stack = StackNames(doc->GetLayerList());

        Choose(ID_LAYER_MERGE_DOWN);
        EXPECT_FALSE(doc->HasFloatingLayer());
        EXPECT_EQ(DrawnPicture(doc), shown);
        const std::vector<std::string> merged = StackNames(doc->GetLayerList());
        EXPECT_EQ(merged.size(), row.layersAfter);

        Choose(ID_EDIT_UNDO);
        EXPECT_TRUE(doc->HasFloatingLayer());
        EXPECT_EQ(StackNames(doc->GetLayerList()), stack);
        EXPECT_EQ(DrawnPicture(doc), shown);
        Choose(ID_EDIT_REDO);
        EXPECT_FALSE(doc->HasFloatingLayer());
        EXPECT_EQ(StackNames(doc->GetLayerList()), merged);
        EXPECT_EQ(DrawnPicture(doc), shown);
        EXPECT_TRUE(prompter->prompts.empty());
    }
}

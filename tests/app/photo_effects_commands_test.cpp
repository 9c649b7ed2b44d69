// The photo effects and finishing looks from the program's menus: each command is enabled on
// an image layer and changes the layer on screen, through its dialog's OK where it has one;
// one Undo takes it back.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QPushButton>

#include "base/settings/profile.h"
#include "dialogs/EffectDlgView.h"
#include "document/CommandLock.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "res/command_ids.h"
#include "effect_menu_test_base.h"
#include "started_program.h"
#include "view/ImageObjectView.h"
#include "view/ImageViewWidget.h"

namespace {

using PhotoEffectsMenu = EffectMenuTest;

} // namespace

// All rows run on the same open photo, so each pass must leave it as it found it: the Undo that
// closes one row gives the next its starting state.
TEST_F(PhotoEffectsMenu, EachCommandChangesTheLayerOnScreenAndUndoesInOneStep)
{
    struct Row {
        UINT id;
        const char* caption; // null: runs at once
        const char* undoName;
    };
    // The undo name is not always the caption: Orton Effect is undone as Soft Orton, so the two
    // are listed separately and compared with different things.
    const Row rows[] = {
        {ID_EFFECT_SOFT_FOCUS, "Soft Focus Effect", "Soft Focus"},
        {ID_EFFECT_SOFT_ORTON, "Orton Effect", "Soft Orton"},
        {ID_EFFECT_WATER_PAINT, "Water Paint", "Water Paint"},
        {ID_EFFECT_RANDOM_LOMO, "Lomo Effect", "Random Lomo Effect"},
        {ID_EFFECT_VIGNETTE, "Vignette", "Vignette"},
        {ID_EFFECT_EXPOSURE_BLENDING, "Exposure Blending", "Exposure Blending"},
        {ID_EFFECT_BLEACH_BYPASS, nullptr, "Bleach Bypass Effect"},
        {ID_EFFECT_INVERT_COLOR_ONLY, nullptr, "Invert Color Only"},
        {ID_EFFECT_INVERT_LUMINOSITY, nullptr, "Invert Luminosity"},
        {ID_EFFECT_VELVIA_SATURATION, "Velvia Saturation", "Velvia Saturation"},
        {ID_EFFECT_FILM_GRAIN, "Film Grain", "Film Grain"},
        {ID_EFFECT_RAINBOW_GRADIENT, "Rainbow Gradient", "Rainbow Gradient"},
        {ID_EFFECT_RAINBOW_MAPPING, "Rainbow Mapping", "Rainbow Mapping"},
        {ID_EFFECT_COLOR_PENCIL_ON_PAPER, "Color Pencil On Paper", "Color Pencil On Paper"},
        {ID_EFFECT_VINTAGE_PHOTO_WITH_COLOR_VARIATION, "Vintage Photo with Color Variation",
         "Vintage Photos with Color Variation."},
        {ID_EFFECT_HOLGA_BLACK_AND_WHITE, nullptr, "Holga Black and White"},
        {ID_EFFECT_OLD_POLAROID, nullptr, "Old Polaroid"},
        {ID_EFFECT_VINTAGE_PHOTO, nullptr, "Vintage Photo"},
        {ID_EFFECT_JAGGED_FRAME, nullptr, "Jagged Frame"},
        {ID_EFFECT_OLD_BLACK_FRAME, nullptr, "Old Black Frame"},
        {ID_EFFECT_VINTAGE_MATTE, nullptr, "Vintage Matte"},
    };
    CImageDoc* doc = OpenPhoto();
    ASSERT_NE(doc, nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.undoName);
        // The layer's pixels and the picture on screen are both kept. An effect that changed the
        // data without repainting the window would pass the first comparison and fail the second.
        const std::vector<COLORREF> before = LayerPixels(doc);
        const QImage shot = Shot(doc);
        ASSERT_TRUE(MenuEnabled(row.id));
        app->GetMainFrame()->Actions().ActionsFor(row.id).front()->trigger();
        // The dialog does not block: trigger() returns while it is still open, so the test can
        // look at it and press its button directly. The command lock has to last exactly as long
        // as the dialog.
        if (row.caption) {
            EffectDlgView* dialog = ShownDialog<EffectDlgView>();
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), row.caption);
            EXPECT_TRUE(IsCommandLocked());
            // click() alone does not move the focus as a real mouse click does. In the posterize
            // dialog's test, OK pressed while the number edit has the focus only previews and
            // stays open.
            dialog->OkButton()->setFocus();
            dialog->OkButton()->click();
            QApplication::processEvents();
            EXPECT_EQ(ShownDialog<EffectDlgView>(), nullptr);
            EXPECT_FALSE(IsCommandLocked());
        }
        // The effect must land in the existing layer; an extra layer would show here as a count of
        // 2.
        EXPECT_EQ(doc->GetLayerList().GetCount(), 1);
        EXPECT_EQ(doc->GetUndoName(), row.undoName);
        EXPECT_NE(LayerPixels(doc), before);
        EXPECT_NE(Shot(doc), shot);

        app->GetMainFrame()->activateWindow();
        QApplication::processEvents();
        ASSERT_TRUE(MenuEnabled(ID_EDIT_UNDO));
        ASSERT_TRUE(Run(ID_EDIT_UNDO));
        EXPECT_EQ(LayerPixels(doc), before);
    }
}

// With merging off, the effect adds a layer of its own, and one Undo must remove it together with
// the rest.
TEST_F(PhotoEffectsMenu, UnmergedWaterPaintLeavesItsEdgeLayer)
{
    // The setting has to be written before the command runs, so that the dialog starts with it.
    WriteProfileInt("watercolor", "merge", 0);
    CImageDoc* doc = OpenPhoto();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(MenuEnabled(ID_EFFECT_WATER_PAINT));
    app->GetMainFrame()->Actions().ActionsFor(ID_EFFECT_WATER_PAINT).front()->trigger();
    EffectDlgView* dialog = ShownDialog<EffectDlgView>();
    ASSERT_NE(dialog, nullptr);
    dialog->PreviewCheck()->click();
    // The preview alone takes the count from 1 to 2. After OK it must still be 2, which shows that
    // the previewed layer is not joined by a second one.
    EXPECT_EQ(doc->GetLayerList().GetCount(), 2);
    dialog->OkButton()->setFocus();
    dialog->OkButton()->click();
    QApplication::processEvents();
    ASSERT_EQ(doc->GetLayerList().GetCount(), 2);
    EXPECT_EQ(doc->GetLayerList().GetAt(0)->GetName(), "Edge Layer");
    app->GetMainFrame()->activateWindow();
    QApplication::processEvents();
    ASSERT_TRUE(Run(ID_EDIT_UNDO));
    EXPECT_EQ(doc->GetLayerList().GetCount(), 1);
}

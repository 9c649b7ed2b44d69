// Quick Paint in the running program follows what painting goes into: greys while a layer
// mask is edited, the colours again when the layer is, whichever way the target changed.

#include <functional>

#include "base/state/frame_globals.h"
#include "palettes/LayerDlg.h"
#include "palettes/PalettePanes.h"
#include "palettes/QPaint.h"
#include "platform/window_messages.h"
#include "res/command_ids.h"
#include "res/document_commands.h"
#include "started_program.h"

namespace {

// The Layers palette's cells of a row: the layer's thumbnail and its mask's.
constexpr int kLayerThumbnailX = 70;
constexpr int kMaskThumbnailX = 100;

void ClickLayersPaletteRow(int row, int x)
{
    SendMessage(g_pLayerPalette, WM_IDLE_UPDATE);
    SendMessage(g_pLayerPalette, WM_LIST_ZONE_CLICK, row, x);
}

class QuickPaintEditTarget : public StartedProgramTest {};

} // namespace

TEST_F(QuickPaintEditTarget, EveryChangeBetweenLayerAndMaskTurnsTheColoursGreyOrBack)
{
    const COLORREF foreground = g_foregroundColor;
    g_foregroundColor = RGB(255, 0, 0);
    CDibImage image;
    ASSERT_TRUE(image.CreateDIB(20, 12, 24));
    image.FillRGB(200, 40, 40);
    CImageDoc* doc = OpenAsBmp(image, "red.bmp");
    ASSERT_NE(doc, nullptr);
    ChooseFromMenu(ID_VIEW_PAINT);
    ChooseFromMenu(ID_VIEW_LAYERS);
    ASSERT_NE(g_pQuickPaintPalette, nullptr);
    ASSERT_NE(g_pLayerPalette, nullptr);
    ChooseFromMenu(ID_LAYER_DUPLICATE);
    CSprite* layer = doc->GetActiveLayer();

    // Each step starts where the one before ended; no idle pass runs in between, so the
    // palette has only what the change itself told it.
    const struct {
        const char* name;
        std::function<void()> change;
        bool maskEdited;
    } steps[] = {
        {"Add Mask > Reveal All", [&] { ChooseFromMenu(ID_LAYER_ADD_MASK_REVEAL_ALL); }, true},
        {"Edit Mask off", [&] { ChooseFromMenu(ID_LAYER_EDIT_MASK); }, false},
        {"Edit Mask on", [&] { ChooseFromMenu(ID_LAYER_EDIT_MASK); }, true},
        {"the layer's thumbnail", [] { ClickLayersPaletteRow(0, kLayerThumbnailX); }, false},
        {"the mask's thumbnail", [] { ClickLayersPaletteRow(0, kMaskThumbnailX); }, true},
        {"Apply Mask", [&] { ChooseFromMenu(ID_LAYER_APPLY_MASK); }, false},
        {"Undo Apply Mask", [&] { ChooseFromMenu(ID_EDIT_UNDO); }, true},
        {"Remove Mask", [&] { ChooseFromMenu(ID_LAYER_DELETE_MASK); }, false},
        {"Undo Remove Mask", [&] { ChooseFromMenu(ID_EDIT_UNDO); }, true},
        {"Undo Add Mask", [&] { ChooseFromMenu(ID_EDIT_UNDO); }, false},
        {"Redo Add Mask", [&] { ChooseFromMenu(ID_EDIT_REDO); }, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        ASSERT_EQ(doc->GetActiveLayer(), layer);
        EXPECT_EQ(layer->GetLayerMask() && layer->IsMaskEdited(), step.maskEdited);
        EXPECT_EQ(g_pQuickPaintPalette->Model().IsGreyMode() != FALSE, step.maskEdited);
        EXPECT_EQ(g_foregroundColor, step.maskEdited ? RGB(76, 76, 76) : RGB(255, 0, 0));
    }
    g_foregroundColor = foreground;
}

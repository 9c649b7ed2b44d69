// Quick Paint in the running program follows what painting goes into: greys while a layer
// mask, the quick mask or an alpha channel is edited, the colours again when a layer is,
// whichever way the target changed. The styles and recipes that give a layer they add a mask
// for a moment leave the user's colours, and the text page's, as they were.

#include <algorithm>
#include <array>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "base/state/frame_globals.h"
#include "dialogs/EffectDlgView.h"
#include "dialogs/FontDlgView.h"
#include "dialogs/MaskOptionDlgs.h"
#include "dialogs/PanoramaDlg.h"
#include "dialogs/modal_script.h"
#include "document/SpriteList.h"
#include "effects/layer_style_commands.h"
#include "image_mouse.h"
#include "palettes/ChannelDlg.h"
#include "palettes/LayerDlg.h"
#include "palettes/PalettePanes.h"
#include "palettes/QPaint.h"
#include "platform/window_messages.h"
#include "res/command_ids.h"
#include "res/document_commands.h"
#include "res/palette_controls.h"
#include "started_program.h"
#include "tooloptions/TextDlg.h"

namespace {

// The Layers palette's cells of a row: the layer's thumbnail and its mask's.
constexpr int kLayerThumbnailX = 70;
constexpr int kMaskThumbnailX = 100;
// The Channels palette's first alpha channel row, below red, green and blue, and a point on
// its name, past the eye.
constexpr int kFirstAlphaRow = 3;
constexpr int kChannelNameX = 50;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 128, 0);

void ClickLayersPaletteRow(int row, int x)
{
    SendMessage(g_pLayerPalette, WM_IDLE_UPDATE);
    SendMessage(g_pLayerPalette, WM_LIST_ZONE_CLICK, row, x);
}

void ClickChannelsPaletteRow(int row)
{
    SendMessage(g_pChannelPalette, WM_IDLE_UPDATE);
    SendMessage(g_pChannelPalette, WM_LIST_DRAG_BEGIN, row, kChannelNameX);
    SendMessage(g_pChannelPalette, WM_LIST_DROP, row, kChannelNameX);
}

// The idle passes that run once the program has nothing else to do.
void LetIdlePassesRun()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// What the user set: the paint colours, the custom cells and the text page's colour.
struct UserColours {
    COLORREF foreground = 0;
    COLORREF background = 0;
    std::array<COLORREF, kCustomColorCount> custom{};
    COLORREF textPage = 0;

    static UserColours Now()
    {
        UserColours now{g_foregroundColor, g_backgroundColor, {}, 0};
        std::copy(std::begin(g_crCustomColors), std::end(g_crCustomColors), now.custom.begin());
        now.textPage = g_pTextDlg ? g_pTextDlg->TextColor() : 0;
        return now;
    }
    void ExpectNow() const
    {
        const UserColours now = Now();
        EXPECT_EQ(now.foreground, foreground);
        EXPECT_EQ(now.background, background);
        EXPECT_EQ(now.custom, custom);
        EXPECT_EQ(now.textPage, textPage);
    }
};

class QuickPaintEditTarget : public StartedProgramTest {
protected:
    void SetUp() override
    {
        StartedProgramTest::SetUp();
        g_foregroundColor = kRed;
        g_backgroundColor = kBlue;
    }

    // A picture of colours, with the Paint, Layers and Channels palettes shown.
    CImageDoc* OpenWithPalettes()
    {
        CDibImage image;
        EXPECT_TRUE(image.CreateDIB(64, 40, 24));
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 64; ++x)
                image.SetPixelRGB(x, y, RGB(40 + x * 3, 60 + y * 4, 200 - x * 2));
        CImageDoc* doc = OpenAsBmp(image, "colours.bmp");
        ChooseFromMenu(ID_VIEW_PAINT);
        ChooseFromMenu(ID_VIEW_LAYERS);
        ChooseFromMenu(ID_VIEW_CHANNELS);
        EXPECT_NE(g_pQuickPaintPalette, nullptr);
        EXPECT_NE(g_pLayerPalette, nullptr);
        EXPECT_NE(g_pChannelPalette, nullptr);
        return doc;
    }

    // Clicks the image with the Text tool, types `text` and closes the dialog with OK; the
    // text layer, or null.
    CSprite* TypeText(CImageDoc* doc, const char* text)
    {
        auto* view = dynamic_cast<CImageObjectView*>(doc->GetImageView());
        if (!view)
            return nullptr;
        SendImageMouse(view, QEvent::MouseButtonPress, 8, 30);
        SendImageMouse(view, QEvent::MouseButtonRelease, 8, 30);
        FontDlgView* dialog = ShownDialog<FontDlgView>();
        if (!dialog)
            return nullptr;
        QTest::keyClicks(dialog->TextEdit(), text);
        dialog->accept();
        // The image window is the active one again once the dialog has gone.
        app->GetMainFrame()->activateWindow();
        LetIdlePassesRun();
        CSprite* layer = doc->GetActiveLayer();
        return layer && layer->IsTextLayer() ? layer : nullptr;
    }

    // Quick Paint grey with the foreground's grey (red gives 76), or in the user's colours.
    static void ExpectGrey(bool grey)
    {
        EXPECT_EQ(g_pQuickPaintPalette->Model().IsGreyMode() != FALSE, grey);
        EXPECT_EQ(g_foregroundColor, grey ? RGB(76, 76, 76) : kRed);
        EXPECT_EQ(g_backgroundColor, grey ? RGB(28, 28, 28) : kBlue);
    }
};

} // namespace

TEST_F(QuickPaintEditTarget, EveryChangeBetweenLayerAndMaskTurnsTheColoursGreyOrBack)
{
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
        ExpectGrey(step.maskEdited);
    }
}

// The target also changes with the layer chosen, a piece of a mask floating, an alpha channel
// chosen or made, and Quick Mask; each is seen at once and holds over the idle passes.
TEST_F(QuickPaintEditTarget, ChoosingALayerOrAChannelTurnsTheColoursGreyOrBack)
{
    CImageDoc* doc = OpenWithPalettes();
    ASSERT_NE(doc, nullptr);
    ChooseFromMenu(ID_LAYER_DUPLICATE);
    ChooseFromMenu(ID_LAYER_ADD_MASK_REVEAL_ALL);
    ExpectGrey(true);
    const auto newChannel = [] {
        ModalScript<CChannelOption> accept([](CChannelOption&) { return IDOK; });
        SendMessage(g_pChannelPalette, WM_IDLE_UPDATE);
        EXPECT_TRUE(g_pChannelPalette->RunCommand(IDC_CHANNEL_NEW));
    };
    const struct {
        const char* name;
        std::function<void()> change;
        bool grey;
    } steps[] = {
        {"the layer below", [] { ClickLayersPaletteRow(1, kLayerThumbnailX); }, false},
        {"the masked layer, its mask edited", [] { ClickLayersPaletteRow(0, kLayerThumbnailX); },
         true},
        {"the whole mask floated",
         [&] {
             ChooseFromMenu(ID_SELECT_ALL);
             ChooseFromMenu(ID_SELECT_FLOAT);
             EXPECT_NE(doc->GetFloatingLayer(), nullptr);
         },
         true},
        {"Anchor", [&] { ChooseFromMenu(ID_LAYER_ANCHOR); }, true},
        {"its layer thumbnail", [] { ClickLayersPaletteRow(0, kLayerThumbnailX); }, false},
        {"Quick Mask on", [&] { ChooseFromMenu(ID_SELECT_QUICK_MASK_MODE); }, true},
        {"Quick Mask off", [&] { ChooseFromMenu(ID_SELECT_QUICK_MASK_MODE); }, false},
        {"Undo Quick Mask off", [&] { ChooseFromMenu(ID_EDIT_UNDO); }, true},
        {"Redo Quick Mask off", [&] { ChooseFromMenu(ID_EDIT_REDO); }, false},
        {"a new alpha channel", newChannel, true},
        {"the layer below again", [] { ClickLayersPaletteRow(1, kLayerThumbnailX); }, false},
        {"the alpha channel's row", [] { ClickChannelsPaletteRow(kFirstAlphaRow); }, true},
        {"the alpha channel's row again", [] { ClickChannelsPaletteRow(kFirstAlphaRow); }, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        EXPECT_EQ(doc->EditsMaskOrChannel(), step.grey);
        ExpectGrey(step.grey);
        LetIdlePassesRun();
        ExpectGrey(step.grey);
    }
}

// Every style, and every recipe or layer command that adds a masked layer, through its
// dialog's Preview and Cancel, then OK (or at once without one), with the Text tool chosen:
// the colours, the text page and the text layer are the user's, and Quick Paint stays in
// colour.
TEST_F(QuickPaintEditTarget, StylesAndRecipesLeaveTheUsersColoursAndTheTextAlone)
{
    CImageDoc* doc = OpenWithPalettes();
    ASSERT_NE(doc, nullptr);
    ChooseFromMenu(ID_TOOL_TEXT);
    ASSERT_TRUE(g_pTextDlg && g_pTextDlg->isVisible());
    // Green picked with the page's colour button.
    const TextDlg::ColorChooser chooser =
        std::exchange(TextDlg::TextColorChooser(), [](COLORREF* colour, QWidget*) {
            *colour = kGreen;
            return 1;
        });
    g_pTextDlg->OnTextColor();
    TextDlg::TextColorChooser() = chooser;
    CSprite* text = TypeText(doc, "Hi");
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->GetTextColor(), kGreen);
    const UserColours before = UserColours::Now();
    ASSERT_EQ(before.textPage, kGreen);

    struct Row {
        UINT id;
        bool onText;       // the text layer is active, else the picture
        bool effectDialog; // else it runs at once
    };
    std::vector<Row> rows;
    for (const LayerStyleCommand& style : LayerStyleCommands())
        rows.push_back({style.id, true, true});
    for (UINT recipe :
         {ID_EFFECT_VELVIA_SATURATION, ID_EFFECT_PERSPECTIVE_REFLECTION, ID_EFFECT_SOFT_FOCUS,
          ID_EFFECT_COLOR_PENCIL_ON_PAPER, ID_EFFECT_EXPOSURE_BLENDING,
          ID_EFFECT_PHOTO_FRAME_WITH_OPTIONAL_TITLE, ID_FILTER_SMART_SHARPEN})
        rows.push_back({recipe, false, true});
    rows.push_back({ID_ADJUST_AUTO_LOCAL_CONTRAST, false, false});
    // The layers' fading masks are made with the colours set to white and black.
    rows.push_back({ID_LAYER_PANORAMA_BLEND, false, false});
    const ModalScript<CPanoramaDlg> panoramaOk([](CPanoramaDlg&) { return IDOK; });

    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        ClickLayersPaletteRow(row.onText ? 0 : 1, kLayerThumbnailX);
        ASSERT_EQ(doc->GetActiveLayer() == text, row.onText);
        const int steps = doc->GetUndoStepCount();
        for (const bool ok : {false, true}) {
            if (!ok && !row.effectDialog)
                continue;
            SCOPED_TRACE(ok ? "OK" : "Preview, Cancel");
            ASSERT_TRUE(MenuEnabled(row.id));
            app->GetMainFrame()->Actions().ActionsFor(row.id).front()->trigger();
            if (row.effectDialog) {
                EffectDlgView* dialog = ShownDialog<EffectDlgView>();
                ASSERT_NE(dialog, nullptr);
                if (!ok) {
                    dialog->PreviewCheck()->click();
                    LetIdlePassesRun();
                }
                QPushButton* button = ok ? dialog->OkButton() : dialog->CancelButton();
                button->setFocus();
                button->click();
            }
            LetIdlePassesRun();
            app->GetMainFrame()->activateWindow();
            LetIdlePassesRun();
            EXPECT_FALSE(g_pQuickPaintPalette->Model().IsGreyMode());
            before.ExpectNow();
            EXPECT_EQ(text->GetTextColor(), kGreen);
        }
        // The style's or recipe's own step is the newest: nothing coloured the text again.
        EXPECT_EQ(doc->GetUndoStepCount(), steps + 1);
        ChooseFromMenu(ID_EDIT_UNDO);
        EXPECT_EQ(doc->GetUndoStepCount(), steps);
    }
}

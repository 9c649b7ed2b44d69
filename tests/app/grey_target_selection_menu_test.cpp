// Commands from the menus on a layer mask, and on an alpha channel made in the Channels palette,
// inside a rectangle dragged with the marquee: Adjust > Invert inverts the selected part and
// leaves the rest, as one step that Edit > Undo and Redo take back and give again; the
// commands around it do what they say there or are off.

#include <vector>

#include "dialogs/MaskOptionDlgs.h"
#include "dialogs/modal_script.h"
#include "document/Channel.h"
#include "document/last_filter.h"
#include "floating_paste_fixture.h"
#include "image_mouse.h"
#include "palettes/ChannelDlg.h"
#include "palettes/PalettePanes.h"
#include "platform/window_messages.h"
#include "res/document_commands.h"
#include "res/palette_controls.h"

// Named: the tests are compiled in batches with other files.
namespace grey_target_selection_menu {

constexpr int kW = 40, kH = 30;
// The marquee's drag, from corner to corner.
constexpr POINT kFrom{10, 8};
constexpr POINT kTo{26, 20};

BYTE GreyAt(int x, int y)
{
    return static_cast<BYTE>(40 + (7 * x + 3 * y) % 170);
}

class GreyTargetSelectionMenu : public FloatingPasteTest {
protected:
    void DragMarquee(CImageDoc* doc)
    {
        Choose(ID_TOOL_RECTANGLE_MARQUEE);
        auto* view = dynamic_cast<CImageObjectView*>(doc->GetImageView());
        SendImageMouse(view, QEvent::MouseButtonPress, kFrom.x, kFrom.y);
        SendImageMouse(view, QEvent::MouseMove, (kFrom.x + kTo.x) / 2, (kFrom.y + kTo.y) / 2);
        SendImageMouse(view, QEvent::MouseMove, kTo.x, kTo.y);
        SendImageMouse(view, QEvent::MouseButtonRelease, kTo.x, kTo.y);
        QApplication::processEvents();
    }

    static void Fill(CDibImage* grey)
    {
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                grey->SetPixel(x, y, GreyAt(x, y));
    }

    // A grey picture whose new mask, or a new alpha channel, is edited and holds varied
    // greys, with the marquee dragged over it.
    void OpenEditedAndSelect(bool onMask, CImageDoc*& doc, CDibImage*& grey)
    {
        doc = OpenGrey(kW, kH, 120, onMask ? "masked.bmp" : "channel.bmp");
        ASSERT_NE(doc, nullptr);
        if (onMask) {
            Choose(ID_LAYER_ADD_MASK_REVEAL_ALL);
            ASSERT_TRUE(doc->GetActiveLayer()->IsMaskEdited());
            grey = doc->GetActiveLayer()->GetLayerMask()->GetImage();
        } else {
            // New in the Channels palette and OK in its dialog: the new channel is edited.
            Choose(ID_VIEW_CHANNELS);
            ASSERT_NE(g_pChannelPalette, nullptr);
            ModalScript<CChannelOption> accept([](CChannelOption&) { return IDOK; });
            SendMessage(g_pChannelPalette, WM_IDLE_UPDATE);
            ASSERT_TRUE(g_pChannelPalette->RunCommand(IDC_CHANNEL_NEW));
            QApplication::processEvents();
            ASSERT_EQ(doc->GetAlphaChannels().size(), 1u);
            grey = doc->GetAlphaChannels().front()->GetImage();
            ASSERT_EQ(doc->GetActiveImage(), grey);
        }
        Fill(grey);
        DragMarquee(doc);
        ASSERT_FALSE(doc->IsSelectionEmpty());
    }

    static std::vector<BYTE> Bytes(const CDibImage* grey)
    {
        std::vector<BYTE> bytes;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                bytes.push_back(static_cast<BYTE>(grey->GetPixelValue(x, y)));
        return bytes;
    }
};

TEST_F(GreyTargetSelectionMenu, InvertFromTheMenuInvertsTheMarqueeOnAMaskAndAChannel)
{
    for (const bool onMask : {true, false}) {
        SCOPED_TRACE(onMask ? "the layer's mask" : "an alpha channel");
        CImageDoc* doc = nullptr;
        CDibImage* grey = nullptr;
        ASSERT_NO_FATAL_FAILURE(OpenEditedAndSelect(onMask, doc, grey));
        const std::vector<BYTE> selection = Bytes(doc->GetSelection()->GetImage());
        const std::vector<BYTE> before = Bytes(grey);
        const std::size_t steps = doc->GetUndoArray().size();

        EXPECT_TRUE(MenuEnabled(ID_ADJUST_INVERT));
        Choose(ID_ADJUST_INVERT);
        const std::vector<BYTE> after = Bytes(grey);
        int inverted = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const int at = y * kW + x;
                const BYTE v = GreyAt(x, y);
                if (selection[at] == 0)
                    EXPECT_EQ(after[at], v) << "outside at " << x << "," << y;
                else if (selection[at] == 255)
                    inverted += after[at] == 255 - v;
            }
        EXPECT_EQ(inverted, (kTo.x - kFrom.x) * (kTo.y - kFrom.y));
        EXPECT_EQ(doc->GetUndoArray().size(), steps + 1);
        EXPECT_EQ(doc->GetUndoName(), "Invert");

        Choose(ID_EDIT_UNDO);
        EXPECT_EQ(Bytes(grey), before);
        Choose(ID_EDIT_REDO);
        EXPECT_EQ(Bytes(grey), after);
        EXPECT_TRUE(prompter->prompts.empty());
    }
}

// The commands around the filters on a mask or a channel: Lens Flare, which lights colour
// pixels only, is not offered; Apply Last Filter offers a filter that works there and not one
// that would change the layer instead; a copied part pastes its own values back.
TEST_F(GreyTargetSelectionMenu, CommandsOnAMaskOrAChannelDoWhatTheySayOrAreOff)
{
    for (const bool onMask : {true, false}) {
        SCOPED_TRACE(onMask ? "the layer's mask" : "an alpha channel");
        CImageDoc* doc = nullptr;
        CDibImage* grey = nullptr;
        ASSERT_NO_FATAL_FAILURE(OpenEditedAndSelect(onMask, doc, grey));
        EXPECT_FALSE(MenuEnabled(ID_FILTER_LENS_FLARE));

        g_nLastFilterCommand = ID_PRESET_SEPIA;
        EXPECT_FALSE(MenuEnabled(ID_FILTER_APPLY_LAST));
        EXPECT_FALSE(MenuEnabled(ID_FILTER_LAST));
        g_nLastFilterCommand = ID_FILTER_DESPECKLE;
        ASSERT_TRUE(MenuEnabled(ID_FILTER_APPLY_LAST));
        const std::vector<long> layer = PixelValues(*doc->GetActiveLayer()->GetImage());
        const std::vector<BYTE> before = Bytes(grey);
        Choose(ID_FILTER_APPLY_LAST);
        EXPECT_EQ(doc->GetUndoName(), "Despeckle");
        EXPECT_NE(Bytes(grey), before);
        EXPECT_EQ(PixelValues(*doc->GetActiveLayer()->GetImage()), layer);
        Choose(ID_EDIT_UNDO);
        ASSERT_EQ(Bytes(grey), before);

        Choose(ID_EDIT_COPY);
        Choose(ID_EDIT_PASTE);
        if (doc->GetFloatingLayer())
            Choose(ID_LAYER_ANCHOR);
        EXPECT_EQ(Bytes(grey), before) << "the copied values pasted over themselves";
        EXPECT_TRUE(prompter->prompts.empty());
    }
}

// Undo of Quick Mask Mode takes its channel away, and pixel work goes back to the layer.
TEST_F(GreyTargetSelectionMenu, UndoOfAnAddedChannelGivesTheEditingBackToTheLayer)
{
    CImageDoc* doc = OpenGrey(kW, kH, 120, "quick.bmp");
    ASSERT_NE(doc, nullptr);
    Choose(ID_SELECT_QUICK_MASK_MODE);
    ASSERT_NE(doc->GetEditedChannel(), nullptr);
    Choose(ID_EDIT_UNDO);
    EXPECT_EQ(doc->GetEditedChannel(), nullptr);
    EXPECT_EQ(doc->GetActiveImage(), doc->GetActiveLayer()->GetImage());
    Choose(ID_ADJUST_INVERT);
    COLORREF colour = 0;
    doc->GetActiveLayer()->GetImage()->GetPixelRGB(3, 3, &colour);
    EXPECT_EQ(colour, RGB(135, 135, 135));
}

// Remove Alpha Channel while the layer's mask is edited takes the layer's transparency away
// and leaves the mask as it is.
TEST_F(GreyTargetSelectionMenu, RemoveAlphaChannelWhileTheMaskIsEditedFlattensTheLayer)
{
    CImageDoc* doc = OpenGrey(kW, kH, 120, "alpha.bmp");
    ASSERT_NE(doc, nullptr);
    Choose(ID_CHANNEL_ADD_ALPHA);
    CDibImage* image = doc->GetActiveLayer()->GetImage();
    ASSERT_TRUE(image->HasAlpha());
    image->SetAlpha(2, 2, 0);
    Choose(ID_LAYER_ADD_MASK_REVEAL_ALL);
    CDibImage* mask = doc->GetActiveLayer()->GetLayerMask()->GetImage();
    Fill(mask);
    const std::vector<BYTE> maskBefore = Bytes(mask);

    ASSERT_TRUE(MenuEnabled(ID_CHANNEL_REMOVE_ALPHA));
    Choose(ID_CHANNEL_REMOVE_ALPHA);
    image = doc->GetActiveLayer()->GetImage();
    EXPECT_FALSE(image->HasAlpha());
    COLORREF colour = 0;
    image->GetPixelRGB(2, 2, &colour);
    EXPECT_EQ(colour, RGB(255, 255, 255)) << "the clear pixel flattened over white";
    EXPECT_EQ(Bytes(mask), maskBefore);
    Choose(ID_EDIT_UNDO);
    EXPECT_TRUE(doc->GetActiveLayer()->GetImage()->HasAlpha());
    EXPECT_EQ(doc->GetActiveLayer()->GetImage()->GetAlpha(2, 2), 0);
}

} // namespace grey_target_selection_menu

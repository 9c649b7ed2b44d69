// The channel commands in the running program: enabled on their menus by their rules, run from
// there, and the Channels palette shown by its command, following the document.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>

#include "app/shell/MainFrame.h"
#include "document/Channel.h"
#include "document/CommandLock.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "image/DibImage.h"
#include "palettes/ChannelDlg.h"
#include "palettes/PalettePanes.h"
#include "res/command_ids.h"
#include "started_program.h"

namespace {

// Runs channel commands through their menu actions on an 8 x 4 image of one colour, then checks
// the menu states, the layer's pixels and the palette. The steps of the first test build on each
// other: adding alpha switches its own command off, and selecting everything switches the
// selection command on.
class ChannelCommandsApp : public StartedProgramTest {
protected:
    CImageDoc* OpenOrange()
    {
        CDibImage image;
        EXPECT_TRUE(image.CreateDIB(8, 4, 24));
        image.FillRGB(200, 100, 50);
        return OpenAsBmp(image, "orange.bmp");
    }
    // Needs at least one action for the id. A disabled action ignores the trigger, so its state
    // must already be up to date.
    void Trigger(UINT id) { app->GetMainFrame()->Actions().ActionsFor(id).front()->trigger(); }
};

TEST_F(ChannelCommandsApp, MenusFollowTheRulesAndRunTheCommands)
{
    CImageDoc* doc = OpenOrange();
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(MenuEnabled(ID_ADJUST_DESATURATE));
    EXPECT_TRUE(MenuEnabled(ID_CHANNEL_ADD_ALPHA));
    EXPECT_TRUE(MenuEnabled(ID_VIEW_CHANNELS));
    EXPECT_FALSE(MenuEnabled(ID_SELECT_TO_CHANNEL)); // nothing selected

    Trigger(ID_ADJUST_DESATURATE);
    COLORREF value = 0;
    CDibImage* image = doc->GetActiveLayer()->GetImage();
    image->GetPixelRGB(3, 2, &value);
    // The grey is midway between the largest and smallest component, (200 + 50) / 2 = 125; the
    // mean of all three would be 116.
    EXPECT_EQ(value, RGB(125, 125, 125));

    Trigger(ID_CHANNEL_ADD_ALPHA);
    EXPECT_TRUE(doc->GetActiveLayer()->GetImage()->HasAlpha());
    EXPECT_FALSE(MenuEnabled(ID_CHANNEL_ADD_ALPHA));

    Run(ID_SELECT_ALL);
    ASSERT_TRUE(MenuEnabled(ID_SELECT_TO_CHANNEL));
    Trigger(ID_SELECT_TO_CHANNEL);
    ASSERT_EQ(doc->GetAlphaChannels().size(), 1u);
    EXPECT_EQ(doc->GetAlphaChannels()[0]->GetName(), "Selection Copy");

    // Adding alpha was already off before the lock, so the lock's own effect shows in the other
    // three commands.
    SetCommandLock(TRUE);
    for (UINT id : {ID_SELECT_TO_CHANNEL, ID_VIEW_CHANNELS, ID_CHANNEL_ADD_ALPHA,
                    ID_ADJUST_DESATURATE})
        EXPECT_FALSE(MenuEnabled(id)) << id;
    // The lock is global and has to be released here, or it would still be set after this test.
    SetCommandLock(FALSE);
}

TEST_F(ChannelCommandsApp, ChannelsCommandShowsThePaletteWithTheDocumentsRows)
{
    CImageDoc* doc = OpenOrange();
    ASSERT_NE(doc, nullptr);
    Trigger(ID_VIEW_CHANNELS);
    ASSERT_NE(g_pChannelPalette, nullptr);
    EXPECT_TRUE(g_pChannelPalette->isVisible());
    // Sent directly instead of waiting for the program to become idle, so the palette has handled
    // the update before its document and rows are read.
    SendMessage(g_pChannelPalette, WM_IDLE_UPDATE);
    EXPECT_EQ(g_pChannelPalette->Document(), doc);
    EXPECT_EQ(g_pChannelPalette->Items().size(), 3u);
}

} // namespace

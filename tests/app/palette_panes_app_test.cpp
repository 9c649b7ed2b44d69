/*
 * Starts the whole program on an emptied settings key and checks which dock slot holds which
 * palette, with separate and with grouped panes. A layout value has to be in the profile before
 * Start() builds the main frame; PaneContents() then looks into the slots. The palettes are
 * compared with global pointers, which must be null again once the application object is gone.
 */
#include <gtest/gtest.h>

#include <QDockWidget>

#include "app/shell/MainFrame.h"
#include "app/shell/ZentroApp.h"
#include "base/settings/profile.h"
#include "document/DocumentPalettes.h"
#include "palettes/ImageInfo.h"
#include "palettes/LayerDlg.h"
#include "palettes/PalettePanes.h"
#include "palettes/UndoHistoryDlg.h"
#include "platform/registry.h"
#include "qt_app_support.h"

namespace {

class PalettePaneLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestQtApp();
        RegistryDelete(HKEY_CURRENT_USER, "Software\\Corvanti", nullptr);
    }
    void TearDown() override
    {
        // The program goes before the key, so that anything it writes while closing is deleted
        // too.
        app.reset();
        RegistryDelete(HKEY_CURRENT_USER, "Software\\Corvanti", nullptr);
    }

    CMainFrame* Start()
    {
        app = std::make_unique<CZentroApp>();
        EXPECT_TRUE(app->InitInstance({"velmora"}));
        return app->GetMainFrame();
    }

    static CSplitePane* PaneContents(CMainFrame* frame, int slot)
    {
        // Null stands both for a slot without a pane and for a pane whose widget is no
        // CSplitePane.
        QDockWidget* pane = frame->PalettePane(slot);
        return pane ? dynamic_cast<CSplitePane*>(pane->widget()) : nullptr;
    }

    std::unique_ptr<CZentroApp> app;
};

} // namespace

TEST_F(PalettePaneLayoutTest, SeparateLayoutGivesEachPaletteItsOwnPane)
{
    WriteProfileInt("Default", "group", 0);
    CMainFrame* frame = Start();
    for (int slot = 0; slot < CMainFrame::kPaletteSlots; ++slot) {
        CSplitePane* contents = PaneContents(frame, slot);
        ASSERT_TRUE(contents) << slot;
        // Slots count from 0, palette numbers from 1: slot 4 holds palette 5, the info palette.
        EXPECT_EQ(contents->Number(), slot + 1);
        EXPECT_EQ(contents->Splitter(), nullptr);
        EXPECT_EQ(contents->Palette(), FindPalette(slot + 1));
    }
    EXPECT_EQ(PaneContents(frame, 5)->Palette(), g_pLayerPalette);
    EXPECT_EQ(PaneContents(frame, 4)->Palette(), g_pInfoPalette);
    EXPECT_EQ(PaneContents(frame, 8)->Palette(), g_pHistoryPalette);
}

TEST_F(PalettePaneLayoutTest, GroupedLayoutSharesFourPanesAndClosingClearsEveryPalette)
{
    CMainFrame* frame = Start();
    // No "group" value was written, so grouping is the default. Slot 4, the info palette's place
    // in the separate layout, then has no pane.
    EXPECT_EQ(frame->PalettePane(4), nullptr);
    const std::pair<int, CInitDialogBarF*> expected[] = {
        {1, g_pInfoPalette}, {2, g_pLayerPalette}, {3, g_pHistoryPalette}};
    for (auto [slot, palette] : expected) {
        CSplitePane* contents = PaneContents(frame, slot);
        ASSERT_TRUE(contents && contents->Splitter()) << slot;
        ASSERT_TRUE(palette) << slot;
        EXPECT_TRUE(contents->Splitter()->isAncestorOf(palette)) << slot;
    }
    EXPECT_TRUE(GetDocumentPalette(DocumentPalette::History).window);

    app.reset();
    EXPECT_FALSE(g_pLayerPalette);
    EXPECT_FALSE(g_pHistoryPalette);
    EXPECT_FALSE(g_pInfoPalette);
    for (DocumentPalette which :
         {DocumentPalette::Layers, DocumentPalette::History, DocumentPalette::Info})
        EXPECT_FALSE(GetDocumentPalette(which).window);
}

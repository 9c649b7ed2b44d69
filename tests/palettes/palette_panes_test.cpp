/*
 * Checks that panes create the right palettes and that the global palette pointers and the
 * document's palette table follow the panes' lifetime. A pane built with true takes a group number
 * and holds several cells in a splitter; with false it takes a palette kind and holds that one
 * palette itself. Destroying a pane must clear what its palettes registered.
 */
#include "palettes/PalettePanes.h"

#include <gtest/gtest.h>

#include "app/qt_app_support.h"
#include "document/DocumentPalettes.h"
#include "palettes/ChannelDlg.h"
#include "palettes/ImageInfo.h"
#include "palettes/LayerDlg.h"
#include "palettes/NavigatorDlg.h"
#include "palettes/PathDlg.h"
#include "palettes/UndoHistoryDlg.h"

TEST(PalettePanes, GroupedPanesHoldTheirCellsInRowOrder)
{
    TestQtApp();
    // The palette kinds of groups 1 to 4 from top to bottom; group numbers start at 1, hence the
    // index group - 1.
    const std::vector<std::vector<int>> groups = {{1, 2, 3}, {4, 5}, {6, 7, 8}, {9, 10}};
    std::vector<std::unique_ptr<CSplitePane>> panes;
    for (int group = 1; group <= kPaletteGroups; ++group) {
        panes.push_back(std::make_unique<CSplitePane>(group, true));
        CPaneSplitter* splitter = panes.back()->Splitter();
        ASSERT_TRUE(splitter);
        ASSERT_EQ(splitter->count(), static_cast<int>(groups[group - 1].size()));
        for (int row = 0; row < splitter->count(); ++row) {
            auto* cell = dynamic_cast<CDFrameWnd*>(splitter->widget(row));
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->Kind(), groups[group - 1][row]);
            EXPECT_EQ(cell->Palette(), FindPalette(cell->Kind()));
        }
    }
    // The palette's parent is its cell and the cell's parent is the splitter; panes[1] is group 2.
    EXPECT_EQ(g_pInfoPalette->parentWidget()->parentWidget(), panes[1]->Splitter());
    EXPECT_TRUE(g_pLayerPalette);
    EXPECT_TRUE(g_pHistoryPalette);
    EXPECT_EQ(GetDocumentPalette(DocumentPalette::Layers).window, g_pLayerPalette);
    EXPECT_EQ(GetDocumentPalette(DocumentPalette::Paths).window, g_pPathsPalette);
    // Destroying the panes destroys their palettes, so no global pointer or table entry may be
    // left dangling.
    panes.clear();
    EXPECT_FALSE(g_pPathsPalette);
    EXPECT_FALSE(g_pInfoPalette);
    EXPECT_FALSE(g_pLayerPalette);
    EXPECT_FALSE(g_pHistoryPalette);
    EXPECT_FALSE(GetDocumentPalette(DocumentPalette::Layers).window);
}

TEST(PalettePanes, SeparatePanesFillThemselvesWithTheirPalette)
{
    TestQtApp();
    CSplitePane pane(PALETTE_LAYERS, false);
    EXPECT_EQ(pane.Splitter(), nullptr);
    ASSERT_EQ(pane.Palette(), g_pLayerPalette);
    pane.resize(220, 300);
    pane.show();
    EXPECT_EQ(g_pLayerPalette->geometry(), QRect(0, 0, 220, 300));
    EXPECT_TRUE(GetDocumentPalette(DocumentPalette::Layers).visible);
    // Collapsed to nothing, the palette keeps its last size.
    pane.resize(0, 300);
    EXPECT_EQ(g_pLayerPalette->geometry(), QRect(0, 0, 220, 300));
    // Visibility in the table follows the pane, although the palette still exists.
    pane.hide();
    EXPECT_FALSE(GetDocumentPalette(DocumentPalette::Layers).visible);

    CSplitePane channels(PALETTE_CHANNELS, false);
    EXPECT_EQ(channels.Palette(), g_pChannelPalette);
    CSplitePane paths(PALETTE_PATHS, false);
    EXPECT_EQ(paths.Palette(), g_pPathsPalette);
    CSplitePane navigator(PALETTE_NAVIGATOR, false);
    EXPECT_EQ(navigator.Palette(), g_pNavigatorPalette);
    // A kind past the last one gives an empty pane, not a failure.
    CSplitePane unknown(kPaletteKinds + 1, false);
    EXPECT_EQ(unknown.Palette(), nullptr);
}

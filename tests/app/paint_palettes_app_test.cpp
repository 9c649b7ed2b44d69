// The quick paint, brush and mask and swatches palettes in the running program: shown by their
// commands, driven with the mouse, and a stroke on a real image window painting with the
// colour and brush they set.

#include <QLabel>
#include <QTest>

#include "app/shell/command_actions.h"
#include "base/state/frame_globals.h"
#include "controls/GTColorSelectorWnd.h"
#include "paint_tools_fixture.h"
#include "palettes/BrushMaskDlg.h"
#include "palettes/PaintSwatch.h"
#include "palettes/QPaint.h"
#include "palettes/Swatch.h"
#include "platform/command_router.h"
#include "res/command_ids.h"
#include "res/paint_palettes.h"
#include "tooloptions/TextDlg.h"
#include "tools/brush_generated.h"
#include "tools/brush_table.h"

namespace {

TEST_F(PaintToolsTest, PaintPalettesSetTheColourAndBrushThatAStrokePaintsWith)
{
    for (UINT id : {ID_VIEW_PAINT, ID_VIEW_BRUSH_MASK, ID_VIEW_SWATCHES}) {
        frame->UpdateCommandStates();
        EXPECT_TRUE(TheCommandRouter().Update(id).enabled) << id;
        EXPECT_TRUE(TheCommandRouter().Execute(id)) << id;
    }
    ASSERT_NE(g_pQuickPaintPalette, nullptr);
    ASSERT_NE(g_pBrushMaskPalette, nullptr);
    ASSERT_NE(g_pSwatchPalette, nullptr);

    // The frame hands a colour change with its colour to the quick paint palette.
    SendMessage(g_hMainFrame, WM_FOREGROUND_CHANGED, RGB(255, 0, 0));
    EXPECT_EQ(g_pQuickPaintPalette->Readout(0)->text(), "R: 255");

    // A drag in the colour selector sets the foreground colour.
    GTColorSelectorWnd* selector = g_pQuickPaintPalette->Selector();
    QTest::mousePress(selector, Qt::LeftButton, {}, QPoint(selector->width() / 3, 10));
    QTest::mouseRelease(selector, Qt::LeftButton, {}, QPoint(selector->width() / 3, 10));
    EXPECT_EQ(g_foregroundColor, selector->GetColor());
    EXPECT_NE(g_foregroundColor, RGB(255, 0, 0));

    // A click on the web-safe yellow swatch makes yellow the foreground colour.
    SwatchTable& swatches = g_pSwatchPalette->Table();
    swatches.LoadWebSafe();
    g_pSwatchPalette->Refresh();
    const int yellow = 5; // levels run from 5 down: (5 - 5) x 36 + (5 - 5) x 6 + (5 - 0)
    ASSERT_EQ(swatches.Color(yellow), RGB(255, 255, 0));
    QWidget* grid = g_pSwatchPalette->Grid();
    QApplication::processEvents();
    ASSERT_FALSE(grid->size().isEmpty()) << grid->width() << " x " << grid->height();
    const QImage before = grid->grab().toImage();
    QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(yellow * 12 + 5, 5));
    EXPECT_EQ(g_foregroundColor, RGB(255, 255, 0));
    EXPECT_EQ(g_pQuickPaintPalette->Readout(1)->text(), "G: 255");
    EXPECT_NE(grid->grab().toImage(), before);

    // A drag in the brush preview makes a round generated brush of radius 4.24 current.
    QWidget* preview = g_pBrushMaskPalette->Preview();
    const QPoint centre(preview->width() / 2, preview->height() / 2);
    generated_brush_active = 0;
    QTest::mousePress(preview, Qt::LeftButton, {}, centre + QPoint(1, 1));
    QTest::mouseMove(preview, centre + QPoint(6, 6));
    QTest::mouseRelease(preview, Qt::LeftButton, {}, centre + QPoint(6, 6));
    EXPECT_EQ(generated_brush_active, 1);
    EXPECT_NEAR(current_generated_brush->GetRadius(), 4.24, 0.01);
    EXPECT_FLOAT_EQ(current_generated_brush->GetAspectRatio(), 1);

    // A stroke with the paintbrush paints yellow, about four pixels either side of its line.
    const COLORREF untouched = Pixel(30, 32);
    Choose(ID_TOOL_BRUSH);
    Drag(10, 20, 50, 20);
    EXPECT_EQ(Pixel(30, 20), RGB(255, 255, 0));
    EXPECT_GT(GetRValue(Pixel(30, 22)), GetRValue(untouched));
    EXPECT_EQ(Pixel(30, 32), untouched);
}

TEST_F(PaintToolsTest, SwapWhileEditingTheBackgroundShowsTheNewForegroundOnTheTextPage)
{
    Choose(ID_TOOL_TEXT);
    ASSERT_NE(g_pTextDlg, nullptr);
    ASSERT_TRUE(g_pTextDlg->isVisible());
    ASSERT_NE(g_pQuickPaintPalette, nullptr);
    SendMessage(g_hMainFrame, WM_FOREGROUND_CHANGED, RGB(200, 0, 0));
    SendMessage(g_hMainFrame, WM_BACKGROUND_CHANGED, RGB(0, 0, 200));
    QTest::mouseClick(g_pQuickPaintPalette->Swatch(IDC_QPAINT_BACKGROUND), Qt::LeftButton);
    ASSERT_TRUE(g_pQuickPaintPalette->Model().IsEditingBackground());

    TheCommandRouter().Execute(ID_SWAP_PAINT_COLORS);
    EXPECT_EQ(g_foregroundColor, RGB(0, 0, 200));
    EXPECT_EQ(g_backgroundColor, RGB(200, 0, 0));
    EXPECT_EQ(g_pTextDlg->TextColor(), RGB(0, 0, 200));
    EXPECT_EQ(g_pQuickPaintPalette->Readout(0)->text(), "R: 200");
}

} // namespace

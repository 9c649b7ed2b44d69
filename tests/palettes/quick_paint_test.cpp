#include "palettes/QPaint.h"

#include <gtest/gtest.h>

#include <vector>

#include <QLabel>
#include <QSpinBox>
#include <QTest>

#include "app/qt_app_support.h"
#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "controls/GTColorSelectorWnd.h"
#include "controls/PercentageCtrl.h"
#include "dialogs/SelectColorDialog.h"
#include "dialogs/modal_script.h"
#include "platform/message_box.h"
#include "palettes/PaintSwatch.h"
#include "res/paint_palettes.h"

namespace {

// Stands in for the open modeless dialog: records the colour messages it hears.
class DialogListener : public MessageTarget {
public:
    LRESULT WindowProc(UINT message, WPARAM, LPARAM) override
    {
        if (message == WM_FOREGROUND_CHANGED || message == WM_BACKGROUND_CHANGED)
            heard.push_back(message);
        return 1;
    }
    std::vector<UINT> heard;
};

class QuickPaintTest : public testing::Test {
protected:
    void SetUp() override
    {
        TestQtApp();
        m_foreground = g_foregroundColor;
        m_background = g_backgroundColor;
        g_foregroundColor = RGB(255, 0, 0);
        g_backgroundColor = RGB(0, 0, 255);
        g_openEffectDialog = &dialog;
    }
    void TearDown() override
    {
        g_openEffectDialog = nullptr;
        g_foregroundColor = m_foreground;
        g_backgroundColor = m_background;
    }

    std::unique_ptr<QPaint> MakePalette()
    {
        auto palette = std::make_unique<QPaint>();
        EXPECT_TRUE(palette->Create(nullptr, 405, 0, 8783));
        palette->show();
        return palette;
    }
    static std::string Text(QLabel* label) { return label->text().toStdString(); }

    DialogListener dialog;

private:
    COLORREF m_foreground = 0;
    COLORREF m_background = 0;
};

} // namespace

TEST_F(QuickPaintTest, CustomCellsStartFromQpaintOrTheirDefaults)
{
    WriteProfileInt("qpaint", "5", 0x123456);
    QuickPaintModel model;
    const COLORREF expected[kCustomColorCount] = {
        0x000000, 0xFFFFFF, 0x424242, 0x000084, 0x002973, 0x123456, 0x0000FF, 0x7B00D5,
        0xBDA5F7, 0xCEDEFF, 0x739CF7, 0x8CCEFF, 0x00FFFF, 0x00A5AD, 0x00A5FF, 0x008400,
        0x639C00, 0x00FF00, 0xFF0000, 0xEFB500, 0xFFFF00, 0x840084, 0x9C4A6B, 0xFF0084,
    };
    EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), g_crCustomColors));
    WriteProfileInt("qpaint", "5", 0x2929A5);
}

TEST_F(QuickPaintTest, ColoursFromOutsideAndTheSelector)
{
    QuickPaintModel model;
    std::vector<COLORREF> selector;
    model.SetSelectorSink([&](COLORREF c) { selector.push_back(c); });
    model.Initialise();
    ASSERT_EQ(selector.size(), 1u);
    EXPECT_EQ(model.Brightness(), 100);

    // The background from outside while the palette edits the foreground: the global, the
    // readouts and the bars change, the selector keeps its colour.
    model.SetColor(RGB(10, 20, 30), TRUE, FALSE, TRUE);
    EXPECT_EQ(g_backgroundColor, RGB(10, 20, 30));
    EXPECT_EQ(model.RedText(), "R: 10");
    EXPECT_EQ(selector.size(), 1u);
    EXPECT_EQ(dialog.heard, std::vector<UINT>{WM_BACKGROUND_CHANGED});
    // The edited one from outside reaches the selector.
    model.SetColor(RGB(0, 255, 0), TRUE, TRUE, TRUE);
    EXPECT_EQ(selector.back(), RGB(0, 255, 0));
    EXPECT_EQ(g_foregroundColor, RGB(0, 255, 0));

    // A brightness of 50 keeps hue and saturation.
    model.OnBrightness(50);
    EXPECT_EQ(g_foregroundColor, RGB(0, 127, 0));
    EXPECT_EQ(model.GreenText(), "G: 127"); // a half rounds down
    // A spin replaces one component by the low byte of its value.
    model.OnSpin(0, 0x1FF);
    EXPECT_EQ(g_foregroundColor, RGB(255, 127, 0));
}

TEST_F(QuickPaintTest, GreyModeKeepsTheColoursAndGivesThemBack)
{
    QuickPaintModel model;
    model.Initialise();
    model.OnDocChanged(1);
    EXPECT_TRUE(model.IsGreyMode());
    // Red turns its luminance grey, not white.
    EXPECT_EQ(g_foregroundColor, RGB(76, 76, 76));
    EXPECT_EQ(g_backgroundColor, RGB(28, 28, 28));
    EXPECT_EQ(g_crCustomColors[6], RGB(76, 76, 76));

    // Shift+cell stores the grey in the cell only until grey mode ends.
    const int stored = GetProfileInt("qpaint", "0", -1);
    model.OnCell(0, true);
    EXPECT_EQ(g_crCustomColors[0], RGB(76, 76, 76));
    EXPECT_EQ(GetProfileInt("qpaint", "0", -1), stored);

    model.OnDocChanged(0);
    EXPECT_FALSE(model.IsGreyMode());
    EXPECT_EQ(g_foregroundColor, RGB(255, 0, 0));
    EXPECT_EQ(g_backgroundColor, RGB(0, 0, 255));
    EXPECT_EQ(g_crCustomColors[0], RGB(0, 0, 0));
    EXPECT_EQ(model.Brightness(), 100);

    // Outside grey mode Shift+cell is kept.
    model.OnCell(3, true);
    EXPECT_EQ(GetProfileInt("qpaint", "3", -1), static_cast<int>(RGB(255, 0, 0)));
    WriteProfileInt("qpaint", "3", 0x000084);
    // Without a document nothing holds grey mode.
    model.OnDocChanged(1);
    EXPECT_EQ(model.OnIdleUpdate(nullptr), 0);
    EXPECT_FALSE(model.IsGreyMode());
}

TEST_F(QuickPaintTest, PaletteSwatchesBarsSpinsAndSelector)
{
    auto palette = MakePalette();
    EXPECT_EQ(Text(palette->Readout(0)), "R: 255");
    EXPECT_TRUE(palette->Swatch(IDC_QPAINT_FOREGROUND)->IsEdited());

    // Background swatch: the palette now edits the background; a second click opens the
    // chooser, whose OK sets it.
    QTest::mouseClick(palette->Swatch(IDC_QPAINT_BACKGROUND), Qt::LeftButton);
    EXPECT_TRUE(palette->Model().IsEditingBackground());
    EXPECT_EQ(Text(palette->Readout(2)), "B: 255");
    {
        ModalScript<SelectColorSheet> script([](SelectColorSheet&) { return IDOK; });
        QTest::mouseClick(palette->Swatch(IDC_QPAINT_BACKGROUND), Qt::LeftButton);
    }
    EXPECT_EQ(g_backgroundColor, RGB(0, 0, 255));

    // Swap while editing the background: only the background is announced.
    dialog.heard.clear();
    palette->WindowProc(WM_COMMAND, IDC_QPAINT_SWAP, 0);
    EXPECT_EQ(g_foregroundColor, RGB(0, 0, 255));
    EXPECT_EQ(g_backgroundColor, RGB(255, 0, 0));
    EXPECT_EQ(dialog.heard, std::vector<UINT>{WM_BACKGROUND_CHANGED});

    // A spin step of red from 255 stays at 255.
    palette->Spin(0)->stepUp();
    EXPECT_EQ(palette->Spin(0)->value(), 255);
    EXPECT_EQ(GetRValue(g_backgroundColor), 255);

    // Black, then a cell.
    QTest::mouseClick(palette->Swatch(IDC_QPAINT_BLACK), Qt::LeftButton);
    EXPECT_EQ(g_backgroundColor, RGB(0, 0, 0));
    QTest::mouseClick(palette->Swatch(IDC_QPAINT_FIRST_CELL + 12), Qt::LeftButton);
    EXPECT_EQ(g_backgroundColor, 0x00FFFFu);
    EXPECT_EQ(palette->Bar(IDC_QPAINT_GREEN_BAR)->GetSegmentValue(0), 255u);

    // A drag in the selector sets the edited colour.
    GTColorSelectorWnd* selector = palette->Selector();
    const QImage before = palette->grab().toImage();
    QTest::mousePress(selector, Qt::LeftButton, {}, QPoint(selector->width() / 2, 10));
    QTest::mouseMove(selector, QPoint(selector->width() / 2 + 5, 12));
    QTest::mouseRelease(selector, Qt::LeftButton, {}, QPoint(selector->width() / 2 + 5, 12));
    EXPECT_EQ(g_backgroundColor, selector->GetColor());
    EXPECT_NE(palette->grab().toImage(), before);

    // The red bar's drag recomposes the edited colour.
    CPercentageCtrl* red = palette->Bar(IDC_QPAINT_RED_BAR);
    const UINT redBefore = GetRValue(g_backgroundColor);
    const int split = red->Bar().SplitPosition(0, red->width());
    QTest::mousePress(red, Qt::LeftButton, {}, QPoint(split, red->height() / 2));
    QTest::mouseMove(red, QPoint(split + 20, red->height() / 2));
    QTest::mouseRelease(red, Qt::LeftButton, {}, QPoint(split + 20, red->height() / 2));
    const UINT dragged = red->GetSegmentValue(0);
    EXPECT_GT(dragged, redBefore);
    EXPECT_EQ(GetRValue(selector->GetColor()), dragged);
    EXPECT_EQ(GetRValue(g_backgroundColor), dragged);
    EXPECT_EQ(Text(palette->Readout(0)), "R: " + std::to_string(dragged));
    EXPECT_TRUE(palette->Model().BrightnessBarDragLook());
}

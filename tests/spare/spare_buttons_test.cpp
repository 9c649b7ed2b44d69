// The drop-down button, the colour button, the gradient caption, the exit link and the
// drawing helpers.

#include <gtest/gtest.h>

#include <QDialog>
#include <QMenu>
#include <QPainter>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <vector>

#include "app/qt_app_support.h"
#include "base/state/frame_globals.h"
#include "dialogs/ColorGridPageView.h"
#include "dialogs/SelectColorDialog.h"
#include "dialogs/modal_script.h"
#include "platform/message_box.h"
#include "spare/BXCoolBtn.h"
#include "spare/ColorButtonCombo.h"
#include "spare/ExitLink.h"
#include "spare/GradientStatic.h"
#include "spare/spare_drawing.h"

namespace {

TEST(GradientBands, TwoHundredFiftyFiveBandsOfTruncatedSteps)
{
    // Band n has the start colour plus n/255 of the difference, truncated per channel. For band
    // 254, red is 200 - 199.2, so 0; green is 10 + 244.04, so 254; blue is 99.6, so 99. The end
    // colour itself is never reached.
    const COLORREF start = RGB(200, 10, 0), end = RGB(0, 255, 100);
    EXPECT_EQ(GradientBandColor(start, end, 0), QColor(200, 10, 0));
    // Truncated as real numbers: 200 - 200/255 is 199, not 200.
    EXPECT_EQ(GradientBandColor(start, end, 1), QColor(199, 10, 0));
    EXPECT_EQ(GradientBandColor(start, end, 254), QColor(0, 254, 99)) << "254/255 of the way";

    // 510 pixels are twice the 255 bands, so band n covers exactly pixels 2n and 2n + 1 in either
    // direction.
    for (bool vertical : {false, true}) {
        QImage image(vertical ? 20 : 510, vertical ? 510 : 20, QImage::Format_RGB32);
        // Magenta is no colour of this gradient, so a pixel left unpainted fails the comparison.
        image.fill(Qt::magenta);
        {
            // The inner block ends the painter before the image is read.
            QPainter painter(&image);
            DrawGradientBands(painter, image.rect(), start, end, vertical);
        }
        for (int band = 0; band < 255; ++band)
            for (int along : {2 * band, 2 * band + 1}) {
                const QPoint at = vertical ? QPoint(7, along) : QPoint(along, 7);
                ASSERT_EQ(image.pixelColor(at), GradientBandColor(start, end, band)) << band;
            }
    }

    // Shorter than the band count: some bands are empty, none is left blank at the end.
    QImage narrow(100, 4, QImage::Format_RGB32);
    narrow.fill(Qt::magenta);
    {
        QPainter painter(&narrow);
        DrawGradientBands(painter, narrow.rect(), start, end, false);
    }
    // Bands 0 and 1 round to nothing; band 2 runs from 0 to trunc(3 x 100 / 255) = 1.
    EXPECT_EQ(narrow.pixelColor(0, 0), GradientBandColor(start, end, 2));
    // Band 254 runs from trunc(254 x 100 / 255) = 99 to 100 and so covers the last pixel.
    EXPECT_EQ(narrow.pixelColor(99, 0), GradientBandColor(start, end, 254));
}

TEST(GradientStatic, TheGradientUnderItsCaption)
{
    TestQtApp();
    CGradientStatic caption;
    // At 510 wide each band is 2 pixels, so band n starts at x = 2n.
    caption.resize(510, 24);
    caption.SetColors(RGB(0, 0, 128), RGB(240, 240, 240));
    QImage shot = caption.grab().toImage();
    // There is no text yet, so the gradient must be intact from the top row to the bottom one.
    for (int band : {0, 100, 254})
        for (int y : {0, 12, 23})
            EXPECT_EQ(shot.pixelColor(2 * band, y), GradientBandColor(RGB(0, 0, 128), RGB(240, 240, 240), band));

    caption.SwapColors();
    EXPECT_EQ(caption.StartColor(), RGB(240, 240, 240));
    caption.SetWindowText("Layers");
    shot = caption.grab().toImage();
    EXPECT_EQ(shot.pixelColor(0, 12), QColor(240, 240, 240));
    // The text starts 10 pixels in: the first columns keep the gradient.
    int firstInk = -1;
    // Looks column by column for the first pixel that differs from its band's colour; x / 2 is the
    // band. Columns are the outer loop, so the result is the leftmost ink at any height.
    for (int x = 0; x < 200 && firstInk < 0; ++x)
        for (int y = 0; y < 24; ++y)
            if (shot.pixelColor(x, y) != GradientBandColor(RGB(240, 240, 240), RGB(0, 0, 128), x / 2)) {
                firstInk = x;
                break;
            }
    EXPECT_GE(firstInk, 10);
    // The upper limit also catches a caption that wasn't drawn, or one placed too far in; the gap
    // above 10 allows for the first letter's own left margin.
    EXPECT_LT(firstInk, 20);
}

// A window that keeps the commands posted to it.
class CommandSink : public QWidget, public MessageTarget {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM) override
    {
        if (message == WM_COMMAND)
            commands.push_back(static_cast<UINT>(wParam));
        return 0;
    }
    std::vector<UINT> commands;
};

// A button of 120 x 30 with the command 7001 on a window that collects commands. Clicks use the
// button's own coordinates, where x = 115 is in the arrow part and x = 30 in the caption.
class CoolButton : public ::testing::Test {
protected:
    void SetUp() override
    {
        sink.resize(300, 100);
        ASSERT_TRUE(button->Create("Print", 0, QRect(10, 10, 120, 30), &sink, 7001));
        sink.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&sink));
    }
    // Commands are posted, not sent, so the queue has to run before looking. The list is never
    // cleared: each call returns what has arrived since the start of the test.
    std::vector<UINT> Posted()
    {
        DispatchPostedMessages();
        return sink.commands;
    }

    // Declared first because members are built in order, and the widgets below need the
    // application object.
    QApplication& app = TestQtApp();
    CommandSink sink;
    BXCoolBtn* button = new BXCoolBtn;
};

TEST_F(CoolButton, WithoutItemsTheArrowIsPartOfTheButton)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(115, 15));
    EXPECT_EQ(Posted(), std::vector<UINT>{7001});
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(30, 15));
    EXPECT_EQ(Posted(), (std::vector<UINT>{7001, 7001}));
}

TEST_F(CoolButton, ReleasedOutsideItPostsNothing)
{
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(30, 15));
    EXPECT_TRUE(button->IsPressed());
    // The release point is outside the 120 x 30 button, so the press is dropped and the button
    // comes up again.
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(200, 60));
    EXPECT_FALSE(button->IsPressed());
    EXPECT_TRUE(Posted().empty());
}

TEST_F(CoolButton, TheArrowOpensTheMenuWhoseItemsPostTheirCommands)
{
    ASSERT_TRUE(button->AddMenuItem(7101, "Print &Preview", 0));
    ASSERT_TRUE(button->AddMenuItem(7102, "Print &Setup", 0));
    bool sawOpen = false;
    // The click further down doesn't return while the menu is open, so the check is queued
    // beforehand and runs inside the menu's own event loop.
    QTimer::singleShot(0, [&] {
        sawOpen = button->IsMenuOpen() && button->Menu().isVisible();
        button->Menu().actions()[1]->trigger();
        // Triggering an action from code doesn't close the menu; without this call the click would
        // never return.
        button->Menu().close();
    });
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(115, 15));
    EXPECT_TRUE(sawOpen);
    EXPECT_FALSE(button->IsMenuOpen());
    // Choosing an item posts that item's command alone, without the button's own 7001.
    EXPECT_EQ(Posted(), std::vector<UINT>{7102});

    // The caption part is still the button.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(30, 15));
    EXPECT_EQ(Posted(), (std::vector<UINT>{7102, 7001}));
}

TEST_F(CoolButton, DrawsItsFrameArrowAndPicture)
{
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // One pixel in the mask colour shows that masking works per pixel: it must disappear while the
    // red around it stays.
    picture.setPixel(0, 0, qRgb(0, 255, 0));  // the mask colour
    ASSERT_TRUE(button->SetButtonBitmap(picture, RGB(0, 255, 0)));
    const QImage shot = button->grab().toImage();
    EXPECT_EQ(shot.pixelColor(0, 0), QColor(Qt::black)) << "the frame of an enabled button";
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(Qt::red));
    // The picture starts at (3, 3), so its masked corner shows the button's face there.
    EXPECT_EQ(shot.pixelColor(3, 3), button->palette().color(QPalette::Button)) << "masked";
    // The arrow's tip at the centre of the 13-pixel part, two rows above it 5 pixels wide.
    const int xs = 1 + 118 - 15, cx = (xs + xs + 13) / 2, cy = (1 + 29 - 2) / 2;
    const QColor ink = button->palette().color(QPalette::WindowText);
    // The values above give xs = 104, cx = 110 and cy = 14. The tip is at (110, 14), and two rows
    // higher the arrow reaches from 108 to 112.
    EXPECT_EQ(shot.pixelColor(cx, cy), ink);
    EXPECT_EQ(shot.pixelColor(cx - 2, cy - 2), ink);
    EXPECT_EQ(shot.pixelColor(cx + 2, cy - 2), ink);
    // The tip is a single pixel wide.
    EXPECT_NE(shot.pixelColor(cx - 1, cy), ink);
}

class ColorCombo : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The chooser writes to the program's global colours, so they are saved here and put back
        // in TearDown() for the tests that follow.
        savedForeground = g_foregroundColor;
        savedBackground = g_backgroundColor;
        parent.resize(200, 60);
        // The fourth argument selects the global colour the button sets: 0 here for the
        // foreground, and 1 further down for the background.
        ASSERT_TRUE(button->CreateColorButton(QRect(10, 10, 60, 24), &parent, 7201, 0, RGB(10, 20, 30)));
        parent.show();
    }
    void TearDown() override
    {
        g_foregroundColor = savedForeground;
        g_backgroundColor = savedBackground;
    }
    // The web-safe page's first cell is white.
    static int ChooseWhite(SelectColorSheet& sheet)
    {
        // The web-safe page is the second tab.
        sheet.Tabs()->setCurrentIndex(1);
        const RECT cell = sheet.WebSafePage()->Page().Grid().CellRect(0);
        // Calls the page's handler directly, one pixel inside the cell so that the click is not on
        // its border.
        sheet.WebSafePage()->Page().OnLButtonDown({cell.left + 1, cell.top + 1});
        return IDOK;
    }

    QApplication& app = TestQtApp();
    QWidget parent;
    spare::CButtonCombo* button = new spare::CButtonCombo;
    COLORREF savedForeground = 0, savedBackground = 0;
};

TEST_F(ColorCombo, OkSetsTheProgramsColourCancelNothing)
{
    EXPECT_EQ(button->grab().toImage().pixelColor(20, 12), QColor(10, 20, 30));
    g_foregroundColor = RGB(1, 2, 3);
    {
        // The script must exist before the click, because the chooser runs modally inside it and
        // the script supplies the answer that closes it.
        ModalScript<SelectColorSheet> cancel([](SelectColorSheet&) { return IDCANCEL; });
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(20, 12));
    }
    // Cancel leaves both the button's own colour and the global one as they were.
    EXPECT_EQ(button->Color(), RGB(10, 20, 30));
    EXPECT_EQ(g_foregroundColor, RGB(1, 2, 3));
    {
        // The arrow part opens the chooser too, and shows the arrow look.
        ModalScript<SelectColorSheet> ok(ChooseWhite);
        // x = 55 lies in the arrow part of a button 60 wide; x = 20 is in the colour box.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(55, 12));
    }
    // The arrow look remains after the chooser has closed, until ResetArrow() is called.
    EXPECT_TRUE(button->IsArrow());
    EXPECT_EQ(button->Color(), RGB(255, 255, 255));
    EXPECT_EQ(g_foregroundColor, RGB(255, 255, 255));
    EXPECT_EQ(button->grab().toImage().pixelColor(20, 12), QColor(255, 255, 255));
    button->ResetArrow();
    EXPECT_FALSE(button->IsArrow());

    // Destroyed before the fixture's parent window, and a Qt child then leaves its parent's list,
    // so it isn't deleted twice.
    spare::CButtonCombo back;
    ASSERT_TRUE(back.CreateColorButton(QRect(80, 10, 60, 24), &parent, 7202, 1, RGB(0, 0, 0)));
    g_backgroundColor = RGB(9, 9, 9);
    {
        ModalScript<SelectColorSheet> ok(ChooseWhite);
        QTest::mouseClick(&back, Qt::LeftButton, {}, QPoint(20, 12));
    }
    // White is also what the foreground holds from the step before, so the start value (9, 9, 9)
    // is what proves that the background was written.
    EXPECT_EQ(g_backgroundColor, RGB(255, 255, 255));
    EXPECT_EQ(g_foregroundColor, RGB(255, 255, 255)) << "only the background";

    // Disabled: no colour box, the arrow in grey with white spots.
    back.setEnabled(false);
    const QImage shot = back.grab().toImage();
    // The same point showed the chosen colour while the button was enabled; now the plain face
    // shows through.
    EXPECT_EQ(shot.pixelColor(20, 12), back.palette().color(QPalette::Button));
    EXPECT_EQ(shot.pixelColor(60 - 6, 24 / 2 + 1), QColor(Qt::white));
}

// With a text the control acts as a link: underlined, dark grey, and a click accepts the dialog it
// sits in, which also hides it. As a plain frame it has neither the underline nor the grey.
TEST(ExitLink, AcceptsItsDialog)
{
    TestQtApp();
    QDialog dialog;
    auto* link = new CExitLink("Close", SS_LEFT, &dialog);
    link->resize(100, 20);
    dialog.show();
    EXPECT_TRUE(link->font().underline());
    EXPECT_EQ(link->TextColor(), QColor(64, 64, 64));
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());

    CExitLink frame("", SS_BLACKFRAME);
    EXPECT_FALSE(frame.font().underline());
    EXPECT_NE(frame.TextColor(), QColor(64, 64, 64));
}

// Embossing turns a drawn pixel into shadow and puts a highlight one pixel to the right and below:
// black at (2, 2) gives shadow there and highlight at (3, 3). Pixels in the face or highlight
// colour count as background and cast no shadow.
TEST(SpareDrawing, EmbossedAreaAndDownloadArrow)
{
    const ButtonColors colors{QColor(192, 192, 192), QColor(255, 255, 255), QColor(128, 128, 128)};
    QImage area(6, 6, QImage::Format_RGB32);
    area.fill(colors.face);
    area.setPixelColor(2, 2, Qt::black);
    area.setPixelColor(4, 4, colors.highlight);
    DrawEmbossedArea(area, area.rect(), colors);
    EXPECT_EQ(area.pixelColor(2, 2), colors.shadow);
    EXPECT_EQ(area.pixelColor(3, 3), colors.highlight);
    EXPECT_EQ(area.pixelColor(4, 4), colors.highlight) << "highlight pixels stay";
    EXPECT_EQ(area.pixelColor(1, 1), colors.face);

    QImage arrow(20, 20, QImage::Format_RGB32);
    arrow.fill(Qt::white);
    {
        QPainter painter(&arrow);
        // Blue separates the two parts of the symbol: the arrow is black whatever the pen, while
        // the bar takes the pen's colour.
        painter.setPen(Qt::blue);
        DrawDownloadArrow(painter, arrow.rect());
    }
    EXPECT_EQ(arrow.pixelColor(10, 7), QColor(Qt::black)) << "the shaft";
    EXPECT_EQ(arrow.pixelColor(10, 11), QColor(Qt::black)) << "the tip";
    EXPECT_EQ(arrow.pixelColor(13, 7), QColor(Qt::white));
    EXPECT_EQ(arrow.pixelColor(7, 14), QColor(Qt::blue)) << "the bar in the pen";
    EXPECT_EQ(arrow.pixelColor(13, 14), QColor(Qt::blue));
    // The bar's last pixel is at x = 13.
    EXPECT_EQ(arrow.pixelColor(14, 14), QColor(Qt::white));
}

}  // namespace

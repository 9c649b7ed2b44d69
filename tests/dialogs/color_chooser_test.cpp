/*
 * Tests the colour chooser page by page and then as a whole sheet. The custom page is driven
 * through its number boxes, direct pointer calls and real Qt mouse events, and its drawing is
 * compared pixel by pixel; the web-safe and named pages are driven through their grids. Every page
 * writes its choice through pointers to a colour and a name that the caller owns, and the tests
 * read those to see what was chosen. The sheet passes the colour between pages and hands it back
 * only after OK.
 */
#include "dialogs/SelectColorDialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTabWidget>

#include "app/qt_app_support.h"
#include "dialogs/ColorGridPageView.h"
#include "dialogs/ColorPickerDlgView.h"
#include "dialogs/modal_script.h"
#include "platform/message_box.h"

namespace {

using Edit = CColorPickerDlg::Edit;

class ColorChooserTest : public ::testing::Test {
protected:
    void SetUp() override { TestQtApp(); }

    // A custom page on `colour`, laid out as in the sheet.
    std::unique_ptr<ColorPickerDlgView> CustomPage(COLORREF colour)
    {
        // The page writes through these two pointers as it is edited, so they point to members,
        // which outlive the view a test holds.
        m_colour = colour;
        return std::make_unique<ColorPickerDlgView>(&m_colour, &m_name);
    }

    COLORREF m_colour = 0;
    std::string m_name;
};

// The markers are drawn by inverting the picture beneath them, so this gives the colour expected
// on a marker's edge.
QRgb Inverted(QRgb c)
{
    return qRgb(255 - qRed(c), 255 - qGreen(c), 255 - qBlue(c));
}

} // namespace

TEST_F(ColorChooserTest, TypedNumbersAreLimitedAndNameTheColour)
{
    auto view = CustomPage(RGB(10, 20, 30));
    struct Row {
        const char* name;
        Edit edit;
        int typed;
        int shown;
        COLORREF colour;
        const char* hex;
    };
    // The rows share one page and build on each other: the red limited to 0 in the first is still
    // 0 in the second. A null hex skips the colour check for that row.
    const Row rows[] = {
        {"red below 0", CColorPickerDlg::EditRed, -5, 0, RGB(0, 20, 30), "00141E"},
        {"green above 255", CColorPickerDlg::EditGreen, 300, 255, RGB(0, 255, 30), "00FF1E"},
        {"hue 400", CColorPickerDlg::EditHue, 400, 359, 0, nullptr},
        {"value 0 is black", CColorPickerDlg::EditValue, 0, 0, RGB(0, 0, 0), "000000"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The boxes limit what they are given to their range, so 400 becomes the highest hue, 359.
        view->Edit(row.edit)->setValue(row.typed);
        EXPECT_EQ(view->Edit(row.edit)->value(), row.shown);
        if (row.hex) {
            EXPECT_EQ(m_colour, row.colour);
            EXPECT_EQ(m_name, row.hex);
        }
    }
    // An HSB edit recomputes RGB: hue 240 at full saturation and value is blue.
    view->Edit(CColorPickerDlg::EditValue)->setValue(255);
    view->Edit(CColorPickerDlg::EditSaturation)->setValue(255);
    view->Edit(CColorPickerDlg::EditHue)->setValue(240);
    EXPECT_EQ(m_colour, RGB(0, 0, 255));
    EXPECT_EQ(view->Edit(CColorPickerDlg::EditBlue)->value(), 255);
    EXPECT_EQ(m_name, "0000FF");
}

TEST_F(ColorChooserTest, WheelBarAndCubeFollowThePointer)
{
    auto view = CustomPage(RGB(128, 64, 32));
    CColorPickerDlg& page = view->Page();
    const POINT centre = page.WheelCentre();
    const RECT bar = page.Bar();

    // The centre has no direction, so the hue is 0 there. The press also starts a drag, which is
    // why the moves after it count.
    page.OnLButtonDown(centre);
    EXPECT_EQ(page.GetSaturation(), 0);
    EXPECT_EQ(page.GetHue(), 0);
    // Hue runs counterclockwise from the right, which puts straight up at 90; saturation stops at
    // 255 however far out the pointer is.
    page.OnMouseMove({centre.x, centre.y - 300}); // far above the rim
    EXPECT_EQ(page.GetSaturation(), 255);
    EXPECT_EQ(page.GetHue(), 90);
    page.OnLButtonUp({0, 0});
    EXPECT_EQ(m_name.size(), 6u);

    page.OnLButtonDown({bar.left + 5, bar.top});
    EXPECT_EQ(page.GetValue(), 255);
    page.OnMouseMove({bar.left + 5, bar.bottom - 1});
    // The last row of the bar may still stand for a little more than 0; only a pointer below the
    // bar is sure to give 0.
    EXPECT_LE(page.GetValue(), 2);
    page.OnMouseMove({bar.left + 5, bar.bottom + 50}); // below the bar
    EXPECT_EQ(page.GetValue(), 0);
    page.OnLButtonUp({0, 0});

    // Drag the red marker below the origin, then above the red end, with the mouse.
    const RECT cube = page.CubeArea();
    auto send = [&](QEvent::Type type, int x, int y) {
        const QPointF at(x, y);
        // As in a real release, the button is named as the cause but is no longer among those held
        // down.
        QMouseEvent event(type, at, view->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(view.get(), &event);
    };
    auto dragRed = [&](int y) {
        // Looked up for every drag, since the marker moves with the red value. Its middle is 5
        // pixels in from the corner.
        const RECT marker = page.AxisMarker(0);
        send(QEvent::MouseButtonPress, marker.left + 5, marker.top + 5);
        ASSERT_TRUE(page.HasCapture());
        send(QEvent::MouseMove, cube.left, y);
        send(QEvent::MouseButtonRelease, cube.left, y);
    };
    // Past either end of the axis the value stops at 0 or 255 instead of running on.
    dragRed(cube.top + 190);
    EXPECT_EQ(page.GetRed(), 0);
    dragRed(cube.top - 40);
    EXPECT_EQ(page.GetRed(), 255);
    EXPECT_EQ(GetRValue(m_colour), 255);
    EXPECT_EQ(view->Edit(CColorPickerDlg::EditRed)->value(), 255);

    // A press beside every marker and outside the wheel and the bar does nothing.
    const COLORREF before = m_colour;
    page.OnLButtonDown({cube.left + 1, cube.top + 1});
    // The corner of the square around the wheel lies outside the circle itself.
    page.OnLButtonDown({page.WheelArea().right - 1, page.WheelArea().top + 1});
    EXPECT_FALSE(page.HasCapture());
    EXPECT_EQ(m_colour, before);
}

TEST_F(ColorChooserTest, MarkersAreDrawnAtTheChosenColour)
{
    auto view = CustomPage(RGB(255, 0, 0));
    view->resize(view->minimumSize());
    CColorPickerDlg& page = view->Page();
    // grab renders the widget without showing it on a screen.
    const QImage shot = view->grab().toImage();
    const RECT wheel = page.WheelArea();
    const RECT cube = page.CubeArea();

    // Hue 0, saturation 255: the wheel marker sits on the rim at the right.
    const RECT wm = page.WheelMarker();
    // The marker's middle is 5 pixels from its corner, and the wheel's radius is 100.
    EXPECT_EQ(wm.left + 5, page.WheelCentre().x + 100);
    EXPECT_EQ(wm.top + 5, page.WheelCentre().y);
    // The middle of the marker's left edge. The wheel image has its own origin, so the wheel's
    // corner is subtracted before its pixel is read.
    const QPoint wheelEdge(wm.left, wm.top + 5);
    EXPECT_EQ(shot.pixel(wheelEdge),
              Inverted(view->WheelImage().pixel(wheelEdge.x() - wheel.left,
                                                wheelEdge.y() - wheel.top)));

    // Red 255 puts the red marker on the red end; green and blue 0 on the origin.
    const RECT rm = page.AxisMarker(0);
    EXPECT_EQ(rm.left + 5, cube.left + CColorPickerDlg::kCubeRedEnd.x);
    EXPECT_EQ(rm.top + 5, cube.top + CColorPickerDlg::kCubeRedEnd.y);
    const QPoint cubeEdge(rm.left, rm.top + 5);
    EXPECT_EQ(shot.pixel(cubeEdge), Inverted(view->CubeImage().pixel(cubeEdge.x() - cube.left,
                                                                     cubeEdge.y() - cube.top)));
    const RECT gm = page.AxisMarker(1);
    EXPECT_EQ(gm.left + 5, cube.left + CColorPickerDlg::kCubeOrigin.x);

    // Value 255: the bar marker at the bar's top, the bar's top row at full colour.
    EXPECT_EQ(page.BarMarker().top + 4, page.Bar().top);
    // A COLORREF keeps red in its lowest byte and a QRgb in the third, so the channels are taken
    // apart and put together again.
    EXPECT_EQ(shot.pixel(page.Bar().left + 10, page.Bar().top + 20),
              QColor(page.BarColors()[20] & 0xFF, (page.BarColors()[20] >> 8) & 0xFF,
                     (page.BarColors()[20] >> 16) & 0xFF)
                  .rgb());
    EXPECT_EQ(page.BarColors().front(), RGB(253, 0, 0)); // (201 - 1) * 255 / 201
    // The swatches: old and new.
    EXPECT_EQ(shot.pixelColor(page.NewSwatch().left + 10, page.NewSwatch().top + 10),
              QColor(255, 0, 0));
}

TEST_F(ColorChooserTest, WebSafeAndNamedPages)
{
    COLORREF colour = RGB(51, 102, 153);
    std::string name;
    // Made without a parent, so no other widget deletes it and the test has to own it.
    std::unique_ptr<ColorGridPageView> web(ColorGridPageView::WebSafe(&colour, &name, nullptr));
    // Activating a page makes it read the colour again through its pointer; the test relies on
    // this after changing the colour directly.
    web->OnSetActive();
    EXPECT_EQ(web->Page().Selected(), 164);
    const RECT cell164 = web->Page().Grid().CellRect(164);
    const RECT origin = web->Page().Grid().CellRect(0);
    // Cells run down the columns, twelve to each: 13 * 12 + 8 = 164.
    EXPECT_EQ((cell164.left - origin.left) / RectWidth(origin), 13);
    EXPECT_EQ((cell164.top - origin.top) / RectHeight(origin), 8);
    EXPECT_EQ(web->ColorEdit()->text(), "(#336699)");
    EXPECT_EQ(web->RgbEdit()->text(), "(51, 102, 153)");

    colour = RGB(1, 2, 3); // not web-safe: no cell, the texts still show it
    web->OnSetActive();
    EXPECT_EQ(web->Page().Selected(), -1);
    EXPECT_EQ(web->ColorEdit()->text(), "(#010203)");

    // Clicks and tips in the strip beyond the whole cells do nothing.
    const RECT trimmed = web->Page().Grid().Trimmed();
    // The right edge of a RECT is exclusive, so this is the first point past the last whole cell.
    web->Page().OnLButtonDown({trimmed.right, trimmed.top + 1});
    EXPECT_EQ(colour, RGB(1, 2, 3));
    EXPECT_EQ(web->Page().ToolTipAt({trimmed.right, trimmed.top + 1}), "");
    EXPECT_EQ(web->Page().ToolTipAt({origin.left, origin.top}), "(#FFFFFF)");
    web->Page().OnLButtonDown({cell164.left + 1, cell164.top + 1});
    EXPECT_EQ(colour, RGB(51, 102, 153));
    // A click stores the name as bare hex digits, without the brackets and # of the text shown.
    EXPECT_EQ(name, "336699");

    colour = RGB(0, 255, 255);
    std::unique_ptr<ColorGridPageView> named(ColorGridPageView::Named(&colour, &name, nullptr));
    named->OnSetActive();
    EXPECT_EQ(named->Page().Selected(), 2);
    EXPECT_EQ(named->ColorEdit()->text(), "aqua (#00FFFF)");
    // Switching names off changes only the text; the chosen colour stays.
    named->UseNameCheck()->click();
    EXPECT_EQ(named->ColorEdit()->text(), "(#00FFFF)");
    EXPECT_EQ(colour, RGB(0, 255, 255));
    const RECT navy = named->Page().Grid().CellRect(95);
    named->Page().OnLButtonDown({navy.left + 1, navy.top + 1}); // the view's click reads the check
    // Names are switched on again, so the tip shows the name once more.
    named->UseNameCheck()->click();
    EXPECT_EQ(named->Page().ToolTipAt({navy.left + 1, navy.top + 1}), "navy (#000080)");
}

TEST_F(ColorChooserTest, SheetReturnsTheChosenColourOnlyAfterOk)
{
    struct Row {
        const char* name;
        int answer;
        int result;
        COLORREF expected;
    };
    // Both rows choose navy inside the sheet and differ only in the answer, so the caller's colour
    // shows what the answer does.
    const Row rows[] = {
        {"cancel", IDCANCEL, 0, RGB(9, 8, 7)},
        {"ok", IDOK, 1, RGB(0, 0, 128)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        COLORREF colour = RGB(9, 8, 7);
        // Set up before the sheet opens, because SelectColorDialog returns only once the script
        // has answered it.
        ModalScript<SelectColorSheet> script([&](SelectColorSheet& sheet) {
            EXPECT_EQ(sheet.windowTitle(), "Select Color");
            EXPECT_EQ(sheet.Tabs()->count(), 3);
            EXPECT_EQ(sheet.Tabs()->tabText(0), "Custom Color");
            sheet.Tabs()->setCurrentIndex(2);
            const RECT navy = sheet.NamedPage()->Page().Grid().CellRect(95);
            sheet.NamedPage()->Page().OnLButtonDown({navy.left + 1, navy.top + 1});
            // The custom page shows what another page chose.
            sheet.Tabs()->setCurrentIndex(0);
            EXPECT_EQ(sheet.CustomPage()->Edit(CColorPickerDlg::EditBlue)->value(), 128);
            EXPECT_EQ(sheet.CustomPage()->Page().GetCurrentColor(), RGB(0, 0, 128));
            return row.answer;
        });
        EXPECT_EQ(SelectColorDialog(&colour), row.result);
        EXPECT_EQ(colour, row.expected);
    }
}

TEST_F(ColorChooserTest, NumberBoxesShowThreeDigitsAndTheSwatchLabelsStandClear)
{
    auto view = CustomPage(RGB(255, 128, 0));
    view->resize(view->minimumSize());
    view->show();
    // The layouts must have run before any geometry is measured.
    QCoreApplication::processEvents();
    for (int edit = 0; edit < CColorPickerDlg::EditCount; ++edit) {
        SCOPED_TRACE(edit);
        QSpinBox* box = view->Edit(static_cast<Edit>(edit));
        QLineEdit* text = box->findChild<QLineEdit*>();
        ASSERT_NE(text, nullptr);
        // 359 is the highest number a box has to show; 2 pixels are left over beside it.
        EXPECT_GE(text->contentsRect().width(), text->fontMetrics().horizontalAdvance("359") + 2);
    }
    QList<QRect> taken;
    for (QWidget* group : view->findChildren<QGroupBox*>())
        taken.append(group->geometry());
    for (QLabel* label : view->findChildren<QLabel*>()) {
        if (label->text() != "Old" && label->text() != "New")
            continue;
        SCOPED_TRACE(label->text().toStdString());
        QRect shown = label->geometry();
        // A label may be wider than its words, so only the part covered by text is tested for
        // overlap.
        shown.setWidth(label->fontMetrics().horizontalAdvance(label->text()));
        for (const QRect& group : taken)
            EXPECT_FALSE(shown.intersects(group));
        // The rectangle is fixed, which works because the view was resized to its minimum size.
        EXPECT_FALSE(shown.intersects(QRect(380, 258, 60, 58))) << "over the swatches";
    }
}

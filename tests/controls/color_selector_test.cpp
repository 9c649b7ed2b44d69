/*
 * Checks the colour selector from the bottom up: the colour conversions and hue row in
 * GTDrawHelper, then ColorSelectorModel's split of a colour into Z, X and Y, then the window that
 * turns keys and drags into model changes. The hue row is compared with SlowHueRow, a second
 * computation of the same ramp, so a change of rounding in one must be made in the other. Listener
 * takes the place of the linked window and records the notices sent to it. Order counts: the mode
 * is set before the colour that it splits, and the listener is linked before the first change it
 * should hear.
 */
#include "controls/GTColorSelectorWnd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <QTest>

#include "app/qt_app_support.h"
#include "controls/GTDrawHelper.h"

namespace {

class Listener : public MessageTarget {
public:
    // lParam is read as a ColorSelectorNotify pointer only for this one message, and the colour is
    // copied out of it. ids and colours grow together, but the tests clear only colours, so their
    // indexes stop matching after that.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COLORSELECTOR_CHANGED) {
            ids.push_back(static_cast<UINT>(wParam));
            colours.push_back(reinterpret_cast<const ColorSelectorNotify*>(lParam)->color);
        }
        return 1;
    }
    std::vector<UINT> ids;
    std::vector<COLORREF> colours;
};

// The hue ramp written out pixel by pixel: the sextant a pixel falls in, its start value
// and step, and the pixel's distance from the sextant's first pixel.
std::vector<BYTE> SlowHueRow(int width, double s, double v)
{
    std::vector<BYTE> row(static_cast<std::size_t>(width) * 3);
    // Levels are 20-bit fixed point. v is first cut to a whole byte, so 0.5 gives int(127.5) = 127
    // and top is 127 x 2^20. The largest, 255 x 2^20, still fits in an int.
    const double top = static_cast<double>(static_cast<int>(v * 255) * (1 << 20));
    const double lowReal = top * (1 - s);
    const double low = std::trunc(lowReal);
    const double l = width / 6.0;
    for (int i = 0; i < width; ++i) {
        int k = 0, begin = 0, end = 0;
        // The bounds are k x width / 6, cut down: at width 13 the ends are 2, 4, 6, 8, 10 and 13.
        // The 0.1 keeps rounding error from cutting the last end to width - 1, which would leave
        // the last pixel in no sextant. In very narrow rows a sextant can be empty (begin == end)
        // and is passed over.
        for (k = 0; k < 6; ++k) {
            begin = static_cast<int>(std::trunc(k * l));
            end = static_cast<int>(std::trunc(k < 5 ? (k + 1) * l : 6 * l + 0.1));
            if (i < end)
                break;
        }
        const int n = end - begin;
        const bool rising = k % 2 == 0;
        const double start = rising ? low : top;
        // A one-pixel sextant has no step, which also avoids dividing by n - 1 = 0. The step is
        // cut towards zero, so a ramp may stop just short of its target level but doesn't pass it.
        const double step = n < 2 ? 0 : std::trunc((rising ? top - low : lowReal - top) / (n - 1));
        const double ramp = start + (i - begin) * step;
        double rgb[3];
        switch (k) {
        case 0: rgb[0] = top, rgb[1] = ramp, rgb[2] = low; break;
        case 1: rgb[0] = ramp, rgb[1] = top, rgb[2] = low; break;
        case 2: rgb[0] = low, rgb[1] = top, rgb[2] = ramp; break;
        case 3: rgb[0] = low, rgb[1] = ramp, rgb[2] = top; break;
        case 4: rgb[0] = ramp, rgb[1] = low, rgb[2] = top; break;
        default: rgb[0] = top, rgb[1] = low, rgb[2] = ramp; break;
        }
        // Bytes are stored blue, green, red, so c = 0 (red) lands at offset 2.
        for (int c = 0; c < 3; ++c)
            row[i * 3 + 2 - c] = static_cast<BYTE>(std::floor(rgb[c] / (1 << 20)));
    }
    return row;
}

} // namespace

TEST(ColorSelectorConversions, RangesAndRounding)
{
    // A half rounds down: 0.5 x 255 - 0.5 = 127.
    EXPECT_EQ(GTDrawHelper::HsvToRgb(0, 0, 0.5), 0x7F7F7Fu);
    EXPECT_EQ(GTDrawHelper::HsvToRgb(360, 1, 1), RGB(255, 0, 0)); // 360 counts as 0
    EXPECT_EQ(GTDrawHelper::HsvToRgb(240, 1, 1), RGB(0, 0, 255));
    EXPECT_EQ(GTDrawHelper::HsvToRgb(361, 1, 1), 0u);
    EXPECT_EQ(GTDrawHelper::HsvToRgb(0, 1.5, 1), 0u);
    EXPECT_EQ(GTDrawHelper::HsvToRgb(0, 1, NAN), 0u);

    double h, s, v;
    ASSERT_EQ(GTDrawHelper::RgbToHsv(1, 1, 0, &h, &s, &v), 0);
    EXPECT_DOUBLE_EQ(h, 60.0);
    EXPECT_DOUBLE_EQ(s, 1.0);
    EXPECT_DOUBLE_EQ(v, 1.0);
    ASSERT_EQ(GTDrawHelper::RgbToHsv(0, 0, 0, &h, &s, &v), 0);
    EXPECT_EQ(h + s + v, 0.0);
    ASSERT_EQ(GTDrawHelper::RgbToHsv(1, 0, 1, &h, &s, &v), 0);
    EXPECT_DOUBLE_EQ(h, 300.0); // negative hues wrap
    EXPECT_EQ(GTDrawHelper::RgbToHsv(1.2, 0, 0, &h, &s, &v), -1);
    EXPECT_EQ(GTDrawHelper::RgbToHsv(-0.1, 0, 0, &h, &s, &v), -1);
    EXPECT_EQ(GTDrawHelper::RgbToHsv(NAN, 0, 0, &h, &s, &v), -1);
}

TEST(ColorSelectorConversions, HueRowMatchesTheRampWrittenOut)
{
    // 12 is the smallest width with two pixels in every sextant; 13, 77, 81 and 200 don't divide
    // by 6. The 0xCD filling shows up bytes that were left unwritten.
    for (int width : {12, 13, 60, 77, 81, 200})
        for (double s : {0.0, 0.3, 1.0})
            for (double v : {0.0, 0.5, 1.0}) {
                SCOPED_TRACE(testing::Message() << width << " " << s << " " << v);
                std::vector<BYTE> row(static_cast<std::size_t>(width) * 3, 0xCD);
                GTDrawHelper::RenderHueRow(row.data(), width, s, v);
                EXPECT_EQ(row, SlowHueRow(width, s, v));
            }
    // The row runs red, yellow, green, cyan, blue, magenta at full saturation and value.
    std::vector<BYTE> row(60 * 3);
    GTDrawHelper::RenderHueRow(row.data(), 60, 1, 1);
    const auto at = [&](int i) { return RGB(row[i * 3 + 2], row[i * 3 + 1], row[i * 3]); };
    EXPECT_EQ(at(0), RGB(255, 0, 0));
    EXPECT_EQ(at(20), RGB(0, 255, 0));
    EXPECT_EQ(at(40), RGB(0, 0, 255));
}

// Below 12 pixels at least one sextant has fewer than two. At width 1 the first five are empty and
// the pixel falls in the sixth, which starts at magenta. The spare bytes after the row catch a
// write past its end.
TEST(ColorSelectorConversions, NarrowRowsKeepTheirSextantsStartValues)
{
    for (int width = 1; width < 12; ++width) {
        SCOPED_TRACE(width);
        std::vector<BYTE> row(static_cast<std::size_t>(width) * 3 + 3, 0xCD);
        GTDrawHelper::RenderHueRow(row.data(), width, 1, 1);
        EXPECT_EQ(std::vector<BYTE>(row.begin(), row.begin() + width * 3), SlowHueRow(width, 1, 1));
        EXPECT_EQ(row[width * 3], 0xCD) << "wrote past the row";
    }
    // Seven pixels: one-pixel sextants show their start colours.
    std::vector<BYTE> row(7 * 3);
    GTDrawHelper::RenderHueRow(row.data(), 7, 1, 1);
    EXPECT_EQ(RGB(row[5], row[4], row[3]), RGB(255, 255, 0)); // sextant 1 starts at yellow
}

TEST(ColorSelectorModel, ModesSplitColoursAsTheTableSays)
{
    ColorSelectorModel model;
    EXPECT_EQ(model.Mode(), SELECTOR_VALUE);
    EXPECT_EQ(model.X(), -1);
    EXPECT_TRUE(model.SetMode(0));
    EXPECT_TRUE(model.SetMode(133)); // the low seven bits: 5
    EXPECT_EQ(model.Mode(), SELECTOR_VALUE);
    EXPECT_FALSE(model.SetMode(6));
    EXPECT_FALSE(model.SetMode(7));
    EXPECT_FALSE(model.SetMode(5));
    // X is the hue in tenths of a degree here; 360 degrees would be 0 again, so it stops at 3599.
    // Y is the saturation in thousandths.
    EXPECT_EQ(model.XMax(), 3599);
    EXPECT_EQ(model.YMax(), 1000);

    model.SetSize(87, 68);
    EXPECT_TRUE(model.SetColor(RGB(255, 0, 0)));
    EXPECT_EQ(model.Z(), 1000);
    EXPECT_EQ(model.X(), 0);
    EXPECT_EQ(model.Y(), 1000);
    const POINT marker = model.MarkerPosition();
    EXPECT_EQ(marker.x, model.Field().left);
    EXPECT_EQ(marker.y, model.Field().top);
    EXPECT_EQ(model.CurrentColor(), RGB(255, 0, 0));
    EXPECT_FALSE(model.SetColor(RGB(255, 0, 0)));

    EXPECT_TRUE(model.SetColor(RGB(128, 128, 128)));
    // 128 / 255 = 0.50196, which in thousandths rounds to 502. Grey has no hue, so X is 0.
    EXPECT_EQ(model.Z(), 502);
    EXPECT_EQ(model.X(), 0);
    EXPECT_EQ(model.Y(), 0);

    // The red, green and blue modes split a colour into plain byte values, with the named
    // component in Z. Hue is in tenths, so blue's 240 degrees give 2400.
    struct Row {
        int mode;
        COLORREF colour;
        int z, x, y;
    } rows[] = {
        {SELECTOR_RED, RGB(10, 20, 30), 10, 30, 20},
        {SELECTOR_GREEN, RGB(10, 20, 30), 20, 30, 10},
        {SELECTOR_BLUE, RGB(10, 20, 30), 30, 10, 20},
        {SELECTOR_HUE, RGB(0, 0, 255), 2400, 1000, 1000},
        {SELECTOR_SATURATION, RGB(0, 0, 255), 1000, 2400, 1000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        ColorSelectorModel m;
        m.SetMode(row.mode);
        m.SetColor(row.colour);
        EXPECT_EQ(m.Z(), row.z);
        EXPECT_EQ(m.X(), row.x);
        EXPECT_EQ(m.Y(), row.y);
        EXPECT_EQ(m.GetColor(), row.colour);
    }
}

TEST(ColorSelectorWindow, KeysDragsAndNotices)
{
    TestQtApp();
    QWidget parent;
    parent.resize(200, 200);
    GTColorSelectorWnd selector;
    ASSERT_TRUE(selector.Create(QRect(0, 0, 87, 68), &parent, 1002));
    EXPECT_EQ(selector.Model().Mode(), SELECTOR_RED);
    // The window starts in red mode, unlike a bare model. 133 counts as 5, the value mode, where X
    // is the hue and ends at 3599.
    selector.SetMode(133);
    Listener listener;
    selector.SetLinkedWindow(0, &listener);
    parent.show();

    selector.SetColor(RGB(255, 0, 0));
    ASSERT_EQ(listener.colours.size(), 1u);
    EXPECT_EQ(listener.ids[0], 1002u);

    // Right at x max sends nothing; Left then moves and tells.
    QTest::keyClick(&selector, Qt::Key_PageUp);
    // Page Up has taken X to its end; its notice is cleared so that only the next key's would
    // count.
    listener.colours.clear();
    QTest::keyClick(&selector, Qt::Key_Right);
    EXPECT_TRUE(listener.colours.empty());
    EXPECT_EQ(selector.Model().X(), 3599);
    QTest::keyClick(&selector, Qt::Key_Left);
    ASSERT_EQ(listener.colours.size(), 1u);
    EXPECT_EQ(selector.Model().X(), 3598);

    // A drag that leaves the field keeps the marker on its edge; the release tells again.
    listener.colours.clear();
    QTest::mousePress(&selector, Qt::LeftButton, {}, QPoint(40, 30));
    // (300, -50) lies to the right of and above the field, so both coordinates stop at their
    // limits.
    QTest::mouseMove(&selector, QPoint(300, -50));
    EXPECT_EQ(selector.Model().X(), 3599);
    EXPECT_EQ(selector.Model().Y(), 1000);
    QTest::mouseRelease(&selector, Qt::LeftButton, {}, QPoint(300, -50));
    EXPECT_FALSE(selector.Model().IsDragging());
    EXPECT_EQ(listener.colours.size(), 3u); // press, move, release
    EXPECT_EQ(listener.colours.back(), selector.GetColor());

    // The field shows the hue ramp; the marker is black over light colours.
    const QImage shot = selector.grab().toImage();
    EXPECT_EQ(shot.pixelColor(10, 50).red() > 200, true);
    EXPECT_TRUE(selector.Model().MarkerIsBlack());
    selector.SetColor(RGB(20, 20, 20));
    EXPECT_FALSE(selector.Model().MarkerIsBlack());

    // Without a control id nobody hears of a change.
    GTColorSelectorWnd anonymous;
    ASSERT_TRUE(anonymous.Create(QRect(0, 0, 87, 68), &parent, 0));
    anonymous.SetLinkedWindow(0, &listener);
    listener.colours.clear();
    anonymous.SetColor(RGB(1, 2, 3));
    EXPECT_TRUE(listener.colours.empty());
}

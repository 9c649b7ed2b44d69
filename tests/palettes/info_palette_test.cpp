/*
 * Checks the colour, position and size readings of the info palette at two levels. The first test
 * feeds cursor readings to the readout and compares the text held for each control id; the second
 * creates the palette, sends it colour and tracking messages and reads its labels. At both levels
 * "..." stands for a value that is not known, and a message replaces only the readings it
 * concerns.
 */
#include "palettes/ImageInfo.h"

#include <gtest/gtest.h>

#include <QLabel>

#include "app/qt_app_support.h"
#include "controls/dialog_items.h"
#include "res/palette_controls.h"

namespace {

const UINT kValues[] = {IDC_INFO_RED, IDC_INFO_GREEN, IDC_INFO_BLUE,  IDC_INFO_ALPHA,
                        IDC_INFO_X,   IDC_INFO_Y,     IDC_INFO_WIDTH, IDC_INFO_HEIGHT,
                        IDC_INFO_INDEX, IDC_INFO_COLOR};

// Collects every text at once, so a comparison also catches a field that changed when it should
// not have.
std::map<UINT, std::string> Texts(const ImageInfoReadout& readout)
{
    std::map<UINT, std::string> texts;
    for (UINT id : kValues)
        texts[id] = readout.Text(id);
    return texts;
}

std::map<UINT, std::string> AllNone()
{
    std::map<UINT, std::string> texts;
    for (UINT id : kValues)
        texts[id] = "...";
    return texts;
}

} // namespace

TEST(InfoReadout, CursorReadingsAndTheirTexts)
{
    ImageInfoReadout readout;
    EXPECT_EQ(Texts(readout), AllNone());

    // The values are x, y, colour, alpha, width and height, in that order.
    readout.ShowCursor(CursorReading{10, 20, RGB(255, 128, 0), 200, 30, 40});
    auto expected = AllNone();
    expected[IDC_INFO_COLOR] = "#FF8000";
    expected[IDC_INFO_RED] = "255";
    expected[IDC_INFO_GREEN] = "128";
    expected[IDC_INFO_BLUE] = "0";
    expected[IDC_INFO_ALPHA] = "200";
    expected[IDC_INFO_X] = "10";
    expected[IDC_INFO_Y] = "20";
    expected[IDC_INFO_WIDTH] = "30";
    expected[IDC_INFO_HEIGHT] = "40";
    EXPECT_EQ(Texts(readout), expected);

    // A change of alpha alone rewrites nothing.
    readout.ShowCursor(CursorReading{10, 20, RGB(255, 128, 0), -1, 30, 40});
    EXPECT_EQ(readout.Text(IDC_INFO_ALPHA), "200");
    // Without an alpha plane A shows "...".
    readout.ShowCursor(CursorReading{11, 20, RGB(255, 128, 0), -1, -1, -1});
    // x went from 10 to 11, so this reading counts as a change and the alpha of -1 is now written.
    EXPECT_EQ(readout.Text(IDC_INFO_ALPHA), "...");
    EXPECT_EQ(readout.Text(IDC_INFO_WIDTH), "...");
    // Off the image: position -1 and black.
    readout.ShowCursor(CursorReading{});
    // A position of -1 is shown as a number, whereas -1 for alpha or size becomes "...".
    EXPECT_EQ(readout.Text(IDC_INFO_X), "-1");
    EXPECT_EQ(readout.Text(IDC_INFO_COLOR), "#000000");
    EXPECT_EQ(readout.Text(IDC_INFO_RED), "0");
}

TEST(InfoPalette, ShowsTrackedRectanglesAndShownColours)
{
    // Qt needs its application object before the first widget is made.
    TestQtApp();
    CImageInfo palette;
    ASSERT_TRUE(palette.Create(nullptr, 3100, 0, 32942));
    auto label = [&](UINT id) {
        return static_cast<QLabel*>(GetDlgItem(&palette, static_cast<int>(id)))->text().toStdString();
    };
    EXPECT_EQ(label(IDC_INFO_COLOR), "...");
    EXPECT_EQ(label(IDC_INFO_X), "...");

    // 18, 52 and 86 are 12, 34 and 56 in hexadecimal. No position comes with a colour, so X stays
    // unknown.
    SendMessage(&palette, WM_SHOW_COLOR, RGB(18, 52, 86));
    EXPECT_EQ(label(IDC_INFO_COLOR), "#123456");
    EXPECT_EQ(label(IDC_INFO_GREEN), "52");
    EXPECT_EQ(label(IDC_INFO_X), "...");

    // Width is 105 - 5 = 100 and height 56 - 6 = 50. The message passes the rectangle's address,
    // so it must outlive the call.
    const RECT tracked{5, 6, 105, 56};
    SendMessage(&palette, WM_INFO_TRACK, reinterpret_cast<WPARAM>(&tracked));
    EXPECT_EQ(label(IDC_INFO_X), "5");
    EXPECT_EQ(label(IDC_INFO_Y), "6");
    EXPECT_EQ(label(IDC_INFO_WIDTH), "100");
    EXPECT_EQ(label(IDC_INFO_HEIGHT), "50");
    for (UINT id : {IDC_INFO_RED, IDC_INFO_GREEN, IDC_INFO_BLUE, IDC_INFO_ALPHA})
        EXPECT_EQ(label(id), "...") << id;

    // A null rectangle ends the tracking and blanks the size.
    SendMessage(&palette, WM_INFO_TRACK, 0);
    EXPECT_EQ(label(IDC_INFO_WIDTH), "...");
    // The idle pass without an active view keeps what was shown: nothing moved.
    SendMessage(&palette, WM_IDLE_UPDATE);
    EXPECT_EQ(label(IDC_INFO_COLOR), "#123456");
}

/*
 * Checks the font and size lists and the rules for text sizes that go with them. FakeFonts feeds
 * CFontComboBox a fixed list, so most entries don't depend on the fonts installed; the test of the
 * screen's own list is the exception and needs DejaVu Sans. An entry returned by FindEntry is what
 * CSizeComboBox then fills its sizes from. The drawing test paints single entries into an image
 * and counts dark pixels in fixed areas, so it depends on the entry's layout and not on exact
 * letter shapes.
 */
#include "controls/FontComboBoxes.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QImage>
#include <QPainter>
#include <QStyle>

#include "app/qt_app_support.h"
#include "controls/FontListItems.h"
#include "controls/FontSizeRules.h"

namespace {

std::vector<FontDesc> FakeFonts()
{
    // Arial comes twice with different scripts, and Courier's sizes, in twips, are out of order
    // with 200 twice. The tests below rely on both.
    return {
        {"Tahoma", "Western", 0, 34, FONT_TYPE_TRUETYPE, {}},
        {"Arial", "Western", 0, 34, FONT_TYPE_TRUETYPE, {}},
        {"Arial", "Greek", 161, 34, FONT_TYPE_TRUETYPE, {}},
        {"Courier", "", 0, 49, FONT_TYPE_OTHER, {200, 240, 200, 190, 300}},
    };
}

std::vector<std::string> Entries(const QComboBox& list)
{
    std::vector<std::string> texts;
    for (int i = 0; i < list.count(); ++i)
        texts.push_back(list.itemText(i).toStdString());
    return texts;
}

} // namespace

TEST(FontSizeRules, TwipTextsAndParsing)
{
    // 20 twips make a point, and the text is rounded to the nearest half point, 10 twips: 245 goes
    // up to 250, "12.5", and 244 down to 240, "12". -1 gives no text.
    struct {
        int twips;
        const char* text;
    } shown[] = {{240, "12"}, {250, "12.5"}, {245, "12.5"}, {244, "12"}, {0, "0"}, {-1, ""}};
    for (const auto& row : shown)
        EXPECT_EQ(TwipsToPointString(row.twips), row.text) << row.twips;

    // Blank text gives -1 and text that isn't a number -2. "-4" is a number: as twips it becomes
    // 0, as points it stays -4. Points drop the fraction, so 12.5 reads as 12.
    struct {
        const char* text;
        int twips;
        int points;
    } read[] = {{"12", 240, 12},  {" \t12.5 ", 250, 12}, {"", -1, -1}, {"  ", -1, -1},
                {"12pt", -2, -2}, {"abc", -2, -2},       {"-4", 0, -4}};
    for (const auto& row : read) {
        EXPECT_EQ(ParseTwipSize(row.text), row.twips) << row.text;
        EXPECT_EQ(ParsePointSize(row.text), row.points) << row.text;
    }
}

TEST(FontSizeRules, SizeButtonsStepThroughTheStandardSizes)
{
    // Up to 8 the step down is one point, ending at 1. Above 72 the steps are the tens, so 75 goes
    // up to 80 but down to 72. -1 gives the same steps as 1.
    struct {
        int points;
        int larger;
        int smaller;
    } rows[] = {{-1, 8, 1},   {1, 8, 1},     {8, 9, 7},    {13, 14, 12}, {28, 36, 26},
                {48, 72, 36}, {72, 80, 48},  {80, 90, 72}, {100, 110, 90}, {75, 80, 72}};
    for (const auto& row : rows) {
        EXPECT_EQ(LargerTextSize(row.points), row.larger) << row.points;
        EXPECT_EQ(SmallerTextSize(row.points), row.smaller) << row.points;
    }
}

TEST(FontLists, RepeatedFacesShowTheirScripts)
{
    TestQtApp();
    CFontComboBox fonts;
    fonts.EnumerateFonts(FakeFonts);
    // Tahoma has a script too, but only a face listed more than once shows it. FindEntry needs the
    // whole shown text, so plain "Arial" finds nothing.
    EXPECT_EQ(Entries(fonts),
              (std::vector<std::string>{"Arial (Greek)", "Arial (Western)", "Courier", "Tahoma"}));
    ASSERT_NE(fonts.FindEntry("Arial (Greek)"), nullptr);
    EXPECT_EQ(fonts.FindEntry("Arial (Greek)")->charset, 161);
    EXPECT_EQ(fonts.FindEntry("Arial"), nullptr);

    // The face with its charset, any charset for the default one.
    fonts.SelectFont("Arial", 0);
    EXPECT_EQ(fonts.GetCurrentName(), "Arial (Western)");
    // The default charset takes the first entry of the face, and Greek sorts before Western.
    fonts.SelectFont("Arial", DEFAULT_CHARSET);
    EXPECT_EQ(fonts.GetCurrentName(), "Arial (Greek)");
    // A face that only begins an entry's face selects nothing.
    fonts.SelectFont("Tah", DEFAULT_CHARSET);
    EXPECT_EQ(fonts.currentIndex(), -1);
    // Names are looked up ignoring case, by prefix unless exact.
    fonts.SelectName("cour", false);
    EXPECT_EQ(fonts.GetCurrentName(), "Courier");
    fonts.SelectName("cour", true);
    EXPECT_EQ(fonts.currentIndex(), -1);

    // A new enumeration keeps the current name.
    fonts.SelectName("Tahoma", true);
    fonts.EnumerateFonts(FakeFonts);
    EXPECT_EQ(fonts.GetCurrentName(), "Tahoma");
}

TEST(FontLists, ScalableFacesGetTheStandardSizesAndRasterFacesTheirOwn)
{
    TestQtApp();
    CFontComboBox fonts;
    fonts.EnumerateFonts(FakeFonts);
    CSizeComboBox sizes;
    sizes.EnumFontSizes(fonts.FindEntry("Tahoma"));
    EXPECT_EQ(sizes.count(), 16);
    EXPECT_EQ(sizes.itemText(15), "72");
    // 200, 240, 200, 190 and 300 twips come out sorted, in points and without the repeat.
    sizes.EnumFontSizes(fonts.FindEntry("Courier"));
    EXPECT_EQ(Entries(sizes), (std::vector<std::string>{"9.5", "10", "12", "15"}));
    sizes.EnumFontSizes(nullptr);
    EXPECT_EQ(sizes.count(), 0);

    sizes.EnumFontSizes(fonts.FindEntry("Tahoma"));
    sizes.SetTwipSize(280);
    EXPECT_EQ(sizes.GetCurrentName(), "14");
    EXPECT_EQ(sizes.GetTwipSize(), 280);
    // 12.5 lies between the standard sizes 12 and 14, yet it becomes the current text and is kept
    // as the last size.
    sizes.SetTwipSize(250);
    EXPECT_EQ(sizes.GetCurrentName(), "12.5");
    EXPECT_EQ(sizes.LastTwipSize(), 250);
}

TEST(FontLists, TheScreenListsTheTestFontOnce)
{
    TestQtApp();
    CFontComboBox fonts;
    fonts.EnumerateFonts();
    EXPECT_EQ(fonts.findText("DejaVu Sans"), fonts.findText("DejaVu Sans", Qt::MatchExactly));
    ASSERT_GE(fonts.findText("DejaVu Sans"), 0);
    int count = 0;
    for (const std::string& entry : Entries(fonts))
        count += entry == "DejaVu Sans";
    // A repeated face would show its scripts and match 0 times, so 1 means a single plain entry.
    EXPECT_EQ(count, 1);
}

namespace {

// Entry `row` drawn on white, unselected; the picture of the glyph's place and of the rest.
QImage DrawnEntry(CFontComboBox& fonts, int row)
{
    QImage image(200, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The delegate is called without a view, so the rectangle, colours and state that a view would
    // pass are set by hand.
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 200, 20);
    option.palette.setColor(QPalette::Base, Qt::white);
    option.palette.setColor(QPalette::Text, Qt::black);
    option.state = QStyle::State_Enabled;
    fonts.itemDelegate()->paint(&painter, option, fonts.model()->index(row, 0));
    return image;
}

int DarkPixels(const QImage& image, QRect area)
{
    int dark = 0;
    // QRect's bottom and right are the last row and column inside it, hence <=. The area has to
    // lie within the image.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    return dark;
}

} // namespace

TEST(FontLists, EntriesShowTheirKindAndTheirOwnFace)
{
    TestQtApp();
    CFontComboBox fonts;
    fonts.EnumerateFonts([] {
        std::vector<FontDesc> list = FakeFonts();
        list.push_back({"Printer", "", 0, 0, 0x100, {}});
        return list;
    });
    std::vector<std::string> keys;
    for (const auto& [key, font] : fonts.PreviewFonts()) {
        keys.push_back(key);
        EXPECT_EQ(font.pixelSize(), kFontPreviewHeight) << key;
    }
    // A repeated face gets a numbered key here, "Arial [2]", while the list itself shows scripts.
    EXPECT_EQ(keys, (std::vector<std::string>{"Arial", "Arial [2]", "Courier", "Printer", "Tahoma"}));
    EXPECT_EQ(fonts.PreviewFont("Tahoma").family(), "Tahoma");
    // The entries of a repeated face carry their script and use the list's own font.
    EXPECT_EQ(fonts.PreviewFont("Arial (Greek)"), fonts.font());
    EXPECT_EQ(fonts.itemDelegate()->sizeHint(QStyleOptionViewItem(), fonts.model()->index(0, 0)).height(),
              20);

    const QRect glyph(5, 4, kFontGlyphWidth, kFontGlyphHeight);
    QImage outline = DrawnEntry(fonts, fonts.findText("Tahoma"));
    QImage other = DrawnEntry(fonts, fonts.findText("Courier"));
    QImage device = DrawnEntry(fonts, fonts.findText("Printer"));
    EXPECT_GT(DarkPixels(outline, glyph), 0);
    EXPECT_GT(DarkPixels(other, glyph), 0);
    EXPECT_NE(outline.copy(glyph), other.copy(glyph));
    EXPECT_EQ(DarkPixels(device, glyph), 0);
    // The name starts 25 pixels in.
    EXPECT_EQ(DarkPixels(device, QRect(0, 0, 25, 20)), 0);
    EXPECT_GT(DarkPixels(device, QRect(25, 0, 175, 20)), 0);
}

TEST(FontLists, TheDropDownIsAtLeastAScrollBarWide)
{
    TestQtApp();
    CFontComboBox fonts;
    fonts.EnumerateFonts(FakeFonts);
    fonts.show();
    fonts.showPopup();
    EXPECT_EQ(fonts.view()->minimumWidth(),
              fonts.style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 15);
    fonts.hidePopup();
}

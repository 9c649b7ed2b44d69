/*
 * Checks the progress bar at two levels: the plain functions that work out filled width, blocks
 * and text, and the widget drawn into an image and read pixel by pixel. The drawing tests share a
 * fixture with a fixed size and palette, so that expected colours and edges can be given as
 * numbers. Each sets style, range and position first and then takes a picture, which paints the
 * bar in its current state. A separate test at the end follows a reference-counted object through
 * its holders.
 */
#include "controls/StatusProgressControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <QImage>
#include <QPalette>

#include "app/qt_app_support.h"
#include "controls/ReferenceCount.h"

TEST(ProgressLayout, FilledWidthAndPercentage)
{
    // 200 * 37 / 100 = 74 pixels.
    EXPECT_EQ(progress_filled_width(200, 0, 100, 37), 74);
    EXPECT_EQ(progress_text(PROGRESS_SOLID | PROGRESS_PERCENT, 0, 100, 37, "x"), "37%");
    // With both flags set the owner's text wins over the percentage; with neither, as in the next
    // check, a text that was passed in is ignored.
    EXPECT_EQ(progress_text(PROGRESS_PERCENT | PROGRESS_OWNER_TEXT, 0, 100, 37, "Blur"), "Blur");
    EXPECT_EQ(progress_text(PROGRESS_SOLID, 0, 100, 37, "Blur"), "");
    // An empty range fills nothing instead of dividing by zero.
    EXPECT_EQ(progress_filled_width(200, 5, 5, 5), 0);
    EXPECT_EQ(progress_text(PROGRESS_PERCENT, 5, 5, 5, ""), "0%");
}

TEST(ProgressLayout, BlockCountZeroGivesHalfTheHeight)
{
    // A count of 0 stands for height / 2, here 10 blocks, each getting 200 / 10 = 20 pixels: 19
    // for the block and 1 for the gap. Only blocks that end before the filled width are returned;
    // the fifth ends at 4 * 20 + 19 = 99, inside 100.
    const std::vector<QRect> blocks = progress_blocks(200, 20, 0, 100);
    ASSERT_EQ(blocks.size(), 5u); // the sixth would end at 119
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(blocks[k], QRect(k * 20, 1, 19, 18));
    }
    EXPECT_EQ(progress_blocks(200, 20, 0, 200).size(), 10u);
    EXPECT_EQ(progress_blocks(200, 20, 4, 200).size(), 4u);
    // The first block ends at 19, which is not before a filled width of 19, so there is none yet.
    // In the next check a height of 1 gives 1 / 2 = 0 blocks.
    EXPECT_TRUE(progress_blocks(200, 20, 0, 19).empty());
    EXPECT_TRUE(progress_blocks(200, 1, 0, 200).empty()); // no blocks fit
}

TEST(ProgressLayout, LongTextsEndInDots)
{
    // Each character is 10 pixels wide.
    const auto measure = [](const QString& t) { return static_cast<int>(t.size()) * 10; };
    struct Row {
        const char* text;
        int width;
        const char* fitted;
    };
    // "Applying" needs 80 pixels. In 60 there is room for three letters and three dots; in 10 not
    // even the dots fit, but they are the shortest result and are kept. "abcd" stays whole
    // although its 40 pixels exceed 10.
    const Row rows[] = {
        {"Applying", 100, "Applying"}, {"Applying", 60, "App..."}, {"Applying", 10, "..."},
        {"abcde", 10, "..."},          {"abcd", 10, "abcd"}, // four characters or fewer stay whole
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(progress_fit_text(row.text, row.width, measure), row.fitted);
    }
}

namespace {

// A 200 x 20 bar with fixed colours: highlight 0x0000C0, empty part 0xE0E0E0.
struct ProgressFixture : ::testing::Test {
    ProgressFixture()
    {
        // Starts from the bar's own palette and replaces only the two colours the tests compare,
        // so that the desktop theme cannot change them.
        QPalette colours = bar.palette();
        colours.setColor(QPalette::Highlight, QColor(0, 0, 0xC0));
        colours.setColor(QPalette::Midlight, QColor(0xE0, 0xE0, 0xE0));
        bar.setPalette(colours);
        bar.resize(200, 20);
        bar.SetRange(0, 100);
        bar.show();
    }
    QImage Picture() { return bar.grab().toImage(); }

    QApplication& app = TestQtApp(); // before any widget
    CStatusProgressControl bar;
};

int CountColour(const QImage& picture, QRect area, QRgb colour)
{
    // Both loops include their end, because QRect's bottom() and right() name the last row and
    // column inside it. The mask drops alpha, so colours are written as plain 0xRRGGBB.
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += (picture.pixel(x, y) & 0xFFFFFF) == colour;
    return count;
}

} // namespace

TEST_F(ProgressFixture, SolidFillWithCentredTextReadableOnBothParts)
{
    bar.SetStyle(PROGRESS_SOLID | PROGRESS_PERCENT);
    bar.SetPos(37);
    QImage picture = Picture();
    EXPECT_EQ(picture.pixel(1, 1) & 0xFFFFFF, 0x0000C0u);
    // Position 37 fills 74 of 200 pixels: column 73 is the last filled one and 74 the first empty
    // one.
    EXPECT_EQ(picture.pixel(73, 19) & 0xFFFFFF, 0x0000C0u);
    EXPECT_EQ(picture.pixel(74, 0) & 0xFFFFFF, 0xE0E0E0u);
    EXPECT_EQ(picture.pixel(199, 19) & 0xFFFFFF, 0xE0E0E0u);

    // At 50 % "50%" straddles the fill's end: white over the dark fill, black beyond it.
    bar.SetPos(50);
    picture = Picture();
    // Both start outside the picture, so a bar without any text fails the assertions below instead
    // of passing by accident.
    int inkLeft = 200;
    int inkRight = -1;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 200; ++x) {
            const QRgb c = picture.pixel(x, y) & 0xFFFFFF;
            // Ink is whatever differs from the background expected in that column; the fill ends
            // at 100.
            if (c != (x < 100 ? 0x0000C0u : 0xE0E0E0u)) {
                inkLeft = std::min(inkLeft, x);
                inkRight = std::max(inkRight, x);
            }
        }
    ASSERT_LT(inkLeft, 100);
    ASSERT_GE(inkRight, 100);
    // The middle of the text may be off by up to 3 pixels, because the ink of the glyphs need not
    // fill their measured width evenly. Ink from 88 to 111 would give (88 + 111 + 1) / 2 = 100.
    EXPECT_LE(std::abs((inkLeft + inkRight + 1) / 2 - 100), 3);
    EXPECT_GT(CountColour(picture, QRect(0, 0, 100, 20), 0xFFFFFF), 0);
    EXPECT_GT(CountColour(picture, QRect(100, 0, 100, 20), 0x000000), 0);
}

namespace {

// The WCAG contrast ratio of two colours: (L1 + 0.05) / (L2 + 0.05) of their relative
// luminances, the lighter over the darker.
double ContrastRatio(QRgb a, QRgb b)
{
    const auto luminance = [](QRgb c) {
        const auto linear = [](int v) {
            const double s = v / 255.0;
            // The sRGB curve is a straight line near black and a power above it, so a mid-grey of
            // 0x77, 119 / 255 = 0.47, takes the second branch.
            return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(qRed(c)) + 0.7152 * linear(qGreen(c)) + 0.0722 * linear(qBlue(c));
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

TEST_F(ProgressFixture, StepTextContrastsWithTheBarInEveryLook)
{
    // The window colour and highlight of the program's looks, the empty part the colour the
    // window's palette derives from it, and a grey mid-tone where any ink is hardest to read.
    const struct {
        QRgb window;
        QRgb highlight;
    } looks[] = {{0xF0F0F0, 0x3399FF}, {0xBFDBFF, 0xFFD86A}, {0x535353, 0xFFBD69},
                 {0xD0D4DD, 0xF9D68B}, {0xCAD8E6, 0x8EB4DC}, {0x777777, 0x767676}};
    bar.SetStyle(PROGRESS_SOLID | PROGRESS_OWNER_TEXT);
    bar.SetText("Step 2 of 3: Blurring");
    bar.SetPos(50);
    for (const auto& look : looks) {
        SCOPED_TRACE(look.window);
        QPalette colours(QColor::fromRgb(look.window));
        colours.setColor(QPalette::Highlight, QColor::fromRgb(look.highlight));
        bar.setPalette(colours);
        const QRgb empty = colours.color(QPalette::Midlight).rgb() & 0xFFFFFF;
        const QImage picture = Picture();
        int inked[2] = {0, 0};
        // The highest ratio there is, white on black: 1.05 / 0.05 = 21. Any real pixel can only
        // lower it.
        double lowest = 21;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const bool filled = x < 100;
                const QRgb under = filled ? look.highlight : empty;
                const QRgb c = picture.pixel(x, y) & 0xFFFFFF;
                if (c == under)
                    continue;
                // The bool is the index: 0 counts ink over the empty part, 1 over the filled part.
                // Both must be hit, or the contrast of one side would go unchecked.
                ++inked[filled];
                lowest = std::min(lowest, ContrastRatio(c, under));
            }
        EXPECT_GT(inked[0], 0);
        EXPECT_GT(inked[1], 0);
        // 4.5 is the WCAG minimum for normal text. It is asked of the weakest pixel, so a glyph
        // edge blended towards the background fails as well.
        EXPECT_GE(lowest, 4.5);
    }
}

TEST_F(ProgressFixture, SystemStyleShowsNoOwnText)
{
    bar.SetText("Blurring");
    bar.SetStyle(PROGRESS_SYSTEM | PROGRESS_OWNER_TEXT);
    bar.SetPos(50);
    const QImage system = Picture();
    bar.SetText("");
    // Only the text changed between the two pictures, so equal images mean that it was not drawn.
    EXPECT_EQ(Picture(), system);
}

TEST_F(ProgressFixture, EmptyRangeDrawsAnEmptyBar)
{
    bar.SetStyle(PROGRESS_BLOCKS);
    bar.SetRange(30, 30);
    bar.SetPos(30);
    const QImage picture = Picture();
    // All 4000 pixels have the empty colour, so neither a block nor a border is painted.
    EXPECT_EQ(CountColour(picture, picture.rect(), 0xE0E0E0), 200 * 20);
    bar.SetRange(0, 100);
    bar.SetPos(500); // kept within the range
    EXPECT_EQ(bar.GetPos(), 100);
}

namespace {

// Counts its own destruction.
class Counted : public CReferenceCount {
public:
    // Keeps a reference to the test's counter, which must outlive the object for the destructor to
    // write to it.
    explicit Counted(int& deaths) : m_deaths(deaths) {}
    ~Counted() override { ++m_deaths; }

private:
    int& m_deaths;
};

} // namespace

TEST(ReferenceCount, LastReleaseDestroysAndSelfAssignmentKeepsTheObject)
{
    int deaths = 0;
    // Not deleted by the test: the holders own it. It starts without a reference of its own, since
    // two holders make the count 2.
    auto* object = new Counted(deaths);
    {
        ReferenceHolder<Counted> first(object);
        ReferenceHolder<Counted> second(first);
        EXPECT_EQ(object->GetCount(), 2);
        second = first; // the object it already holds
        second = object;
        EXPECT_EQ(object->GetCount(), 2);
        second = nullptr; // one of two references
        EXPECT_EQ(deaths, 0);
        EXPECT_EQ(object->GetCount(), 1);
        // The riskiest assignment, made while one reference is left: releasing the old object
        // before adding the new reference would destroy it here.
        first = first;
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);
}

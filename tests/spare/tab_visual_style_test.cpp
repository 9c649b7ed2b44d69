// The tab strip's scroll buttons and the visual style: the binding's answers, the nine-grid
// faces, the arrow colours read from a glyph image, and the strip falling back to classic
// buttons whenever the style is missing or built differently.

#include <gtest/gtest.h>

#include <QPainter>
#include <QTest>

#include "app/qt_app_support.h"
#include "spare/CustomTabCtrl.h"
#include "spare/tab_button_faces.h"

namespace {

// Builds a strip of four equal squares, side by side or stacked, one for each button state. With
// the default side of 12 it measures 48 x 12 or 12 x 48.
QImage Quarters(bool horizontal, const std::array<QRgb, 4>& colors, int side = 12)
{
    QImage image(horizontal ? side * 4 : side, horizontal ? side : side * 4, QImage::Format_RGB32);
    for (int q = 0; q < 4; ++q) {
        QPainter p(&image);
        p.fillRect(horizontal ? QRect(q * side, 0, side, side) : QRect(0, q * side, side, side),
                   QColor::fromRgb(colors[q]));
    }
    return image;
}

// A visual style with the spin control's images; each test breaks what it needs.
std::shared_ptr<VisualStyleLibrary> SpinStyle()
{
    // A new object for each call, so a test can replace or clear entries without touching another
    // test's style.
    auto style = std::make_shared<VisualStyleLibrary>();
    style->systemMajor = 6;
    style->systemMinor = 1;
    style->IsThemeActive = [] { return TRUE; };
    // Only the SPIN class has data; another class gets the null handle.
    style->OpenThemeData = [](const QWidget*, const std::wstring& classes) {
        return classes == L"SPIN" ? HTHEME(7) : HTHEME(0);
    };
    style->CloseThemeData = [](HTHEME) { return S_OK; };
    style->GetCurrentThemeName = [](std::wstring* file, std::wstring*, std::wstring*) {
        *file = L"Plain.msstyles";
        return S_OK;
    };
    style->LoadStyleFile = [](const std::wstring& file) { return file == L"Plain.msstyles"; };
    // Layout 1 goes with the strips built side by side below. A property not listed reads as 0.
    style->GetThemeEnumValue = [](HTHEME, int, int, int property, int* value) {
        *value = property == TMT_BGTYPE ? BT_IMAGEFILE
               : property == TMT_IMAGELAYOUT ? 1
               : property == TMT_GLYPHTYPE ? GT_IMAGEGLYPH : 0;
        return S_OK;
    };
    // Answers 4 to each integer property, which suits the four state images in a strip.
    style->GetThemeInt = [](HTHEME, int, int, int, int* value) {
        *value = 4;
        return S_OK;
    };
    style->GetThemeMargins = [](HTHEME, int, int, int, MARGINS* m) {
        *m = {2, 2, 2, 2};
        return S_OK;
    };
    style->GetThemeFilename = [](HTHEME, int part, int, int property, std::wstring* name) {
        *name = property == TMT_GLYPHIMAGEFILE ? L"Spin\\Glyphs.bmp"
              : part == SPNP_DOWNHORZ ? L"Spin\\Left.bmp" : L"Spin\\Right.bmp";
        return S_OK;
    };
    // Fails for the other colours, so a test can see how a failing entry is passed on.
    style->GetThemeColor = [](HTHEME, int, int, int property, COLORREF* color) {
        if (property != TMT_GLYPHTRANSPARENTCOLOR)
            return E_FAIL;
        *color = RGB(255, 0, 255);
        return S_OK;
    };
    // Names arrive with the backslash and the dot turned into underscores, so Spin\Left.bmp is
    // asked for as Spin_Left_bmp.
    style->LoadBitmapResource = [](const std::string& name) {
        const QRgb magenta = qRgb(255, 0, 255);
        if (name == "Spin_Glyphs_bmp") {
            // Each quarter holds one arrow colour on the transparent magenta.
            QImage glyphs = Quarters(true, {magenta, magenta, magenta, magenta}, 8);
            const QRgb ink[4] = {qRgb(0, 0, 200), qRgb(0, 200, 0), qRgb(200, 0, 0), qRgb(9, 9, 9)};
            // One pixel of ink per quarter, at column 3 and row 4 of its 8 x 8 square; the scan
            // has to find it among the magenta.
            for (int q = 0; q < 4; ++q)
                glyphs.setPixel(q * 8 + 3, 4, ink[q]);
            return glyphs;
        }
        if (name == "Spin_Left_bmp" || name == "Spin_Right_bmp")
            return Quarters(true, {qRgb(10, 20, 30), qRgb(40, 50, 60), qRgb(70, 80, 90),
                                   qRgb(1, 2, 3)});
        return QImage();
    };
    return style;
}

class VisualStyle : public ::testing::Test {
protected:
    void SetUp() override { TestQtApp(); }
    // The library is set for the whole process, so it is taken out again or the next test would
    // start with this one's style.
    void TearDown() override { SetVisualStyleLibrary(nullptr); }
};

TEST_F(VisualStyle, BindsFromVersionFivePointOne)
{
    struct Case {
        int major, minor;
        bool passes;
    };
    // The major number decides first: 4.90 fails despite its high minor, while 6.0 and 10.0 pass
    // with a minor below 1.
    const Case cases[] = {{4, 90, false}, {5, 0, false}, {5, 1, true}, {5, 2, true},
                          {6, 0, true},   {6, 1, true},  {10, 0, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(VisualStyleVersionPasses(c.major, c.minor), c.passes) << c.major << "." << c.minor;
        auto style = SpinStyle();
        style->systemMajor = c.major;
        style->systemMinor = c.minor;
        // Installed before the CThemeUtil is made, so that the object finds this version when it
        // binds.
        SetVisualStyleLibrary(style);
        CThemeUtil theme;
        EXPECT_EQ(theme.IsLoaded(), c.passes);
    }
}

TEST_F(VisualStyle, AnswersFalseWithoutALibraryAndGivesTheEntriesResults)
{
    QWidget window;
    {
        // Made while no library is set, and gone at the end of the block, before one is installed.
        CThemeUtil theme;  // this system has no visual-style library
        int value = 0;
        EXPECT_FALSE(theme.OpenThemeData(&window, L"SPIN"));
        EXPECT_FALSE(theme.GetThemeInt(SPNP_UPHORZ, 0, TMT_IMAGECOUNT, &value));
        EXPECT_FALSE(theme.GetCurrentThemeName(nullptr, nullptr, nullptr));
        EXPECT_TRUE(theme.LoadBitmap(L"Spin\\Left.bmp").isNull());
    }
    auto style = SpinStyle();
    SetVisualStyleLibrary(style);
    CThemeUtil theme;
    EXPECT_FALSE(theme.OpenThemeData(nullptr, L"SPIN"));
    ASSERT_TRUE(theme.OpenThemeData(&window, L"SPIN"));
    // The handle has to be closed before another is opened, so a second call is refused and the
    // first stays in use.
    EXPECT_FALSE(theme.OpenThemeData(&window, L"SPIN")) << "theme data already open";
    COLORREF color = 0;
    EXPECT_TRUE(theme.GetThemeColor(SPNP_DOWNHORZ, 0, TMT_GLYPHTRANSPARENTCOLOR, &color));
    EXPECT_FALSE(theme.GetThemeColor(SPNP_UPHORZ, 1, TMT_GLYPHTEXTCOLOR, &color))
        << "a failing entry gives FALSE";
    // The test and the library share one style object, so an entry cleared here is missing for the
    // theme already bound to it.
    style->GetThemeMargins = nullptr;
    MARGINS margins{};
    EXPECT_FALSE(theme.GetThemeMargins(SPNP_UPHORZ, 0, TMT_SIZINGMARGINS, &margins))
        << "a missing entry gives FALSE";
    EXPECT_EQ(theme.LoadBitmap(L"Spin\\Left.bmp").width(), 48);  // "\" and "." read as "_"

    theme.CloseThemeData();
    // Loading an image needs open theme data, so the same name that worked before the close now
    // gives a null image.
    EXPECT_TRUE(theme.LoadBitmap(L"Spin\\Left.bmp").isNull());
    style->IsThemeActive = [] { return FALSE; };
    EXPECT_FALSE(theme.OpenThemeData(&window, L"SPIN"));
    // Switched on again so that the next refusal can come only from the style file.
    style->IsThemeActive = [] { return TRUE; };
    style->LoadStyleFile = [](const std::wstring&) { return false; };
    EXPECT_FALSE(theme.OpenThemeData(&window, L"SPIN"));
    // The data was opened before the style file failed to load, so the handle must not be left
    // behind.
    EXPECT_FALSE(theme.HasThemeData()) << "closed again when the style file does not load";
}

TEST(TabButtonFaces, NineGridKeepsCornersAndStretchesTheRest)
{
    // A 6 x 6 state image: a 2-pixel frame in one colour, the middle in another, one marked
    // corner pixel.
    QImage state(6, 6, QImage::Format_RGB32);
    state.fill(qRgb(0, 0, 255));
    for (int y = 2; y < 4; ++y)
        for (int x = 2; x < 4; ++x)
            state.setPixel(x, y, qRgb(0, 255, 0));
    state.setPixel(1, 1, qRgb(255, 0, 0));
    QImage target(20, 14, QImage::Format_RGB32);
    target.fill(Qt::white);
    {
        QPainter p(&target);
        // The face covers x 3 to 18 and y 2 to 11. Less 2 pixels on each side, the 2 x 2 middle is
        // stretched to 12 x 6, at x 5 to 16 and y 4 to 9.
        DrawNineGrid(p, state, MARGINS{2, 2, 2, 2}, QRect(3, 2, 16, 10));
    }
    // The marked source pixel 1, 1 moves by the face's origin 3, 2 to 4, 3. A scaled corner would
    // smear it or shift it.
    EXPECT_EQ(target.pixel(4, 3), qRgb(255, 0, 0));      // the corner, unscaled
    EXPECT_EQ(target.pixel(5, 4), qRgb(0, 255, 0));      // the middle starts after 2 pixels
    EXPECT_EQ(target.pixel(16, 9), qRgb(0, 255, 0));     // and reaches to 2 before the edge
    EXPECT_EQ(target.pixel(17, 10), qRgb(0, 0, 255));    // the far frame
    EXPECT_EQ(target.pixel(10, 2), qRgb(0, 0, 255));     // the top edge, stretched
    EXPECT_EQ(target.pixel(2, 2), qRgb(255, 255, 255));  // outside the face
    EXPECT_EQ(target.pixel(19, 12), qRgb(255, 255, 255));

    const QImage side = Quarters(true, {1, 2, 3, 4});
    const QImage stacked = Quarters(false, {1, 2, 3, 4});
    // States count from 0, so state 2 is the third square, colour 3. Going through QColor makes
    // the expected value opaque, as a pixel of an RGB32 image reads.
    EXPECT_EQ(ButtonStateImage(side, 2, true).pixel(5, 5), QColor::fromRgb(3).rgb());
    EXPECT_EQ(ButtonStateImage(stacked, 1, false).pixel(5, 5), QColor::fromRgb(2).rgb());
}

TEST(TabButtonFaces, GlyphColoursAreTheFirstInkOfEachQuarter)
{
    const QRgb magenta = qRgb(255, 0, 255);
    for (bool horizontal : {true, false}) {
        SCOPED_TRACE(horizontal ? "side by side" : "stacked");
        QImage glyphs = Quarters(horizontal, {magenta, magenta, magenta, magenta}, 8);
        // Lets one set of marks serve both layouts: along runs in the strip's direction within
        // quarter q, across runs over it.
        auto at = [&](int q, int along, int across) {
            return horizontal ? QPoint(q * 8 + along, across) : QPoint(across, q * 8 + along);
        };
        // In quarter 0 the earlier line wins even though the later pixel is nearer the edge.
        glyphs.setPixel(at(0, 2, 6), qRgb(1, 1, 1));
        glyphs.setPixel(at(0, 3, 0), qRgb(2, 2, 2));
        // Quarter 1 has its ink on its first line and quarter 2 on its last, so a scan that starts
        // late, stops early or runs into the neighbour gives a wrong colour.
        glyphs.setPixel(at(1, 0, 7), qRgb(3, 3, 3));
        glyphs.setPixel(at(2, 7, 0), qRgb(4, 4, 4));
        glyphs.setPixel(at(3, 4, 4), qRgb(5, 5, 5));
        std::array<COLORREF, 4> colors{};
        ASSERT_TRUE(ScanGlyphColors(glyphs, horizontal, RGB(255, 0, 255), &colors));
        // The inks are greys with three equal parts, so the different byte orders of QRgb and
        // COLORREF cannot affect the result.
        EXPECT_EQ(colors, (std::array<COLORREF, 4>{RGB(1, 1, 1), RGB(3, 3, 3), RGB(4, 4, 4),
                                                   RGB(5, 5, 5)}));
        // Quarter 2 had just this one pixel of ink. The other three are still good, yet the whole
        // scan must fail.
        glyphs.setPixel(at(2, 7, 0), magenta);  // a quarter with no ink fails the load
        EXPECT_FALSE(ScanGlyphColors(glyphs, horizontal, RGB(255, 0, 255), &colors));
    }
}

TEST_F(VisualStyle, StripDrawsTheStyleFacesOrFallsBackToClassicButtons)
{
    // Set before the strip is created, so that it picks up its button images from this style.
    SetVisualStyleLibrary(SpinStyle());
    QWidget host;
    host.resize(300, 40);
    CCustomTabCtrl tabs;
    tabs.Create(0, QRect(0, 0, 300, 20), &host, 5);
    tabs.InsertItem(0, "One");
    ASSERT_TRUE(tabs.HasButtonImages());
    // The colours are indexed by button state like the images: 0 is normal and 2 is pressed, and
    // they match the inks of those glyph quarters.
    EXPECT_EQ(tabs.GlyphColor(0), RGB(0, 0, 200));
    EXPECT_EQ(tabs.GlyphColor(2), RGB(200, 0, 0));
    QImage image = tabs.grab().toImage();
    // A point on the first button beside its arrow, so it shows the face and not the glyph.
    EXPECT_EQ(image.pixel(3, 10), qRgb(10, 20, 30));  // the normal state image's face
    EXPECT_EQ(image.pixel(7, 10), qRgb(0, 0, 200));   // the arrow in the normal colour
    // Presses the second button and holds it, so the grab that follows catches the pressed state.
    QTest::mousePress(&tabs, Qt::LeftButton, {}, QPoint(25, 10));
    image = tabs.grab().toImage();
    EXPECT_EQ(image.pixel(22, 10), qRgb(70, 80, 90));  // the pressed state image
    EXPECT_EQ(image.pixel(27, 10), qRgb(200, 0, 0));   // the next arrow in the pressed colour
    // Released so that the second half of the test starts with no button held down.
    QTest::mouseRelease(&tabs, Qt::LeftButton, {}, QPoint(25, 10));

    // A glyph type the strip does not know: classic buttons with dark arrows.
    auto odd = SpinStyle();
    odd->GetThemeEnumValue = [](HTHEME, int, int, int property, int* value) {
        *value = property == TMT_GLYPHTYPE ? 7 : property == TMT_IMAGELAYOUT ? 1 : 0;
        return S_OK;
    };
    SetVisualStyleLibrary(odd);
    // The strip is not created anew; this call makes the existing one read the new style and give
    // up the images it had loaded.
    tabs.OnThemeChanged();
    EXPECT_FALSE(tabs.HasButtonImages());
    image = tabs.grab().toImage();
    // The same arrow pixel as before, now in the palette's button text colour in place of the
    // glyph colour.
    EXPECT_EQ(image.pixel(7, 10), tabs.palette().color(QPalette::ButtonText).rgb());
}

} // namespace

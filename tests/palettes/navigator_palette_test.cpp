/*
 * Checks the navigator first as plain arithmetic, then as a real palette over a live document and
 * view. The arithmetic tests give CNavigatorMap a frame size, then a canvas size, then the visible
 * area, since each result builds on the one before; dragging runs the path backwards, from a
 * thumbnail point to a scroll position. The palette tests use a canvas that is red on the left and
 * blue on the right, so one pixel tells which part is shown. View changes reach the palette
 * through idle messages. Presets live in the profile settings, which are cleared before and after
 * use.
 */
#include "palettes/NavigatorDlg.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "base/settings/app_settings.h"
#include "base/settings/profile.h"
#include "controls/PercentageCtrl.h"
#include "controls/dialog_items.h"
#include "image/TransparencyTile.h"
#include "palette_document.h"
#include "res/palette_controls.h"

namespace {

TEST(NavigatorMap, ZoomStepsBothWays)
{
    // Up to step 15 the zoom is (step + 1) / 16, so step 7 is 8/16 = 0.5; above it each step adds
    // a whole 1, so step 30 is 16. The last three rows are off the scale or between steps: 0 and
    // 40 are held at the ends, and 1.5 goes to the upper step.
    const struct {
        float zoom;
        int step;
    } rows[] = {{1.0f, 15}, {2.0f, 16}, {16.0f, 30}, {0.5f, 7}, {1.0f / 16, 0},
                {0.0f, 0},  {40.0f, 30}, {1.5f, 16}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.zoom);
        EXPECT_EQ(NavigatorStepOfZoom(row.zoom), row.step);
    }
    EXPECT_FLOAT_EQ(NavigatorZoomOfStep(30), 16.0f);
    EXPECT_FLOAT_EQ(NavigatorZoomOfStep(15), 1.0f);
    EXPECT_FLOAT_EQ(NavigatorZoomOfStep(16), 2.0f);
    EXPECT_FLOAT_EQ(NavigatorZoomOfStep(0), 1.0f / 16);
    EXPECT_FLOAT_EQ(NavigatorZoomOfStep(2), 3.0f / 16);
    EXPECT_EQ(NavigatorZoomText(2.0f), "2.00");
}

TEST(NavigatorMap, ThumbnailFitsTheFrameWithAWholeShortSide)
{
    CNavigatorMap map;
    map.SetFrameClient(150, 150);
    map.ComputeRatio(400, 200);
    // The long side decides: 150 / 400 = 0.375, which makes the short side 200 * 0.375 = 75.
    EXPECT_DOUBLE_EQ(map.Ratio(), 0.375);
    EXPECT_EQ(map.ThumbnailWidth(), 150);
    EXPECT_EQ(map.ThumbnailHeight(), 75);

    // A tall canvas fits the height; the short side rounds and the ratio follows it.
    map.ComputeRatio(300, 700);
    EXPECT_EQ(map.ThumbnailWidth(), 64); // 300 * 150 / 700 = 64.3
    EXPECT_DOUBLE_EQ(map.Ratio(), 64.0 / 300);
    // The long side is computed from the corrected ratio, 700 * 64 / 300 = 149.3, so it ends one
    // pixel short of the 150-pixel frame.
    EXPECT_EQ(map.ThumbnailHeight(), 149);

    // A one-pixel canvas side still asks for a 2-pixel thumbnail side.
    map.ComputeRatio(150, 1);
    // The ratio is 1 here, so the shown height stays 1 and differs from the height requested for
    // rendering.
    EXPECT_EQ(map.ThumbnailHeight(), 1);
    EXPECT_EQ(map.ThumbnailRequestSize().cy, 2);
}

TEST(NavigatorMap, AnEmptyFrameOrCanvasHasNoThumbnailAndNoDrag)
{
    // In the last row the ratio would be 150 / 100000, which leaves 100 * 0.0015 = 0.15 pixels for
    // the short side. That rounds to 0 and counts as no thumbnail at all, so the width is 0 too.
    const struct {
        const char* name;
        int client, canvasWidth, canvasHeight;
    } rows[] = {{"empty frame", 0, 400, 200},
                {"empty canvas", 150, 0, 0},
                {"short side rounds to nothing", 150, 100000, 100}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CNavigatorMap map;
        map.SetFrameClient(row.client, row.client);
        map.ComputeRatio(row.canvasWidth, row.canvasHeight);
        EXPECT_EQ(map.Ratio(), 0.0);
        EXPECT_EQ(map.ThumbnailWidth(), 0);
        // Placing a rectangle must be harmless with a zero ratio, and the drag that follows has to
        // be refused although the visible area is not empty.
        map.PlaceRectangle(POINT{100, 100}, SIZE{50, 50}, 1.0f, row.canvasWidth, row.canvasHeight);
        EXPECT_FALSE(map.BeginDrag(POINT{1, 1}));
        EXPECT_FALSE(map.DragTo(POINT{40, 40}, 1.0f).has_value());
        // Thumbnail positions become scroll positions by dividing by the ratio, so a zero ratio
        // needs a fixed answer of 0.
        EXPECT_EQ(map.ScrollPositionFor(10, 10, 1.0f).x, 0);
    }
}

TEST(NavigatorMap, RectangleShowsTheVisiblePart)
{
    CNavigatorMap map;
    map.SetFrameClient(150, 150);
    map.ComputeRatio(400, 200);
    // The whole image at zoom 1: as large as the thumbnail.
    map.PlaceRectangle(POINT{0, 0}, SIZE{400, 200}, 1.0f, 400, 200);
    EXPECT_EQ(map.Rectangle().right, 150);
    EXPECT_EQ(map.Rectangle().bottom, 75);
    // Zoom 2, scrolled to (200, 100), showing 200 x 100 device pixels.
    map.PlaceRectangle(POINT{200, 100}, SIZE{200, 100}, 2.0f, 400, 200);
    EXPECT_EQ(map.RectX(), 38); // 200 * 0.375 / 2 = 37.5
    // 100 * 0.375 / 2 = 18.75, rounded to 19; the visible 200 x 100 pixels scale the same way to
    // 37.5 and 18.75.
    EXPECT_EQ(map.RectY(), 19);
    EXPECT_EQ(map.RectWidth(), 38);
    EXPECT_EQ(map.RectHeight(), 19);
    // A tiny visible area still gives 2 x 2.
    map.PlaceRectangle(POINT{0, 0}, SIZE{1, 1}, 16.0f, 400, 200);
    // Unrounded, the sides would be 1 * 0.375 / 16 = 0.02, too small to see or grab.
    EXPECT_EQ(map.RectWidth(), 2);
    EXPECT_EQ(map.RectHeight(), 2);
    // The comparison is with the 400 x 200 canvas given above; one row more is enough to count as
    // a change.
    EXPECT_FALSE(map.CanvasChanged(400, 200));
    EXPECT_TRUE(map.CanvasChanged(400, 201));
}

TEST(NavigatorMap, DraggingStaysOnTheThumbnailAndAnEdgeScrollsToTheEnd)
{
    CNavigatorMap map;
    map.SetFrameClient(150, 150);
    map.ComputeRatio(400, 200);
    map.PlaceRectangle(POINT{0, 0}, SIZE{200, 100}, 1.0f, 400, 200); // 75 x 38 at (0, 0)
    EXPECT_FALSE(map.BeginDrag(POINT{0, 10})) << "the border is not inside";
    ASSERT_TRUE(map.BeginDrag(POINT{10, 10}));
    EXPECT_FALSE(map.DragTo(POINT{10, 10}, 1.0f).has_value()) << "no move, no scroll";
    // The rectangle moves by the pointer's travel, 30 - 10 = 20, and does not jump to the pointer,
    // so the place where it was gripped stays under the mouse.
    auto scroll = map.DragTo(POINT{30, 10}, 1.0f);
    ASSERT_TRUE(scroll.has_value());
    EXPECT_EQ(map.RectX(), 20);
    EXPECT_EQ(scroll->x, 53); // 20 / 0.375 = 53.3
    // Far past the right and bottom edges: the view goes to its end, past the rounding.
    scroll = map.DragTo(POINT{500, 500}, 1.0f);
    ASSERT_TRUE(scroll.has_value());
    EXPECT_EQ(map.RectX(), 150 - 75);
    EXPECT_EQ(map.RectY(), 75 - 38);
    // Converting the clamped position would give 37 / 0.375 = 98.7 vertically, short of the true
    // end at 200 - 100 = 100. At an edge the whole canvas size is returned instead, which lies
    // beyond the last scroll position, so the receiver has to limit it.
    EXPECT_EQ(scroll->x, 400);
    EXPECT_EQ(scroll->y, 200);
    // Back past the left: kept at 0.
    scroll = map.DragTo(POINT{-50, 10}, 2.0f);
    ASSERT_TRUE(scroll.has_value());
    EXPECT_EQ(map.RectX(), 0);
    EXPECT_EQ(scroll->x, 0);
    map.EndDrag();
    // Once the drag has ended, pointer moves give no scroll position, even where the rectangle
    // could move.
    EXPECT_FALSE(map.DragTo(POINT{30, 10}, 1.0f).has_value());
}

TEST(NavigatorMap, PresetsAreStoredWithShiftAndReadBack)
{
    // A null key and value remove the whole section, so presets left by another run cannot affect
    // the results.
    WriteProfileString(DefaultSection().c_str(), nullptr, nullptr);
    CNavigatorMap map;
    for (int n = 1; n <= kNavigatorPresets; ++n)
        EXPECT_EQ(map.PresetButtonText(n), std::to_string(n));
    EXPECT_EQ(map.StorePreset(3, 0.0f), "") << "no zoom yet: nothing stored";
    EXPECT_EQ(GetProfileString("Default", "navigator 3", "none"), "none");
    // The stored text is the two-decimal zoom followed by two spaces. Those spaces are part of the
    // setting, while the button text read back below comes without them.
    EXPECT_EQ(map.StorePreset(3, 2.0f), "2.00  ");
    EXPECT_EQ(GetProfileString("Default", "navigator 3", ""), "2.00  ");
    EXPECT_FLOAT_EQ(map.Preset(3), 2.0f);
    EXPECT_EQ(map.StorePreset(5, 0.25f), "0.25  ");

    // A second map has no memory of the calls above, so its values must come from the settings. An
    // unset preset reads as 0, which can't be a zoom.
    const CNavigatorMap later;
    EXPECT_FLOAT_EQ(later.Preset(3), 2.0f);
    EXPECT_FLOAT_EQ(later.Preset(5), 0.25f);
    EXPECT_EQ(later.PresetButtonText(3), "2.00");
    EXPECT_EQ(later.Preset(1), 0.0f);
    WriteProfileString(DefaultSection().c_str(), nullptr, nullptr);
}

// A palette over a 400 x 200 document whose view shows part of it at zoom 1.
class NavigatorPaletteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteProfileString(DefaultSection().c_str(), nullptr, nullptr);
        // The colours are set before the tile is created; the transparent canvas test expects the
        // first one, white, near the tile's corner.
        g_appSettings.checkerColor1 = RGB(255, 255, 255);
        g_appSettings.checkerColor2 = RGB(192, 192, 192);
        CreateTransparencyTile();
        m_doc.AddLayer("left", RGB(200, 0, 0), 200, 200, 0, 0);
        m_doc.AddLayer("right", RGB(0, 0, 200), 200, 200, 200, 0);
        m_doc.ShowView();
        // The view is laid out and its image brought up to date before the palette exists, so the
        // first idle pass already finds both colours to draw.
        m_doc.view->OnInitialUpdate();
        m_doc.view->UpdateOffscreenRect(nullptr);
        // A fatal failure in SetUp makes the test body be skipped, so no test runs on a palette
        // that was not created.
        ASSERT_TRUE(m_palette.Create(nullptr, 30318, 0, 8835));
        m_palette.resize(170, 300);
        m_palette.show();
        Idle();
    }
    void TearDown() override
    {
        DestroyTransparencyTile();
        WriteProfileString(DefaultSection().c_str(), nullptr, nullptr);
    }

    // Sent directly, so the palette has finished its idle work when this returns.
    void Idle() { SendMessage(&m_palette, WM_IDLE_UPDATE); }
    // The frame-widget point of a thumbnail point.
    QPoint FramePoint(int x, int y) const { return m_palette.FrameClientOrigin() + QPoint(x, y); }

    PaletteDocument m_doc{400, 200};
    // Declared after the document and therefore destroyed before it, so the palette never outlives
    // the document it shows.
    CNavigatorDlg m_palette;
};

} // namespace

TEST_F(NavigatorPaletteTest, FollowsTheActiveViewWithThumbnailAndRectangle)
{
    EXPECT_EQ(m_palette.Document(), &m_doc.doc);
    const CNavigatorMap& map = m_palette.Map();
    const SIZE client = map.FrameClient();
    EXPECT_EQ(client.cx, client.cy) << "the frame is square";
    ASSERT_NE(m_palette.Thumbnail(), nullptr);
    EXPECT_EQ(m_palette.Thumbnail()->width(), map.ThumbnailWidth());
    // The 2:1 canvas fills the width of the square frame and half of its height.
    EXPECT_EQ(map.ThumbnailWidth(), client.cx);
    EXPECT_EQ(map.ThumbnailHeight(), client.cx / 2);
    // Red on the left, blue on the right.
    const QImage& thumbnail = *m_palette.Thumbnail();
    EXPECT_EQ(thumbnail.pixelColor(5, 5), QColor(200, 0, 0));
    EXPECT_EQ(thumbnail.pixelColor(thumbnail.width() - 5, 5), QColor(0, 0, 200));

    EXPECT_EQ(m_palette.ZoomStep(), 15);
    EXPECT_EQ(m_palette.ZoomText(), "1.00");
    EXPECT_EQ(m_palette.ZoomBar()->GetSegmentValue(0), 15u);
    const auto* zoomText = static_cast<QLabel*>(GetDlgItem(&m_palette, IDC_NAVIGATOR_ZOOM_TEXT));
    EXPECT_EQ(zoomText->text(), "1.00");
    // The view shows less than the canvas: a rectangle smaller than the thumbnail.
    EXPECT_LT(map.RectWidth(), map.ThumbnailWidth());
    EXPECT_EQ(map.RectX(), 0);

    // The rectangle is drawn inverted over the thumbnail, 3 pixels wide.
    const QImage shown = m_palette.Frame()->grab().toImage();
    const QPoint corner = FramePoint(1, 5);
    // Inverting takes each channel from 255: red (200, 0, 0) becomes (55, 255, 255). Point (1, 5)
    // lies in the 3-pixel left border, (5, 5) just inside it.
    EXPECT_EQ(shown.pixelColor(corner), QColor(55, 255, 255)) << "inverted red";
    const QPoint inside = FramePoint(5, 5);
    EXPECT_EQ(shown.pixelColor(inside), QColor(200, 0, 0));

    // Zooming the view elsewhere moves the rectangle at the next idle pass.
    m_doc.view->SetZoom(2.0f);
    Idle();
    EXPECT_EQ(m_palette.ZoomStep(), 16);
    EXPECT_EQ(m_palette.ZoomText(), "2.00");
}

TEST_F(NavigatorPaletteTest, DraggingTheRectangleScrollsTheView)
{
    const QImage before = m_doc.view->Canvas()->grab().toImage();
    const CNavigatorMap& map = m_palette.Map();
    // The grip is the middle of the rectangle, because a press on its border does not start a
    // drag.
    const QPoint grip = FramePoint(map.RectX() + map.RectWidth() / 2, map.RectY() + map.RectHeight() / 2);
    QWidget* frame = m_palette.Frame();
    QTest::mousePress(frame, Qt::LeftButton, {}, grip);
    // 500 pixels is far more than the frame is wide, so this ends at the right edge whatever size
    // the frame got.
    QTest::mouseMove(frame, grip + QPoint(500, 0));
    QTest::mouseRelease(frame, Qt::LeftButton, {}, grip + QPoint(500, 0));

    const POINT scroll = m_doc.view->GetScrollPosition();
    EXPECT_GT(scroll.x, 0);
    // At zoom 1 scroll units equal canvas pixels, so position plus visible width must reach
    // exactly 400.
    EXPECT_EQ(scroll.x + m_doc.view->GetVisibleScrollSize().cx, 400) << "scrolled to the end";
    EXPECT_EQ(map.RectX() + map.RectWidth(), map.ThumbnailWidth());
    const QImage after = m_doc.view->Canvas()->grab().toImage();
    EXPECT_EQ(before.pixelColor(20, 20), QColor(200, 0, 0));
    EXPECT_EQ(after.pixelColor(20, 20), QColor(0, 0, 200)) << "the view now shows the right half";
    // The rectangle is drawn where it went.
    const QImage shown = frame->grab().toImage();
    // Two pixels from the right edge is within the 3-pixel border, now over blue: (0, 0, 200)
    // inverted is (255, 255, 55).
    EXPECT_EQ(shown.pixelColor(FramePoint(map.ThumbnailWidth() - 2, 5)), QColor(255, 255, 55));

    // A press outside the rectangle drags nothing.
    QTest::mousePress(frame, Qt::LeftButton, {}, FramePoint(3, 3));
    QTest::mouseMove(frame, FramePoint(50, 3));
    QTest::mouseRelease(frame, Qt::LeftButton, {}, FramePoint(50, 3));
    EXPECT_EQ(m_doc.view->GetScrollPosition().x, scroll.x);
}

TEST_F(NavigatorPaletteTest, BarArrowsAndPresetsZoomTheView)
{
    // The bar's split moved to step 16.
    m_palette.ZoomBar()->SetSegment(16, "", 0, RGB(198, 206, 239));
    SendMessage(&m_palette, CPercentageCtrl::ChangedMessage(),
                reinterpret_cast<WPARAM>(static_cast<HWND>(m_palette.ZoomBar())), 0);
    EXPECT_FLOAT_EQ(m_doc.view->GetZoomFactor(), 2.0f);
    EXPECT_EQ(m_palette.ZoomText(), "2.00");

    // Shift+preset 3 keeps zoom 2, shown on the button and in the settings.
    QPushButton* preset3 = m_palette.PresetButton(3);
    QTest::mouseClick(preset3, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(preset3->text(), "2.00  ");
    EXPECT_EQ(GetProfileString("Default", "navigator 3", ""), "2.00  ");

    // The spin's arrow: one step down, to 1.
    auto* stepEdit = static_cast<QLineEdit*>(GetDlgItem(&m_palette, IDC_NAVIGATOR_STEP));
    // Changing the edit's text zooms the view at once; the idle pass below is needed just for the
    // palette's own step to follow.
    stepEdit->setText("15");
    EXPECT_FLOAT_EQ(m_doc.view->GetZoomFactor(), 1.0f);
    Idle();
    EXPECT_EQ(m_palette.ZoomStep(), 15);

    // A click without Shift zooms back to the preset; an unset preset does nothing.
    QTest::mouseClick(preset3, Qt::LeftButton);
    EXPECT_FLOAT_EQ(m_doc.view->GetZoomFactor(), 2.0f);
    QTest::mouseClick(m_palette.PresetButton(1), Qt::LeftButton);
    EXPECT_FLOAT_EQ(m_doc.view->GetZoomFactor(), 2.0f);

    // A new palette shows the kept preset on its button; before any view gave it a zoom,
    // Shift on a preset keeps nothing.
    CNavigatorDlg later;
    ASSERT_TRUE(later.Create(nullptr, 30318, 0, 8835));
    EXPECT_EQ(later.PresetButton(3)->text(), "2.00");
    EXPECT_EQ(later.PresetButton(2)->text(), "2");
    EXPECT_EQ(later.Zoom(), 0.0f);
    // The second argument stands for the Shift key.
    later.OnPresetButton(2, true);
    EXPECT_EQ(later.PresetButton(2)->text(), "2");
    EXPECT_EQ(GetProfileString("Default", "navigator 2", "none"), "none");
}

TEST_F(NavigatorPaletteTest, ClosingTheDocumentClearsTheThumbnail)
{
    ASSERT_NE(m_palette.Thumbnail(), nullptr);
    // The message names the closing document, and the palette must let go of it at once, without
    // waiting for an idle pass.
    SendMessage(&m_palette, WM_DOC_CLOSING, reinterpret_cast<WPARAM>(&m_doc.doc));
    EXPECT_EQ(m_palette.Document(), nullptr);
    EXPECT_EQ(m_palette.Thumbnail(), nullptr);
    // Without this the idle pass would still find the view active and could take the document up
    // again.
    m_doc.HideView();
    Idle();
    EXPECT_EQ(m_palette.Thumbnail(), nullptr);
    const QImage shown = m_palette.Frame()->grab().toImage();
    EXPECT_EQ(shown.pixelColor(FramePoint(5, 5)), QColor(Qt::white));
}

TEST_F(NavigatorPaletteTest, ContentChangesRenderTheThumbnailAgain)
{
    m_doc.AddLayer("green", RGB(0, 160, 0));
    // The composite image has to be renewed before the change is announced, since the thumbnail is
    // drawn from it.
    m_doc.view->UpdateOffscreenRect(nullptr);
    SendMessage(&m_palette, WM_DOC_CHANGED);
    Idle();
    EXPECT_EQ(m_palette.Thumbnail()->pixelColor(5, 5), QColor(0, 160, 0));
    // A transparent canvas shows the transparency tile.
    m_doc.doc.GetCompositeImage()->SetAlphaRect(0, 0, 400, 200, 0);
    SendMessage(&m_palette, WM_DOC_CHANGED);
    Idle();
    EXPECT_EQ(m_palette.Thumbnail()->pixelColor(1, 1), QColor(255, 255, 255));
}

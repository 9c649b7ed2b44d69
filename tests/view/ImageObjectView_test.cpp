/*
 * Drives an image view through commands, input events and document notifications, and judges it
 * mainly by the pixels grabbed from its canvas. The fixture builds a small document whose colours
 * tell what drew each pixel. A test changes pixels, settings or the zoom and then takes a shot,
 * which paints at once and so also empties the view's queues. Cases that inspect a queue therefore
 * take a shot first, to start from an empty one. Settings and the tool id are global, so the
 * fixture puts them back after each test.
 */
#include "view/ImageObjectView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QTest>
#include <QWheelEvent>

#include "base/settings/app_settings.h"
#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "canvas/DrawCore.h"
#include "canvas/ViewOverlay.h"
#include "document/GuideRecord.h"
#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "document/ViewMessages.h"
#include "image/DibImage.h"
#include "image/PenDevice.h"
#include "res/command_ids.h"
#include "tests/app/qt_app_support.h"
#include "tests/view/view_test_document.h"
#include "view/GuideDrawing.h"
#include "view/ViewToolId.h"

namespace {

// Image, checkerboard, workspace and grid each get a colour of their own, so one probed pixel
// shows which of them was drawn there.
const QColor kWorkspace(10, 20, 30);
const QColor kWhite(255, 255, 255);
const QColor kGrey(0xC0, 0xC0, 0xC0);
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kGridGreen(0, 160, 0);

COLORREF Ref(const QColor& c)
{
    return RGB(c.red(), c.green(), c.blue());
}

// A 40 x 30 canvas: the left half opaque red with a blue pixel at (4, 4), the right half
// transparent, shown in a 200 x 150 view.
class ImageViewTest : public testing::Test {
protected:
    // The application has to exist before any widget. The settings go in before the view is made,
    // and with fitOnOpen off it opens at 100 %, which the client coordinates in the tests assume.
    void SetUp() override
    {
        TestQtApp();
        m_saved = g_appSettings;
        g_appSettings.checkerColor1 = Ref(kWhite);
        g_appSettings.checkerColor2 = Ref(kGrey);
        g_appSettings.workspaceColor = Ref(kWorkspace);
        g_appSettings.gridColor = Ref(kGridGreen);
        g_appSettings.gridSpacing = 10.0;
        g_appSettings.gridUnit = 0;
        g_appSettings.gridStyle = 0;
        g_appSettings.showGrid = 0;
        g_appSettings.showGuides = 1;
        g_appSettings.snap = 1;
        g_appSettings.fitOnOpen = 0;

        m_doc.SetCanvasSize(40, 30);
        auto* image = new CDibImage;
        image->CreateDIB(40, 30, 24);
        // The alpha starts at 0 everywhere, so only the columns made opaque below hide the
        // checkerboard; columns 20 to 39 stay transparent.
        image->CreateAlpha(0);
        image->FillRect(0, 0, 20, 30, RGB(255, 0, 0));
        image->SetAlphaRect(0, 0, 20, 30, 255);
        image->SetPixelRGB(4, 4, RGB(0, 0, 255));
        m_layer = CreateLayerFromImage(nullptr, image, "layer", 100, 0, nullptr, &m_doc);
        m_doc.GetLayerList().AddTop(m_layer);

        m_view = NewTestView<CImageObjectView>(m_doc);
    }
    // The view goes first, while the test's settings and the document are still in place. Settings
    // and tool id are then reset so that one test cannot change the next.
    void TearDown() override
    {
        m_view.reset();
        g_appSettings = m_saved;
        SetViewToolId(VIEW_TOOL_NONE);
    }

    // grab() runs the canvas's paint code immediately instead of waiting for the event loop, so
    // pending areas are handled by the time it returns.
    QImage Shot() { return m_view->Canvas()->grab().toImage(); }
    QColor At(const QImage& shot, int x, int y) { return shot.pixelColor(x, y); }
    // Writes straight into the layer's image and tells nobody. The screen keeps the old pixel
    // until the test reports an area, which is what the queue tests rely on.
    void SetLayerPixel(int x, int y, COLORREF c) { m_layer->GetImage()->SetPixelRGB(x, y, c); }

    AppSettings m_saved;
    CImageDoc m_doc;
    CSprite* m_layer = nullptr;
    std::unique_ptr<CImageObjectView> m_view;
};

struct Probe {
    int x, y;
    QColor colour;
};

// The trace names the client position, since the failing line alone would point into this loop for
// every caller.
void ExpectPixels(const QImage& shot, std::initializer_list<Probe> probes)
{
    for (const Probe& p : probes) {
        SCOPED_TRACE(testing::Message() << "client (" << p.x << ", " << p.y << ")");
        EXPECT_EQ(shot.pixelColor(p.x, p.y), p.colour);
    }
}

// The canvas offset is (200 - 40) / 2 = 80 and (150 - 30) / 2 = 60. A cell is white when its
// column and row numbers add up to an even number: client (105, 65) is 25 and 5 pixels in, cell
// (2, 0), white; (115, 65) is cell (3, 0), grey.
TEST_F(ImageViewTest, ShowsTheCompositeAtOneHundredThreeHundredAndFiftyPercent)
{
    // 100 %: the canvas is centred at (80, 60); checkerboard cells of 10 screen pixels start
    // at the canvas corner.
    ExpectPixels(Shot(), {{0, 0, kWorkspace},
                          {79, 60, kWorkspace},
                          {80, 60, kRed},
                          {84, 64, kBlue},
                          {85, 64, kRed},
                          {99, 89, kRed},
                          {105, 65, kWhite},
                          {115, 65, kGrey},
                          {105, 75, kGrey},
                          {119, 89, kGrey},
                          {120, 60, kWorkspace}});

    // The checkerboard does not grow with the image. Client (105, 35) is 65 pixels into the
    // canvas, cell 6 of 10-pixel cells, so white, and (115, 35) is cell 7, grey. The blue pixel
    // starts at 40 + 4 * 3 = 52.
    m_view->ExecuteCommand(ID_VIEW_ZOOM_3_1);
    EXPECT_EQ(m_view->GetZoomFactor(), 3.0f);
    // 120 x 90 centred at (40, 30); canvas pixel (4, 4) covers client (52..54, 42..44).
    ExpectPixels(Shot(), {{39, 30, kWorkspace},
                          {40, 30, kRed},
                          {51, 42, kRed},
                          {52, 42, kBlue},
                          {54, 44, kBlue},
                          {55, 44, kRed},
                          {99, 30, kRed},
                          {105, 35, kWhite},
                          {115, 35, kGrey},
                          {159, 119, kGrey},
                          {160, 119, kWorkspace}});

    // (150 - 15) / 2 is 67.5 and drops to 67. Only even canvas pixels are shown at this zoom, so
    // the blue one is visible because both its coordinates are even: 2 * (92 - 90) = 4.
    m_view->ExecuteCommand(ID_VIEW_ZOOM_1_2);
    EXPECT_EQ(m_view->GetZoomFactor(), 0.5f);
    // 20 x 15 centred at (90, 67); client pixel c shows canvas pixel 2 (c - offset).
    ExpectPixels(Shot(), {{89, 67, kWorkspace},
                          {90, 67, kRed},
                          {92, 69, kBlue},
                          {93, 69, kRed},
                          {99, 81, kRed},
                          {100, 67, kGrey},
                          {109, 81, kWhite},
                          {110, 67, kWorkspace}});
}

TEST_F(ImageViewTest, PixelReadOutIsWhatTheScreenShows)
{
    // One paint first, so that the read-out is compared with a picture that has been composited.
    Shot();
    struct Row {
        POINT client;
        BOOL inside;
        COLORREF rgb;
        int alpha;
    };
    // Over a transparent pixel the read-out gives the checkerboard's colour, and alpha 0 is what
    // tells it from a white or grey pixel of the image. Outside the canvas only the FALSE result
    // counts; the outputs are not compared.
    for (const Row& row :
         {Row{{84, 64}, TRUE, RGB(0, 0, 255), 255}, Row{{105, 65}, TRUE, Ref(kWhite), 0},
          Row{{115, 65}, TRUE, Ref(kGrey), 0}, Row{{79, 64}, FALSE, 0, 0},
          Row{{120, 64}, FALSE, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << row.client.x << "," << row.client.y);
        UINT rgb = 0;
        int alpha = 0;
        EXPECT_EQ(m_view->GetPixelShownAt(row.client, &rgb, &alpha), row.inside);
        if (row.inside) {
            EXPECT_EQ(rgb, row.rgb);
            EXPECT_EQ(alpha, row.alpha);
        }
    }
}

TEST_F(ImageViewTest, ThePickerTakesTheColourShownOverTheCheckerboard)
{
    // The right half red too: columns 20-29 half transparent, 30-39 transparent.
    CDibImage* image = m_layer->GetImage();
    image->FillRect(20, 0, 20, 30, RGB(255, 0, 0));
    // SetAlphaRect takes right and bottom edges, whereas FillRect takes a width and a height. The
    // 30 here therefore ends the half-transparent part at column 29, while the 20 above fills up
    // to column 39.
    image->SetAlphaRect(20, 0, 30, 30, 128);
    // The pixels were changed behind the view's back, so the area must be reported before the
    // shot, or the clicks would work on the old picture.
    m_doc.InvalidateImageAreas(RECT{0, 0, 40, 30});
    Shot();
    SetViewToolId(VIEW_TOOL_PICKER);
    const COLORREF savedForeground = g_foregroundColor, savedBackground = g_backgroundColor;
    const COLORREF unchanged = RGB(1, 2, 3);
    // Half-transparent red over the white and the grey cells.
    const COLORREF overWhite = RGB(255, 127, 127), overGrey = RGB(224, 96, 96);
    // Alpha 128 lets 127 parts in 255 of the cell through: green over white is 127, and over grey
    // 192 * 127 / 255 = 95.6, so 96. A window lying half on each cell averages them, (127 + 96) /
    // 2 = 111.
    const COLORREF overBoth = RGB((255 + 224) / 2, (127 + 96) / 2, (127 + 96) / 2);
    struct Row {
        const char* name;
        int sample;
        Qt::MouseButton button;
        QPoint client;
        COLORREF picked;
    };
    // With sample 1 a transparent pixel still yields the checkerboard colour under it. With sample
    // 2 a window that is transparent throughout yields nothing, and the current colour stays as it
    // was.
    const Row rows[] = {
        {"opaque", 1, Qt::LeftButton, {85, 65}, RGB(255, 0, 0)},
        {"half on a white cell", 1, Qt::LeftButton, {102, 65}, overWhite},
        {"half on a grey cell", 1, Qt::LeftButton, {102, 72}, overGrey},
        {"transparent on a grey cell", 1, Qt::LeftButton, {112, 65}, Ref(kGrey)},
        {"transparent, right button", 1, Qt::RightButton, {115, 72}, Ref(kWhite)},
        // The 6 x 6 window from canvas (22, 7): three rows on white cells, three on grey.
        {"half, window over two cells", 2, Qt::LeftButton, {104, 69}, overBoth},
        {"transparent window", 2, Qt::LeftButton, {115, 65}, unchanged},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteProfileInt("pick", "sample", row.sample);
        // Both colours start from a value that no cell or blend produces, so a click that picks
        // nothing cannot pass on a result left over from the row before.
        g_foregroundColor = g_backgroundColor = unchanged;
        QTest::mouseClick(m_view->Canvas(), row.button, Qt::NoModifier, row.client);
        EXPECT_EQ(row.button == Qt::LeftButton ? g_foregroundColor : g_backgroundColor, row.picked);
    }
    // The profile entry and the two colours lie outside the settings that the fixture restores, so
    // they are put back here.
    WriteProfileInt("pick", "sample", 1);
    g_foregroundColor = savedForeground;
    g_backgroundColor = savedBackground;
}

// The first line lies at offset + spacing * zoom - 1. That is 80 + 10 - 1 = 89 at 100 %, 40 + 30 -
// 1 = 69 at 300 % and 90 + 5 - 1 = 94 at 50 %. Neighbouring columns are probed too, which shows
// that a line stays one screen pixel wide at 100 % and 300 %.
TEST_F(ImageViewTest, GridLinesFollowTheZoom)
{
    m_view->ShowGrid(TRUE);
    // Every 10 canvas pixels, drawn on the last screen column of each tenth pixel.
    ExpectPixels(Shot(), {{89, 62, kGridGreen},
                          {99, 62, kGridGreen},
                          {109, 61, kGridGreen},
                          {88, 62, kRed},
                          {90, 62, kRed},
                          {82, 69, kGridGreen},
                          {82, 70, kRed},
                          {82, 68, kRed}});
    m_view->ExecuteCommand(ID_VIEW_ZOOM_3_1);
    ExpectPixels(Shot(), {{69, 31, kGridGreen},
                          {68, 31, kRed},
                          {70, 31, kRed},
                          {99, 31, kGridGreen},
                          {41, 59, kGridGreen},
                          {41, 58, kRed}});
    m_view->ExecuteCommand(ID_VIEW_ZOOM_1_2);
    // 5 screen pixels apart at 50 %.
    ExpectPixels(Shot(), {{94, 68, kGridGreen}, {99, 68, kGridGreen}, {95, 68, kRed}});
}

TEST_F(ImageViewTest, DottedGridLeavesEveryOtherPixel)
{
    g_appSettings.gridStyle = 1;
    m_view->ShowGrid(TRUE);
    const QImage shot = Shot();
    int grid = 0;
    // Ten rows along one vertical line hold five dots whether the pattern begins with a dot or
    // with a gap.
    for (int y = 60; y < 70; ++y)
        grid += At(shot, 89, y) == kGridGreen ? 1 : 0;
    EXPECT_EQ(grid, 5);
    // A solid run of five would give the same count, so two neighbouring pixels must differ as
    // well.
    EXPECT_NE(At(shot, 89, 62) == kGridGreen, At(shot, 89, 63) == kGridGreen);
}

TEST_F(ImageViewTest, RepaintRecompositesOnlyTheQueuedRectanglesWithTheirMargin)
{
    Shot();
    EXPECT_TRUE(m_view->RecompositeQueue().IsEmpty());
    // Three pixels change; only the first is reported. At 100 % the reported rectangle is
    // widened by 2 canvas pixels, which takes in the second but not the third.
    SetLayerPixel(5, 5, RGB(0, 0, 255));
    SetLayerPixel(7, 5, RGB(0, 0, 255));
    SetLayerPixel(8, 5, RGB(0, 0, 255));
    const RECT changed{5, 5, 6, 6};
    const RECT overlapping{5, 5, 6, 7};
    // Both rectangles cover canvas pixel (5, 5), so they join into one from (5, 5) to (6, 7),
    // right and bottom edges exclusive.
    m_doc.InvalidateImageAreas(changed, &overlapping);
    ASSERT_EQ(m_view->RecompositeQueue().GetCount(), 1u) << "overlapping rectangles merge";
    EXPECT_EQ(m_view->RecompositeQueue().Rects().front().bottom, 7);

    // The right edge 6 widened by 2 is 8, which is exclusive. Column 7 is recomposited, while
    // column 8 still shows the old red although the layer already holds blue there.
    ExpectPixels(Shot(), {{85, 65, kBlue}, {87, 65, kBlue}, {88, 65, kRed}});
    EXPECT_TRUE(m_view->RecompositeQueue().IsEmpty());

    // A full refresh recomposites everything.
    m_doc.UpdateAll();
    ExpectPixels(Shot(), {{88, 65, kBlue}});
}

// The reported right edge 7 plus the margin of 4 is 11, so column 10 is renewed and column 12 is
// not. Even columns are used because only those appear at 50 %: canvas 10 is client 90 + 10 / 2 =
// 95.
TEST_F(ImageViewTest, ReducedViewsRecompositeAWiderMargin)
{
    m_view->ExecuteCommand(ID_VIEW_ZOOM_1_2);
    Shot();
    // At 50 % the margin is 4 canvas pixels: (10, 6) is inside it, (12, 6) outside.
    SetLayerPixel(10, 6, RGB(0, 0, 255));
    SetLayerPixel(12, 6, RGB(0, 0, 255));
    m_doc.InvalidateImageAreas(RECT{6, 6, 7, 7});
    ExpectPixels(Shot(), {{95, 70, kBlue}, {96, 70, kRed}});
}

// There are two queues. An area in the repaint queue is drawn again from the composite already
// held, so the blue pixel written to the layer does not appear; it would take the recomposite
// queue to bring it in.
TEST_F(ImageViewTest, RepaintQueueRedrawsWithoutRecompositing)
{
    Shot();
    SetLayerPixel(5, 5, RGB(0, 0, 255));
    m_doc.RedrawImageAreas(RECT{5, 5, 6, 6});
    EXPECT_EQ(m_view->RepaintQueue().GetCount(), 1u);
    ExpectPixels(Shot(), {{85, 65, kRed}});
    EXPECT_TRUE(m_view->RepaintQueue().IsEmpty());
}

// The hint passes an image, and the queued area is that image's rectangle moved by its offset: 40
// x 30 at (2, 1) gives (2, 1) to (42, 31). It is not clipped to the canvas, which ends at (40,
// 30).
TEST_F(ImageViewTest, ChangedLayerImageIsQueuedWithItsOffsetAndRepainted)
{
    Shot();
    m_layer->GetImage()->SetOffset(2, 1);
    SetLayerPixel(0, 0, RGB(0, 0, 255)); // canvas (2, 1)
    m_doc.UpdateAllViews(nullptr, HINT_IMAGE_AREA, m_layer->GetImage());
    ASSERT_EQ(m_view->RecompositeQueue().GetCount(), 1u);
    const RECT queued = m_view->RecompositeQueue().Rects().front();
    EXPECT_EQ(queued.left, 2);
    EXPECT_EQ(queued.top, 1);
    EXPECT_EQ(queued.right, 42);
    EXPECT_EQ(queued.bottom, 31);
    ExpectPixels(Shot(), {{82, 61, kBlue}});
}

// A guide's strip is one canvas pixel thick and runs the length of the canvas, here from row 7 to
// row 8 and up to column 40. A guide at -1 has no place on the canvas and queues nothing.
TEST_F(ImageViewTest, InvalidatedGuideQueuesItsStrip)
{
    Shot();
    GuideRecord horizontal{0, 7, 0};
    m_view->InvalidateGuide(&horizontal);
    ASSERT_EQ(m_view->RecompositeQueue().GetCount(), 1u);
    const RECT strip = m_view->RecompositeQueue().Rects().front();
    EXPECT_EQ(strip.top, 7);
    EXPECT_EQ(strip.bottom, 8);
    EXPECT_EQ(strip.right, 40);
    GuideRecord unplaced{0, -1, 1};
    // Empties the queue of the first guide's strip, so that the check below speaks only for the
    // unplaced guide.
    Shot();
    m_view->InvalidateGuide(&unplaced);
    EXPECT_TRUE(m_view->RecompositeQueue().IsEmpty());
}

// Passing FALSE leaves the refresh for the idle pass. The pass returns 1 when it had a refresh to
// run and 0 when nothing was waiting, so the second call shows that the request was cleared.
TEST_F(ImageViewTest, IdlePassRunsADeferredRefreshOnce)
{
    m_doc.RefreshViews(FALSE);
    EXPECT_EQ(SendMessage(m_view.get(), WM_IDLE_UPDATE), 1);
    EXPECT_EQ(SendMessage(m_view.get(), WM_IDLE_UPDATE), 0);
}

// The rows run in order on one view, each starting from the factor the row before left. 16 and
// 1/16 are the ends of the range: a further step is still handled as a command but leaves the
// factor alone.
TEST_F(ImageViewTest, ZoomCommandsStepAndShowTheirState)
{
    struct Row {
        UINT command;
        float factor;
    };
    // From 100 % (magnify mode): out to 50 %, in twice to 200 %, 16:1 and in again stays.
    for (const Row& row : {Row{ID_VIEW_ZOOM_OUT, 0.5f}, Row{ID_VIEW_ZOOM_IN, 1.0f},
                           Row{ID_VIEW_ZOOM_IN, 2.0f}, Row{ID_VIEW_ZOOM_16_1, 16.0f},
                           Row{ID_VIEW_ZOOM_IN, 16.0f}, Row{ID_VIEW_ZOOM_1_16, 1.0f / 16},
                           Row{ID_VIEW_ZOOM_OUT, 1.0f / 16}, Row{ID_VIEW_ZOOM_1_1, 1.0f}}) {
        SCOPED_TRACE(row.command);
        EXPECT_TRUE(m_view->ExecuteCommand(row.command));
        EXPECT_FLOAT_EQ(m_view->GetZoomFactor(), row.factor);
        // The mapping converts between client and canvas points, so it has to carry the same
        // factor as the view.
        EXPECT_FLOAT_EQ(m_view->Mapping().zoom, row.factor);
    }
    m_view->ExecuteCommand(ID_VIEW_ZOOM_4_1);
    CCmdUI four(ID_VIEW_ZOOM_4_1), three(ID_VIEW_ZOOM_3_1), actual(ID_VIEW_ZOOM_1_1);
    m_view->UpdateCommand(&four);
    m_view->UpdateCommand(&three);
    m_view->UpdateCommand(&actual);
    EXPECT_EQ(four.checked, 1);
    EXPECT_EQ(three.checked, 0);
    EXPECT_EQ(actual.checked, 0);
}

TEST_F(ImageViewTest, FitToWindowAndCentring)
{
    m_view->ExecuteCommand(ID_VIEW_FIT_TO_WINDOW);
    // 200 / 40 and 150 / 30 are both 5.
    EXPECT_FLOAT_EQ(m_view->GetZoomFactor(), 5.0f);
    // At a factor of 5 the image is exactly 200 x 150, so it fills the canvas from the left edge
    // with no workspace beside it.
    EXPECT_EQ(m_view->GetImageRect().left, 0);
    EXPECT_EQ(m_view->GetImageRect().right, 200);
    EXPECT_EQ(m_view->Canvas()->width(), 200) << "no scroll bar when the image fits";
}

// The width allows 100 / 40 = 2.5 and the height 100 / 30 = 3.33. The smaller one counts and is
// cut to 2. The test makes a view of its own because the setting takes effect in OnInitialUpdate,
// which must run after the setting is changed.
TEST_F(ImageViewTest, OpeningFitsTheImageToTheWindowWhenSetTo)
{
    g_appSettings.fitOnOpen = 1;
    CImageObjectView fitted(&m_doc);
    fitted.resize(100, 100);
    fitted.OnInitialUpdate();
    EXPECT_FLOAT_EQ(fitted.GetZoomFactor(), 2.0f); // 100 / 40, made whole
    CCmdUI actual(ID_VIEW_ZOOM_1_1), twice(ID_VIEW_ZOOM_2_1);
    fitted.UpdateCommand(&actual);
    fitted.UpdateCommand(&twice);
    EXPECT_EQ(actual.checked, 0);
    EXPECT_EQ(twice.checked, 1);
}

// The View menu ticks the zoom the view shows after Fit to Window: the preset of that
// factor, or none when no preset has it.
TEST_F(ImageViewTest, TickedZoomFollowsTheFactorAfterFit)
{
    struct Row {
        const char* name;
        UINT before; // the zoom chosen before Fit (small enough to need no scroll bars)
        int width, height; // of the view; the image is 40 x 30
        float factor;
        UINT ticked; // 0: none of the presets
    };
    // The smaller of the two ratios decides. For 20 x 15 both are 0.5; for 30 x 30 they are 30 /
    // 40 = 0.75 and 30 / 30 = 1, so 0.75 is taken. Unlike the fit on opening, the command keeps a
    // fraction.
    const Row rows[] = {
        {"fit enlarges to a preset", ID_VIEW_ZOOM_3_1, 200, 150, 5.0f, ID_VIEW_ZOOM_5_1},
        {"fit reduces to a preset", ID_VIEW_ZOOM_1_4, 20, 15, 0.5f, ID_VIEW_ZOOM_1_2},
        {"fit between presets", ID_VIEW_ZOOM_1_4, 30, 30, 0.75f, 0},
    };
    // The list holds the presets chosen before the fit as well as those expected after it, so a
    // tick left on the old zoom is caught.
    const UINT presets[] = {ID_VIEW_ZOOM_1_1, ID_VIEW_ZOOM_2_1, ID_VIEW_ZOOM_3_1,
                            ID_VIEW_ZOOM_5_1, ID_VIEW_ZOOM_1_2, ID_VIEW_ZOOM_1_4};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_view->resize(row.width, row.height);
        m_view->ExecuteCommand(row.before);
        m_view->ExecuteCommand(ID_VIEW_FIT_TO_WINDOW);
        ASSERT_FLOAT_EQ(m_view->GetZoomFactor(), row.factor);
        for (UINT id : presets) {
            CCmdUI ui(id);
            m_view->UpdateCommand(&ui);
            EXPECT_EQ(ui.checked, id == row.ticked ? 1 : 0) << id;
        }
    }
}

// At 16:1 the image exceeds the view both ways, so both scroll bars appear and take room from the
// canvas. Expected positions are therefore worked out from the measured client size, not from 200
// x 150.
TEST_F(ImageViewTest, ScrollBarsAndKeyboardScrolling)
{
    m_view->ExecuteCommand(ID_VIEW_ZOOM_16_1); // 640 x 480
    const int clientWidth = m_view->Canvas()->width();
    const int clientHeight = m_view->Canvas()->height();
    EXPECT_LT(clientWidth, 200);
    EXPECT_LT(clientHeight, 150);
    EXPECT_EQ(m_view->Mapping().offX, 0);

    // The furthest position is the image size less the visible part, which puts the last canvas
    // pixel at the bottom right corner.
    m_view->ExecuteCommand(ID_VIEW_SCROLL_BOTTOM_RIGHT);
    EXPECT_EQ(m_view->GetScrollPosition().x, 640 - clientWidth);
    EXPECT_EQ(m_view->GetScrollPosition().y, 480 - clientHeight);
    // Page and line sizes are a tenth and a hundredth of the scroll size.
    m_view->ExecuteCommand(ID_VIEW_SCROLL_PAGE_UP);
    EXPECT_EQ(m_view->GetScrollPosition().y, 480 - clientHeight - 48);
    // A line is 480 / 100 = 4 pixels, truncated, so ten lines make 40; the page before was 480 /
    // 10 = 48.
    m_view->ExecuteCommand(ID_VIEW_SCROLL_TEN_LINES_UP);
    EXPECT_EQ(m_view->GetScrollPosition().y, 480 - clientHeight - 48 - 40);
    m_view->ExecuteCommand(ID_VIEW_SCROLL_LEFT_EDGE);
    EXPECT_EQ(m_view->GetScrollPosition().x, 0);
    m_view->ExecuteCommand(ID_VIEW_SCROLL_TOP_LEFT);
    EXPECT_EQ(m_view->GetScrollPosition().y, 0);
    m_view->ExecuteCommand(ID_VIEW_SCROLL_PAGE_UP);
    EXPECT_EQ(m_view->GetScrollPosition().y, 0) << "kept in range";

    // The keys run the same commands.
    QKeyEvent pageDown(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    QApplication::sendEvent(m_view.get(), &pageDown);
    EXPECT_EQ(m_view->GetScrollPosition().y, 48);
    QKeyEvent tenDown(QEvent::KeyPress, Qt::Key_PageDown, Qt::ShiftModifier);
    QApplication::sendEvent(m_view.get(), &tenDown);
    EXPECT_EQ(m_view->GetScrollPosition().y, 88);
    // With Ctrl the same key moves sideways by a page, 640 / 10 = 64.
    QKeyEvent right(QEvent::KeyPress, Qt::Key_PageDown, Qt::ControlModifier);
    QApplication::sendEvent(m_view.get(), &right);
    EXPECT_EQ(m_view->GetScrollPosition().x, 64);

    // Scrolled by 100 x 50, client (0, 0) shows canvas pixel (6, 3).
    m_view->ScrollToDevicePosition(POINT{100, 50});
    // 100 / 16 = 6.25 and 50 / 16 = 3.125, both rounded down to whole canvas pixels.
    const POINT p = m_view->Mapping().ClientToImage(POINT{0, 0}, true);
    EXPECT_EQ(p.x, 6);
    EXPECT_EQ(p.y, 3);
    // Canvas (4, 4) is blue at client 64 - 100 ... 79 - 100: off screen; (6, 3) is red.
    ExpectPixels(Shot(), {{0, 0, kRed}});
}

TEST_F(ImageViewTest, WheelScrollsLinesOrZoomsWithTheZoomTool)
{
    m_view->ExecuteCommand(ID_VIEW_ZOOM_16_1);
    // Starting at 200 leaves room in both directions, so neither end of the scroll range affects
    // the results.
    m_view->ScrollToDevicePosition(POINT{0, 200});
    const QPointF at(10, 10);
    QWheelEvent down(at, m_view->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(m_view.get(), &down);
    // One notch is 120 units and scrolls the system's number of lines at 4 pixels each; with 3
    // lines the position becomes 212.
    EXPECT_EQ(m_view->GetScrollPosition().y, 200 + QApplication::wheelScrollLines() * 4);

    // Half a notch twice makes one.
    QWheelEvent half(at, m_view->mapToGlobal(at), QPoint(), QPoint(0, 60), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(m_view.get(), &half);
    QApplication::sendEvent(m_view.get(), &half);
    EXPECT_EQ(m_view->GetScrollPosition().y, 200);

    // The same wheel events now change the zoom, because the view checks which tool is chosen.
    SetViewToolId(VIEW_TOOL_ZOOM);
    m_view->ExecuteCommand(ID_VIEW_ZOOM_1_1);
    // A notch toward the user enlarges by a fifth.
    QWheelEvent toward(at, m_view->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(m_view.get(), &toward);
    EXPECT_NEAR(m_view->GetZoomFactor(), 1.2f, 1e-5);
    // Ten notches away at once would reach a negative factor; it stops at the smallest zoom.
    QWheelEvent many(at, m_view->mapToGlobal(at), QPoint(), QPoint(0, 1200), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(m_view.get(), &many);
    EXPECT_GT(m_view->GetZoomFactor(), 0.0f);
}

bool IsGuidePixel(const QColor& c)
{
    return c == QColor(0, 0, 0) ||
           c == QColor(GetRValue(kGuideColor), GetGValue(kGuideColor), GetBValue(kGuideColor));
}

TEST_F(ImageViewTest, GuidesAreDrawnDashedAcrossTheCanvasAndHideWithTheirCommand)
{
    auto* vertical = new GuideRecord{0, 5, 1};
    auto* unplaced = new GuideRecord{0, -1, 0};
    m_doc.EnsureGuideList() = {vertical, unplaced};
    QImage shot = Shot();
    int guide = 0, black = 0;
    // Client column 85 is 80 + 5, the guide's column. Each of the canvas's 30 rows there must be
    // either guide colour or black, so the gaps between dashes do not let the image through.
    for (int y = 60; y < 90; ++y) {
        guide += At(shot, 85, y) == QColor(0, 127, 255) ? 1 : 0;
        black += At(shot, 85, y) == QColor(0, 0, 0) ? 1 : 0;
    }
    EXPECT_GT(guide, 0);
    EXPECT_GT(black, 0);
    EXPECT_EQ(guide + black, 30);
    EXPECT_FALSE(IsGuidePixel(At(shot, 85, 59))) << "only across the canvas";
    // From the canvas's top edge: 3 mm of the guide colour, then 2 mm of black.
    const int resolution = static_cast<int>(m_view->logicalDpiY() / 25.4 * 1000 + 0.5);
    // Resolution is in pixels per metre and the lengths in tenths of a millimetre, hence the
    // division by 10000. At 96 dpi it is 3780, so the dash is 30 * 3780 / 10000 = 11.34 and the
    // gap 7.56 before mul_div makes them whole.
    int dash = 0, gap = 0;
    while (At(shot, 85, 60 + dash) == QColor(0, 127, 255))
        ++dash;
    while (At(shot, 85, 60 + dash + gap) == QColor(0, 0, 0))
        ++gap;
    EXPECT_EQ(dash, mul_div(30, resolution, 10000));
    EXPECT_EQ(gap, mul_div(20, resolution, 10000));
    EXPECT_EQ(At(shot, 84, 70), kRed);

    // Found within 5 screen pixels, not at 5.
    EXPECT_EQ(m_view->FindGuideAt(81.0, 70.0), vertical);
    EXPECT_EQ(m_view->FindGuideAt(80.0, 70.0), nullptr);

    m_view->DrawGuide(vertical, TRUE);
    shot = Shot();
    bool highlighted = false;
    for (int y = 60; y < 90; ++y)
        highlighted |= At(shot, 85, y) == QColor(255, 0, 0);
    EXPECT_TRUE(highlighted);

    // The command toggles the setting. A hidden guide is neither drawn nor found, so it cannot be
    // grabbed by accident.
    m_view->ExecuteCommand(ID_VIEW_GUIDES);
    CCmdUI ui(ID_VIEW_GUIDES);
    m_view->UpdateCommand(&ui);
    EXPECT_EQ(ui.checked, 0);
    EXPECT_EQ(At(Shot(), 85, 70), kRed);
    EXPECT_EQ(m_view->FindGuideAt(85.0, 70.0), nullptr);
}

// A tool whose overlay is a 10 x 10 rectangle outline at (x, y). The draw core hands it
// back as the opaque tool record.
struct BoxTool {
    DrawCore* core = nullptr;
    int x = 0;
    int y = 0;
    // Counts the callback's runs, which is how the test notices a drawing that leaves no trace on
    // the screen.
    int draws = 0;
    ToolRecord* Record() { return reinterpret_cast<ToolRecord*>(this); }
};

// The right edge is exclusive: with x at 80 the outline's last column is 89, and column 90 keeps
// the image's colour.
void DrawBox(ToolRecord* record)
{
    auto* tool = reinterpret_cast<BoxTool*>(record);
    ++tool->draws;
    tool->core->dc->DrawRectangle(tool->x, tool->y, tool->x + 10, tool->y + 10);
}

TEST_F(ImageViewTest, ToolOverlayIsInvertedOverTheImageAndComesOffAgain)
{
    BoxTool tool;
    tool.core = draw_core_new(DrawBox);
    tool.x = 80;
    tool.y = 60;
    draw_core_start(tool.core, m_view.get(), tool.Record());
    // Red inverts to cyan, the workspace colour to its complement; inside stays.
    ExpectPixels(Shot(), {{80, 60, QColor(0, 255, 255)},
                          {89, 65, QColor(0, 255, 255)},
                          {85, 65, kRed},
                          {90, 60, kRed},
                          {79, 60, kWorkspace}});

    // Pauses nest. After two of them the first resume leaves the overlay hidden, and only the
    // second brings it back.
    draw_core_pause(tool.core, tool.Record());
    draw_core_pause(tool.core, tool.Record());
    draw_core_resume(tool.core, tool.Record());
    EXPECT_FALSE(tool.core->visible);
    ExpectPixels(Shot(), {{80, 60, kRed}});
    tool.x = 100; // moved while paused
    draw_core_resume(tool.core, tool.Record());
    EXPECT_TRUE(tool.core->visible);
    // Client column 100 is canvas column 20, on a white checkerboard cell, so the inverted outline
    // is black there. The old place is red again, because the pause took the outline off before x
    // changed.
    ExpectPixels(Shot(), {{80, 60, kRed}, {100, 60, QColor(0, 0, 0)}});
    draw_core_resume(tool.core, tool.Record());
    EXPECT_TRUE(tool.core->visible) << "an extra resume does not draw the overlay off";

    draw_core_stop(tool.core, tool.Record());
    // Stopping twice is allowed; the second call finds nothing to take off.
    draw_core_stop(tool.core, tool.Record());
    ExpectPixels(Shot(), {{100, 60, kWhite}});
    draw_core_pause(tool.core, tool.Record());
    draw_core_resume(tool.core, tool.Record());
    EXPECT_FALSE(tool.core->visible) << "a stopped overlay stays off across a paint";
    // This matches one drawing each for the start, the first pause, the resume that showed the
    // outline again and the first stop. The repeated calls add none.
    EXPECT_EQ(tool.draws, 4);

    // Started again so that freeing has a visible overlay to remove.
    draw_core_start(tool.core, m_view.get(), tool.Record());
    EXPECT_EQ(draw_core_free(tool.core), 1);
    ExpectPixels(Shot(), {{100, 60, kWhite}}); // freeing takes what it shows along
    EXPECT_EQ(draw_core_free(nullptr), 0);
}

TEST_F(ImageViewTest, OverlayOutlivesItsView)
{
    BoxTool tool;
    tool.core = draw_core_new(DrawBox);
    draw_core_start(tool.core, m_view.get(), tool.Record());
    m_view.reset();
    // The view is gone while the overlay is still started, so stopping must work without it and
    // still leave the recorded drawing empty.
    draw_core_stop(tool.core, tool.Record());
    EXPECT_TRUE(tool.core->dc->IsEmpty());
    draw_core_free(tool.core);
}

TEST_F(ImageViewTest, ViewLeavesTheDocumentWhenItCloses)
{
    EXPECT_EQ(m_doc.GetImageView(), m_view.get());
    ViewPlacement placement;
    // The message is answered before SendMessage returns, so a pointer to a local record can be
    // passed for the view to fill in.
    SendMessage(m_view.get(), WM_VIEW_GET_PLACEMENT, 0, reinterpret_cast<LPARAM>(&placement));
    EXPECT_EQ(placement.doc, &m_doc);
    EXPECT_EQ(placement.origin.x, -80); // the canvas starts 80 client pixels in
    m_view.reset();
    EXPECT_EQ(m_doc.GetImageView(), nullptr);
}

} // namespace

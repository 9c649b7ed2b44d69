/*
 * Checks the marching outline drawn around a selection: its pixel pattern, its timing, and what
 * pausing, hiding and erasing do to it. A manual clock sends timer messages to a fake view, which
 * passes them on to Start and Tick; the ants ask that view for repaints, and Draw puts them on a
 * cairo surface that is read back as text. A test selects a region first, calls Restart, then
 * advances the clock by 15 for the start timer and by 300 for each tick.
 */
#include "document/selection/Selection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "image/DibImage.h"
#include "platform/timers.h"

namespace {

// An opaque mid grey, so a pixel the ants leave alone is mistaken for neither their white nor
// their black.
constexpr std::uint32_t kGround = 0xFF808080u;

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// An image view as the ants see it: zoom and offset, the timers routed to the ants as the
// real view routes them, and a record of the repaints asked for.
class FakeAntsView : public AntsView, public MessageTarget {
public:
    explicit FakeAntsView(CImageDoc* doc) : m_doc(doc) {}

    // The view acts as its own window, so timers set on this handle come back to WindowProc below.
    HWND AntsWindow() override { return this; }
    CImageDoc* GetImageDoc() const override { return m_doc; }
    POINT ImageToClientPoint(POINT p) const override
    {
        // The cast drops the fraction before the offset is added: at zoom 0.25 the image edges 4
        // and 5 both land on client 1.
        return {static_cast<LONG>(p.x * zoom) + offset, static_cast<LONG>(p.y * zoom) + offset};
    }
    void RepaintAnts(const RECT& r) override { repaints.push_back(r); }
    LRESULT WindowProc(UINT message, WPARAM id, LPARAM) override
    {
        if (message != WM_TIMER || !ants)
            return 0;
        if (id == ANTS_START_TIMER) {
            // A timer repeats until it is killed, so the start timer goes before Start runs;
            // otherwise Start would be called again beside the ticks.
            KillTimer(this, ANTS_START_TIMER);
            ants->Start();
        } else if (id == ANTS_TICK_TIMER) {
            ants->Tick();
        }
        return 0;
    }

    CImageDoc* m_doc;
    CSelection* ants = nullptr;
    float zoom = 1.0f;
    int offset = 0;
    std::vector<RECT> repaints;
};

// A 20 x 10 canvas with one layer covering it and a selection.
class AntsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The clock must be in place before a timer is set, and TearDown takes it out again so
        // that later tests do not run on it.
        SetTimerClock(m_clock);
        m_doc.SetCanvasSize(20, 10);
        auto* image = new CDibImage;
        image->CreateDIB(20, 10, 24);
        m_layer = CreateLayerFromImage(nullptr, image, "layer", 100, 0, nullptr, &m_doc);
        m_doc.GetLayerList().AddTop(m_layer);
        m_doc.SetActiveLayer(m_layer);
        m_doc.SetSelection(CChannel::NewSelection(20, 10, &m_doc));
        m_view.ants = &m_ants;
    }
    void TearDown() override { SetTimerClock(nullptr); }

    // Adds to whatever is selected already, so a test that needs a new region clears the selection
    // first. The boundary is invalidated after the change, so that the ants do not follow an
    // outline computed before it.
    void Select(int x, int y, int w, int h)
    {
        m_doc.GetSelection()->CombineRect(CHANNEL_OP_ADD, x, y, w, h);
        m_doc.GetSelection()->InvalidateBoundary();
    }

    // The ants over a grey client area: 'W', 'B' or '.' per pixel, rows joined by '|'.
    std::string Shot(int width = 20, int height = 10)
    {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        auto* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface));
        const int stride = cairo_image_surface_get_stride(surface) / 4;
        std::fill(data, data + stride * height, kGround);
        // The ground was written straight to memory, so cairo is told before it draws; the flush
        // after Draw makes its pixels readable through the same pointer.
        cairo_surface_mark_dirty(surface);
        m_ants.Draw(surface, RECT{0, 0, width, height});
        cairo_surface_flush(surface);
        std::string text;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::uint32_t v = data[y * stride + x];
                text += v == 0xFFFFFFFFu ? 'W' : v == 0xFF000000u ? 'B' : '.';
            }
            text += y + 1 < height ? "|" : "";
        }
        cairo_surface_destroy(surface);
        return text;
    }
    // A row of the default shot takes 20 characters and a separator, so row 2 starts at character
    // 42.
    std::string Row(int y) { return Shot().substr(y * 21, 20); }

    std::shared_ptr<ManualTimerClock> m_clock = std::make_shared<ManualTimerClock>();
    CImageDoc m_doc;
    CSprite* m_layer = nullptr;
    // The view takes the document's address and the ants take the view's, so the members must be
    // declared in this order.
    FakeAntsView m_view{&m_doc};
    CSelection m_ants{&m_view};
};

TEST_F(AntsTest, MarchOnePixelPerTick)
{
    Select(2, 2, 10, 4);
    m_ants.Restart(TRUE);
    EXPECT_EQ(Row(2), "....................") << "nothing before the start timer";
    m_clock->Advance(15);
    // Groups (x - y) mod 8: the top row starts at group 0.
    EXPECT_EQ(Row(2), "..WWWWBBBBWW........");
    // One tick moves the pattern a pixel to the right: (2, 2) goes from group 0, white, to group
    // 7, black.
    m_clock->Advance(300);
    EXPECT_EQ(m_ants.GetPhase(), 1);
    EXPECT_EQ(Row(2), "..BWWWWBBBBW........");
    // Seven more ticks make eight, a whole period, so the phase is back at 0. Together with the
    // start they give nine repaints.
    m_clock->Advance(300 * 7);
    EXPECT_EQ(m_ants.GetPhase(), 0);
    EXPECT_EQ(Row(2), "..WWWWBBBBWW........");
    // Every start and tick repaints the outline's client area and nothing else.
    ASSERT_EQ(m_view.repaints.size(), 9u);
    for (const RECT& r : m_view.repaints)
        EXPECT_TRUE(SameRect(r, RECT{2, 2, 12, 6}));
}

TEST_F(AntsTest, RightAndBottomEdgesSitOnTheLastSelectedPixels)
{
    Select(2, 2, 10, 4);
    m_ants.Restart(TRUE);
    m_clock->Advance(15);
    const std::string shot = Shot();
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            // The selection ends before x = 12 and y = 6, so its last pixels are 11 and 5, and the
            // ants must be on those rather than one pixel further out.
            const bool inside = x >= 2 && x <= 11 && y >= 2 && y <= 5;
            const bool border = inside && (x == 2 || x == 11 || y == 2 || y == 5);
            EXPECT_EQ(shot[y * 21 + x] != '.', border) << x << ", " << y;
        }
}

TEST_F(AntsTest, ZoomAndOffsetMapTheOutline)
{
    struct Case {
        const char* name;
        float zoom;
        int offset;
        RECT selection;
        const char* expected; // a 10 x 4 client area
    };
    const Case cases[] = {
        // One pixel at 25 %: every edge maps onto client pixel (1, 1), and the right and
        // bottom edges, pulled inwards, onto (0, 1), which is in group 7.
        {"segment within one view pixel", 0.25f, 0, {4, 4, 5, 5},
         "..........|BW........|..........|.........."},
        {"offset moves the ants", 1.0f, 3, {0, 0, 2, 1},
         "..........|..........|..........|...WW....."},
        {"magnified pixel", 2.0f, 0, {0, 0, 1, 1},
         "WW........|BW........|..........|.........."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Select only adds, so without this the outline would also hold the earlier cases'
        // regions.
        m_doc.GetSelection()->Clear(FALSE);
        const RECT& s = c.selection;
        Select(s.left, s.top, s.right - s.left, s.bottom - s.top);
        m_view.zoom = c.zoom;
        m_view.offset = c.offset;
        m_ants.Restart(TRUE);
        m_clock->Advance(15);
        EXPECT_EQ(Shot(10, 4), c.expected);
    }
}

TEST_F(AntsTest, EmptyOutlineStartsNoTimer)
{
    // The selection lies outside the active layer, so its outline within the layer is empty.
    m_layer->SetImageOffset(10, 0);
    Select(0, 0, 5, 5);
    m_ants.Restart(TRUE);
    EXPECT_EQ(m_clock->RunningCount(), 1) << "the start timer";
    m_clock->Advance(15);
    // The start timer has fired and is gone, and with nothing to outline no tick timer takes its
    // place.
    EXPECT_EQ(m_clock->RunningCount(), 0);
    EXPECT_EQ(m_ants.Start(), 0);
    EXPECT_EQ(Shot().find_first_not_of(".|"), std::string::npos);
    EXPECT_TRUE(m_view.repaints.empty());
}

TEST_F(AntsTest, PausesNestAndStopTheTicks)
{
    Select(2, 2, 10, 4);
    m_ants.Restart(TRUE);
    // The first 15 fire the start timer and the next 300 one tick, which leaves the phase at 1.
    m_clock->Advance(15 + 300);
    m_ants.Pause();
    m_ants.Pause();
    EXPECT_EQ(m_clock->RunningCount(), 0);
    m_clock->Advance(3000);
    EXPECT_EQ(m_ants.GetPhase(), 1);
    EXPECT_EQ(Row(2), "..BWWWWBBBBW........") << "paused ants stay where they were";
    m_ants.Resume();
    EXPECT_EQ(m_clock->RunningCount(), 0) << "still paused once";
    m_ants.Resume();
    EXPECT_TRUE(m_ants.IsRunning());
    // Resuming does not carry on from phase 1: the ants go through the start timer again and begin
    // at phase 0.
    m_clock->Advance(15);
    EXPECT_EQ(m_ants.GetPhase(), 0) << "restarted through the start timer";
    EXPECT_EQ(m_clock->RunningCount(), 1) << "the tick timer";
}

TEST_F(AntsTest, ResumeWithoutPauseThenRestart)
{
    Select(2, 2, 10, 4);
    m_ants.Resume();
    // An unmatched Resume is counted, not ignored, yet it sets no timer by itself.
    EXPECT_EQ(m_ants.GetPauseCount(), -1);
    EXPECT_EQ(m_clock->RunningCount(), 0);
    m_ants.Restart(TRUE); // starts at a count of 0 or less
    m_clock->Advance(15);
    EXPECT_EQ(Row(2), "..WWWWBBBBWW........");
    EXPECT_EQ(m_clock->RunningCount(), 1);
}

TEST_F(AntsTest, HidingAndShowingAgainFetchesAFreshOutline)
{
    Select(2, 2, 10, 4);
    m_ants.Restart(TRUE);
    m_clock->Advance(15 + 300);
    // Drops the repaints of the start and the tick, so that the one counted below comes from
    // hiding.
    m_view.repaints.clear();

    // Ctrl+Alt down: pause and hide.
    m_ants.Pause();
    m_ants.ToggleHidden();
    EXPECT_TRUE(m_ants.IsHidden());
    ASSERT_EQ(m_view.repaints.size(), 1u) << "erasing repaints the outline";
    EXPECT_TRUE(SameRect(m_view.repaints[0], RECT{2, 2, 12, 6}));
    m_clock->Advance(1000);
    EXPECT_EQ(Shot().find_first_not_of(".|"), std::string::npos);

    // The selection changes while hidden; releasing the keys shows the new outline.
    m_doc.GetSelection()->Clear(FALSE);
    Select(0, 8, 6, 2);
    m_ants.Resume();
    m_ants.ToggleHidden();
    EXPECT_FALSE(m_ants.IsHidden());
    m_clock->Advance(15);
    // Pixel (0, 8) is in group (0 - 8) mod 8 = 0, so the new outline starts with four white
    // pixels, while row 2 of the old one stays empty.
    EXPECT_EQ(Row(8), "WWWWBB..............");
    EXPECT_EQ(Row(2), "....................");
    EXPECT_EQ(m_clock->RunningCount(), 1);
}

TEST_F(AntsTest, EraseStopsAndTakesTheAntsOff)
{
    Select(2, 2, 10, 4);
    m_ants.Restart(TRUE);
    m_clock->Advance(15);
    m_ants.Erase();
    EXPECT_FALSE(m_ants.IsRunning());
    EXPECT_EQ(m_clock->RunningCount(), 0);
    EXPECT_EQ(Shot().find_first_not_of(".|"), std::string::npos);
}

} // namespace

/*
 * Drives the line tracker's geometry directly and its drags through simulated mouse and key events
 * on a small window. The window passes a press and a callback to the tracker, which takes over
 * until a release, a cancel or a refused start reports TRUE or FALSE through that callback. During
 * a drag the tracker updates its points as the pointer moves and shows the line as an inverted
 * overlay; otherwise the window paints the line itself. The widget tests build on each other's
 * state, so each step starts from the points the previous one left.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include "app/qt_app_support.h"
#include "spare/LineTracker.h"

namespace {

POINT pt(int x, int y)
{
    return {x, y};
}

// Handles are 8-pixel squares around the ends and are matched before the line, so (12, 10) gives
// the first handle although it also lies on the line. Elsewhere a point hits if it is at most 10
// pixels from the line, measured at right angles. For the line to (30, 40), with direction (0.6,
// 0.8), the point (8, -6) is 0 along and exactly 10 across. A line of zero length has no body to
// hit, just its handle.
TEST(LineTracker, HitTestTolerancesHandlesAndZeroLength)
{
    CLineTracker horizontal;
    horizontal.SetPoints(pt(10, 10), pt(110, 10));
    CLineTracker diagonal;
    diagonal.SetPoints(pt(0, 0), pt(30, 40));
    CLineTracker dot;
    dot.SetPoints(pt(50, 50), pt(50, 50));
    struct Row {
        const char* name;
        // A reference, so the trackers above must outlive the table.
        const CLineTracker& line;
        POINT at;
        int hit;
    };
    const Row rows[] = {
        {"on the line", horizontal, pt(60, 10), CLineTracker::kHitLine},
        {"10 below", horizontal, pt(60, 20), CLineTracker::kHitLine},
        {"10 above", horizontal, pt(60, 0), CLineTracker::kHitLine},
        {"11 below", horizontal, pt(60, 21), CLineTracker::kHitNothing},
        {"past the end", horizontal, pt(125, 10), CLineTracker::kHitNothing},
        {"first handle on the line", horizontal, pt(12, 10), CLineTracker::kHitFirst},
        {"second handle", horizontal, pt(113, 13), CLineTracker::kHitSecond},
        {"10 across a slanted line", diagonal, pt(8, -6), CLineTracker::kHitLine},
        {"11 across a slanted line", diagonal, pt(24, 7), CLineTracker::kHitNothing},
        {"dot: its handle", dot, pt(52, 49), CLineTracker::kHitFirst},
        {"dot: beside the handle", dot, pt(55, 50), CLineTracker::kHitNothing},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.line.HitTest(row.at), row.hit);
    }
}

TEST(LineTracker, HandlesBoundsAndDefaults)
{
    const POINT a = pt(10, 20), b = pt(30, 40);
    CLineTracker line(&a, &b);
    // TRUE asks for the second end, (30, 40); the square reaches 4 pixels to each side of it.
    const RECT handle = line.GetHandleRect(TRUE);
    EXPECT_EQ(handle.left, 26);
    EXPECT_EQ(handle.top, 36);
    EXPECT_EQ(handle.right, 34);
    EXPECT_EQ(handle.bottom, 44);
    EXPECT_EQ(line.m_nTolerance, 10);
    EXPECT_EQ(line.m_crLine, RGB(255, 255, 255));

    // No bound has been set yet, and without one a line counts as inside.
    EXPECT_TRUE(line.IsInBounds());
    const RECT reversed{30, 40, 0, 0}; // normalised to 0, 0, 30, 40: right and bottom outside
    line.SetBoundsRect(&reversed);
    EXPECT_FALSE(line.IsInBounds());
    // (29, 39) is the last point inside, as the right and bottom edges do not belong to the bound.
    line.SetPoints(pt(0, 0), pt(29, 39));
    EXPECT_TRUE(line.IsInBounds());
}

// A window that starts the tracker on a left press, as an owner of the tracker would.
struct QtApp {
    QtApp() { TestQtApp(); }
};

// QtApp is the first base because bases are built in order: the application object must exist
// before the QWidget base is constructed.
class TrackerWindow : private QtApp, public QWidget {
public:
    TrackerWindow()
    {
        resize(200, 150);
        tracker.m_crLine = RGB(255, 0, 0);
    }
    // The button is not examined, so a right press that got this far would call Track as well.
    void mousePressEvent(QMouseEvent* event) override
    {
        const QPoint at = event->position().toPoint();
        tracker.Track(this, pt(at.x(), at.y()), [this](BOOL ok) { results.push_back(ok); });
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Black, so that pixels inverted by the drag overlay read as pure white.
        painter.fillRect(rect(), Qt::black);
        // During a drag the overlay shows the line. Drawing the red line too would put red under
        // the inversion, and the pixel tests would no longer find white.
        if (!tracker.IsTracking())
            tracker.Draw(painter);
    }

    CLineTracker tracker;
    // One entry per ended drag, oldest first: TRUE when completed, FALSE when cancelled.
    std::vector<BOOL> results;
};

void ExpectPoints(const CLineTracker& tracker, POINT first, POINT second)
{
    POINT a, b;
    tracker.GetPoints(&a, &b);
    EXPECT_EQ(a.x, first.x);
    EXPECT_EQ(a.y, first.y);
    EXPECT_EQ(b.x, second.x);
    EXPECT_EQ(b.y, second.y);
}

TEST(LineTracker, DraggingAnEndOrTheWholeLine)
{
    TrackerWindow window;
    window.tracker.SetPoints(pt(20, 50), pt(120, 50));
    window.show();

    QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(120, 50));
    ASSERT_TRUE(window.tracker.IsTracking());
    QTest::mouseMove(&window, QPoint(150, 90));
    // The overlay inverts the window's pixels along the line being dragged.
    const QImage during = window.grab().toImage();
    // (85, 70) is the middle of the line from (20, 50) to (150, 90). (70, 50) lay on the line
    // before the drag and must show no trace of it.
    EXPECT_EQ(during.pixelColor(85, 70), QColor(Qt::white));
    EXPECT_EQ(during.pixelColor(70, 50), QColor(Qt::black));
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(160, 100));
    // The release position counts, not the last move to (150, 90).
    ExpectPoints(window.tracker, pt(20, 50), pt(160, 100));
    ASSERT_EQ(window.results, std::vector<BOOL>{TRUE});
    EXPECT_FALSE(window.tracker.IsTracking());

    // The whole line, taken in its middle.
    QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(90, 75));
    // The grab point (90, 75) is the middle of the line, and moving by (-10, -10) shifts both ends
    // by that much.
    QTest::mouseMove(&window, QPoint(80, 65));
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(80, 65));
    ExpectPoints(window.tracker, pt(10, 40), pt(150, 90));
    EXPECT_EQ(window.results.back(), TRUE);

    // The cursor follows what lies under the pointer, in the client area only.
    QCursor::setPos(window.mapToGlobal(QPoint(80, 65)));
    EXPECT_TRUE(window.tracker.SetCursor(&window, CLineTracker::kHitTestClient));
    EXPECT_EQ(window.cursor().shape(), Qt::SizeAllCursor);
    // The pointer is still over the line, but a code other than the client area's leaves the
    // cursor alone.
    EXPECT_FALSE(window.tracker.SetCursor(&window, 2));
    QCursor::setPos(window.mapToGlobal(QPoint(150, 90)));
    EXPECT_TRUE(window.tracker.SetCursor(&window, CLineTracker::kHitTestClient));
    EXPECT_EQ(window.cursor().shape(), Qt::SizeHorCursor);
    QCursor::setPos(window.mapToGlobal(QPoint(100, 20)));
    EXPECT_FALSE(window.tracker.SetCursor(&window, CLineTracker::kHitTestClient));

    // The line is drawn with its handles.
    const QImage after = window.grab().toImage();
    EXPECT_EQ(after.pixelColor(80, 65), QColor(255, 0, 0));
    EXPECT_EQ(after.pixelColor(150, 90), QColor(Qt::white));
    EXPECT_EQ(after.pixelColor(100, 20), QColor(Qt::black));
}

TEST(LineTracker, EscapeAndRightClickRestoreThePoints)
{
    TrackerWindow window;
    window.tracker.SetPoints(pt(20, 50), pt(120, 50));
    window.show();
    QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(20, 50));
    QTest::mouseMove(&window, QPoint(40, 90));
    // The points already change during the drag, so cancelling has to put the earlier ones back.
    ExpectPoints(window.tracker, pt(40, 90), pt(120, 50));
    QTest::keyClick(&window, Qt::Key_A); // dropped
    EXPECT_TRUE(window.tracker.IsTracking());
    QTest::keyClick(&window, Qt::Key_Escape);
    ExpectPoints(window.tracker, pt(20, 50), pt(120, 50));

    QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(70, 50));
    QTest::mouseMove(&window, QPoint(70, 80));
    QTest::mousePress(&window, Qt::RightButton, {}, QPoint(70, 80));
    ExpectPoints(window.tracker, pt(20, 50), pt(120, 50));
    // Two cancelled drags, two entries: the right press ends the second drag without starting or
    // reporting another.
    EXPECT_EQ(window.results, (std::vector<BOOL>{FALSE, FALSE}));
    EXPECT_FALSE(window.tracker.IsTracking());
}

TEST(LineTracker, BoundKeepsTheMovedLinesLengthAndDirectionAndRefusesALineOutside)
{
    TrackerWindow window;
    const RECT bounds{0, 0, 100, 100};
    window.tracker.SetBoundsRect(&bounds);
    window.tracker.SetPoints(pt(10, 50), pt(40, 50));
    window.show();
    QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(25, 50));
    QTest::mouseMove(&window, QPoint(190, 80));
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(190, 80));
    // Unbounded, the move by (165, 30) would put the ends at x 175 and 205. The right end stops at
    // 99, the last column inside, and the left end keeps its distance of 30 at 69.
    ExpectPoints(window.tracker, pt(69, 80), pt(99, 80));

    // An end dragged past the bound stops at its last column.
    QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(69, 80));
    QTest::mouseMove(&window, QPoint(-30, 130));
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(-30, 130));
    ExpectPoints(window.tracker, pt(0, 99), pt(99, 80));

    window.tracker.SetPoints(pt(10, 50), pt(140, 50)); // outside the bound: no drag
    // Optional, so that a callback that never ran differs from one that reported FALSE.
    std::optional<BOOL> result;
    EXPECT_FALSE(window.tracker.TrackHandle(&window, pt(10, 50), CLineTracker::kHitFirst,
                                            [&](BOOL ok) { result = ok; }));
    EXPECT_EQ(result, std::optional<BOOL>(FALSE));
    // A rubber band starts at the click and follows the pointer.
    window.tracker.SetBoundsRect(nullptr);
    EXPECT_TRUE(window.tracker.TrackRubberBand(&window, pt(30, 30), nullptr));
    QTest::mouseMove(&window, QPoint(60, 20));
    // No button was held since the rubber band started; a complete click ends it at the click's
    // position.
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(60, 20));
    ExpectPoints(window.tracker, pt(30, 30), pt(60, 20));
}

} // namespace

/*
 * Tests a bar divided into coloured segments, first as a plain model and then as a widget that
 * reports to a message target. The model derives fractions and split positions from the segment
 * values; a drag goes through Press, Drag and Release and shifts value between the two neighbours
 * of a split, keeping their sum. The widget test runs the same drag with mouse events and checks
 * the messages and the painted result.
 */
#include "controls/PercentageCtrl.h"

#include <gtest/gtest.h>

#include <vector>

#include <QImage>
#include <QTest>

#include "app/qt_app_support.h"

namespace {

// Records the bar's messages.
class Listener : public MessageTarget {
public:
    // Keeps the messages in order of arrival, so a test can check the first and the last.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        heard.push_back({message, wParam, lParam});
        return 1;
    }
    struct Heard {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Heard> heard;
};

// Two equal values put the split in the middle, and a total of 200 makes one pixel worth one unit
// on a bar 200 wide.
PercentageBar TwoHalves()
{
    PercentageBar bar;
    bar.AddSegment(100, "", RGB(0, 0, 200));
    bar.AddSegment(100, "", RGB(200, 200, 0));
    return bar;
}

} // namespace

TEST(PercentageBar, SegmentsLabelsAndFractions)
{
    PercentageBar bar = TwoHalves();
    // The label takes the colour that stands out: white on the dark segment, black on the bright
    // one.
    EXPECT_EQ(bar.Segment(0).label_colour, RGB(255, 255, 255)); // luminance 22
    EXPECT_EQ(bar.Segment(1).label_colour, RGB(0, 0, 0));       // 180
    EXPECT_DOUBLE_EQ(bar.GetSegmentFraction(0), 0.5);
    EXPECT_EQ(bar.SplitPosition(0, 200), 100);
    // An index out of range gives value 0 but fraction -1, so a fraction can be told from that of
    // an empty segment. Inserting or setting beyond the end is refused.
    EXPECT_EQ(bar.GetSegmentValue(5), 0u);
    EXPECT_DOUBLE_EQ(bar.GetSegmentFraction(-1), -1.0);
    EXPECT_FALSE(bar.InsertSegment(1, "", 3, 0));
    EXPECT_FALSE(bar.SetSegment(1, "", 2, 0));
    EXPECT_TRUE(bar.RemoveSegment(1));
    EXPECT_DOUBLE_EQ(bar.GetSegmentFraction(0), 1.0);

    PercentageBar scaled;
    scaled.AddSegment(25, "%0.1f", 0);
    // The scale affects the label: 25 * 0.1 is shown as 2.5.
    scaled.SetValueScale(0.1);
    EXPECT_EQ(scaled.LabelText(0), "2.5");

    // All values 0: no shares, no division by zero; splits and drags stay at the start.
    PercentageBar empty;
    empty.AddSegment(0, "", 0);
    empty.AddSegment(0, "", 0);
    EXPECT_DOUBLE_EQ(empty.GetSegmentFraction(0), 0.0);
    EXPECT_EQ(empty.SplitPosition(0, 200), 0);
    // With no total the split sits at pixel 0, so a press at 1 is near enough to grab it. Dragging
    // to 120 then has no value to move.
    ASSERT_TRUE(empty.Press(1, 200));
    EXPECT_EQ(empty.Drag(120, 200), 0);
    EXPECT_EQ(empty.GetSegmentValue(0) + empty.GetSegmentValue(1), 0u);
}

TEST(PercentageBar, DraggingASplitMovesValueBetweenNeighbours)
{
    // Positions outside the bar are held to its ends: -40 counts as 0 and 260 as 200. The two
    // values add up to 200 in each row.
    const struct {
        const char* name;
        int to;
        UINT left, right;
    } rows[] = {
        {"to pixel 150", 150, 150, 50},
        {"left of the start", -40, 0, 200},
        {"past the end", 260, 200, 0},
        {"back to the middle", 100, 100, 100},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PercentageBar bar = TwoHalves();
        EXPECT_FALSE(bar.Press(60, 200)); // not near the split
        // Two pixels off the split at 100 still grabs it. The offset is not carried along, as
        // dragging to 150 gives exactly 150 and not 148.
        ASSERT_TRUE(bar.Press(102, 200));
        EXPECT_EQ(bar.Drag(row.to, 200), 0);
        EXPECT_EQ(bar.GetSegmentValue(0), row.left);
        EXPECT_EQ(bar.GetSegmentValue(1), row.right);
        // Release returns the split that was held and lets go of it, so a second call has nothing
        // to return but -1.
        EXPECT_EQ(bar.Release(), 0);
        EXPECT_EQ(bar.Release(), -1);
    }
    PercentageBar readOnly = TwoHalves();
    readOnly.SetStyle(PERCENTAGE_READ_ONLY);
    EXPECT_FALSE(readOnly.Press(100, 200));
}

TEST(PercentageCtrl, DragSendsChangedThenDropAndPaintsSegments)
{
    TestQtApp();
    Listener listener;
    CPercentageCtrl ctrl;
    ctrl.setFixedSize(200, 16);
    ctrl.SetNotifyWindow(&listener);
    ctrl.AddSegment(100, "", RGB(0, 0, 200));
    ctrl.AddSegment(100, "", RGB(200, 200, 0));
    // Style 0 leaves the read-only flag unset, without which the press would be refused.
    ctrl.SetStyle(0);
    ctrl.show();
    QTest::mousePress(&ctrl, Qt::LeftButton, Qt::NoModifier, QPoint(100, 8));
    QTest::mouseMove(&ctrl, QPoint(150, 8));
    QTest::mouseRelease(&ctrl, Qt::LeftButton, Qt::NoModifier, QPoint(150, 8));
    // The number of change messages is left open; what counts is that a change comes first and the
    // drop last.
    ASSERT_GE(listener.heard.size(), 2u);
    const auto& changed = listener.heard.front();
    EXPECT_EQ(changed.message, CPercentageCtrl::ChangedMessage());
    EXPECT_EQ(changed.wParam, reinterpret_cast<WPARAM>(static_cast<HWND>(&ctrl)));
    EXPECT_EQ(changed.lParam, 0);
    EXPECT_EQ(listener.heard.back().message, CPercentageCtrl::DropMessage());
    EXPECT_EQ(ctrl.GetSegmentValue(0), 150u);

    const QImage shot = ctrl.grab().toImage();
    // The split now stands at 150, so x 60 lies in the first segment and x 175 in the second.
    EXPECT_EQ(shot.pixelColor(60, 8), QColor(0, 0, 200));
    EXPECT_EQ(shot.pixelColor(175, 8), QColor(200, 200, 0));
    EXPECT_EQ(shot.pixelColor(60, 0), QColor(0, 0, 0)); // the outline
}

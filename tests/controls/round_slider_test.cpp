/*
 * Checks the round slider, first as a model without a window and then as a widget. The model turns
 * points and keys into positions on a circle and returns the trackbar codes that each action
 * should send. The widget test covers what the model cannot show: the round window mask and the
 * codes that reach listeners only once the event loop runs. Most model tests use the same dial of
 * 100 x 100 pixels, so points can be written down directly.
 */
#include "controls/RoundSliderCtrl.h"

#include <gtest/gtest.h>

#include <vector>

#include <QApplication>
#include <QImage>
#include <QTest>

#include "app/qt_app_support.h"
#include "res/trackbar_codes.h"

namespace {

// A dial of 100 x 100 pixels: centre (50, 50).
RoundSliderModel Dial(int zero, bool inverted, int min = 0, int max = 359)
{
    // The default range of 0 to 359 has 360 positions, so one position is one degree and expected
    // values can be read as angles.
    RoundSliderModel m;
    m.SetRange(min, max);
    m.SetZeroAngle(zero);
    m.SetInverted(inverted);
    m.RecalcLayout(100, 100);
    return m;
}

struct PointCase {
    const char* where;
    int x, y;
    int position;
};

TEST(RoundSliderModel, PointsGivePositionsByZeroAngleAndDirection)
{
    // Zero 90 and inverted, as the dialogs set it: 0 at nine o'clock, counter-clockwise.
    const PointCase inverted[] = {
        {"left", 20, 50, 0}, {"below", 50, 80, 90}, {"right", 80, 50, 180}, {"above", 50, 20, 270}};
    for (const PointCase& c : inverted) {
        SCOPED_TRACE(c.where);
        RoundSliderModel m = Dial(90, true);
        // 45 is none of the expected positions, so each point is a real change and SetPosFromPoint
        // has to return true.
        m.SetPos(45);
        EXPECT_TRUE(m.SetPosFromPoint(c.x, c.y));
        EXPECT_EQ(m.GetPos(), c.position);
    }
    const PointCase plain[] = {
        {"above", 50, 20, 0}, {"right", 80, 50, 90}, {"below", 50, 80, 180}, {"left", 20, 50, 270}};
    for (const PointCase& c : plain) {
        SCOPED_TRACE(c.where);
        RoundSliderModel m = Dial(0, false);
        m.SetPos(45);
        m.SetPosFromPoint(c.x, c.y);
        EXPECT_EQ(m.GetPos(), c.position);
    }
}

TEST(RoundSliderModel, KnobSitsWhereItsPositionPoints)
{
    RoundSliderModel m = Dial(90, true);
    // The knob's centre is expected this far from the dial's centre. Rounding may move it by one
    // pixel, which the tolerance of 1 below allows.
    const int reach = m.DialRadius() - 1;
    // y grows downwards, so counter-clockwise from nine o'clock position 90 is at the bottom, at
    // 50 + reach.
    const struct {
        int pos;
        int x, y;
    } cases[] = {{0, 50 - reach, 50}, {90, 50, 50 + reach}, {180, 50 + reach, 50},
                 {270, 50, 50 - reach}};
    for (const auto& c : cases) {
        m.SetPos(c.pos);
        const POINT knob = m.KnobCentre();
        EXPECT_NEAR(knob.x, c.x, 1) << c.pos;
        EXPECT_NEAR(knob.y, c.y, 1) << c.pos;
    }
}

TEST(RoundSliderModel, KeysStepAndWrapRound)
{
    using K = RoundSliderModel::Key;
    RoundSliderModel m = Dial(90, true);
    m.SetPos(0);
    // One step below 0 wraps to the last position instead of stopping there.
    EXPECT_EQ(m.KeyDown(K::Left), TB_LINEUP);
    EXPECT_EQ(m.GetPos(), 359);
    EXPECT_EQ(m.KeyDown(K::Right), TB_LINEDOWN);
    EXPECT_EQ(m.GetPos(), 0);
    m.SetPos(355);
    // A page is 10 positions: 355 + 10 = 365, which wraps to 365 - 360 = 5, and back again with
    // PageUp.
    EXPECT_EQ(m.KeyDown(K::PageDown), TB_PAGEDOWN);
    EXPECT_EQ(m.GetPos(), 5);
    EXPECT_EQ(m.KeyDown(K::PageUp), TB_PAGEUP);
    EXPECT_EQ(m.GetPos(), 355);
    // Home and End are taken but move nothing, while a key the dial does not know is handed back
    // for default handling.
    EXPECT_EQ(m.KeyDown(K::Home), RoundSliderModel::kKeySwallowed);
    EXPECT_EQ(m.KeyDown(K::End), RoundSliderModel::kKeySwallowed);
    EXPECT_EQ(m.GetPos(), 355);
    EXPECT_EQ(m.KeyDown(K::Other), RoundSliderModel::kKeyDefault);
    EXPECT_EQ(m.KeyUp(K::Down), TB_ENDTRACK);
    // The dialogs' range -179..180 wraps alike.
    RoundSliderModel angle = Dial(90, true, -179, 180);
    angle.SetPos(-179);
    // From -179 a step down gives -180, one below the range, which becomes 180.
    angle.KeyDown(K::Up);
    EXPECT_EQ(angle.GetPos(), 180);
}

TEST(RoundSliderModel, PressAndReleaseEndWithOneThumbRelease)
{
    RoundSliderModel m = Dial(90, true);
    m.SetPos(0);
    // A press that changes the position and a release in place.
    EXPECT_EQ(m.MouseDown(50, 80), std::vector<int>{TB_THUMBTRACK});
    // The release is where the press was, so it adds no second track code and only closes the
    // change.
    EXPECT_EQ(m.MouseUp(50, 80), std::vector<int>{TB_THUMBPOSITION});
    // A press that changes nothing posts nothing.
    EXPECT_TRUE(m.MouseDown(50, 80).empty());
    // The dial is already at 90, so without a change the release has nothing to close.
    EXPECT_TRUE(m.MouseUp(50, 80).empty());
    // A drag that moves: tracks, then one release.
    EXPECT_TRUE(m.MouseDown(50, 80).empty());
    EXPECT_EQ(m.MouseMove(80, 50), std::vector<int>{TB_THUMBTRACK});
    // The release point counts as a move too: it takes the dial from 180 to 270 and is tracked
    // before the closing code.
    EXPECT_EQ(m.MouseUp(50, 20), (std::vector<int>{TB_THUMBTRACK, TB_THUMBPOSITION}));
    EXPECT_EQ(m.GetPos(), 270);
    EXPECT_TRUE(m.MouseMove(20, 50).empty()); // not dragging any more
}

TEST(RoundSliderModel, ShadedCircleRunsFromAToB)
{
    const auto pixels = RoundSliderModel::ShadedCircle(20, 20, 10, RGB(0, 0, 0), RGB(200, 200, 200));
    ASSERT_FALSE(pixels.empty());
    // Each starts at the opposite of what is expected, so a circle without pixels on the diagonal
    // fails.
    COLORREF upperLeft = 0xFFFFFF, lowerRight = 0;
    for (const auto& p : pixels) {
        // Compares squared distances: 80 to 120 allows a radius from about 8.9 to 10.9.
        EXPECT_NEAR((p.x - 20) * (p.x - 20) + (p.y - 20) * (p.y - 20), 100, 20);
        // Only pixels on the diagonal are taken, because there the shading reaches its two ends.
        if (p.x < 20 && p.y < 20 && p.x - 20 == p.y - 20)
            upperLeft = p.colour;
        if (p.x > 20 && p.y > 20 && p.x - 20 == p.y - 20)
            lowerRight = p.colour;
    }
    EXPECT_LT(GetRValue(upperLeft), 10);
    EXPECT_GT(GetRValue(lowerRight), 190);
    EXPECT_LT(RoundSliderModel::DottedCircle(20, 20, 10, 0).size(), pixels.size());
}

TEST(RoundSliderCtrl, RoundWindowQueuedCodesAndText)
{
    TestQtApp();
    CRoundSliderCtrl dial;
    dial.resize(120, 80); // wider than tall: a circle of 80 on the left
    dial.SetRange(-179, 180);
    dial.SetZeroAngle(90);
    dial.SetInverted(true);
    dial.SetPos(120);
    dial.show();
    // The shorter side gives the circle: its centre is (40, 40), and x = 100 lies outside the
    // mask.
    EXPECT_EQ(dial.Model().Side(), 80);
    EXPECT_FALSE(dial.mask().contains(QPoint(100, 40)));
    EXPECT_TRUE(dial.mask().contains(QPoint(40, 40)));
    EXPECT_EQ(dial.Model().GetText(), "120");

    std::vector<std::pair<int, int>> codes;
    QObject::connect(&dial, &CRoundSliderCtrl::scrolled,
                     [&](int code, int pos) { codes.emplace_back(code, pos); });
    // (10, 40) is at nine o'clock, the zero angle set above, and so stands for the first position
    // of the range, -179.
    QTest::mousePress(&dial, Qt::LeftButton, {}, QPoint(10, 40));
    QTest::mouseRelease(&dial, Qt::LeftButton, {}, QPoint(10, 40));
    EXPECT_TRUE(codes.empty()); // posted, not sent
    // Delivers the queued codes; both carry the position.
    QApplication::processEvents();
    EXPECT_EQ(codes, (std::vector<std::pair<int, int>>{{TB_THUMBTRACK, -179},
                                                      {TB_THUMBPOSITION, -179}}));
    const QImage shot = dial.grab().toImage();
    EXPECT_FALSE(shot.isNull());
}

} // namespace

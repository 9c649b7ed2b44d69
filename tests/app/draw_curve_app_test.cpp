// The draw curve tool in the running program: clicks on the image window show the curve in
// inverting ink while it is drawn, a right click paints it as one "Draw Curve" step.

#include "base/state/frame_globals.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "paint_tools_fixture.h"
#include "res/command_ids.h"
#include "view/ToolPageValues.h"

namespace {

class DrawCurveAppTest : public PaintToolsTest {
protected:
    void SetUp() override
    {
        PaintToolsTest::SetUp();
        m_foreground = g_foregroundColor;
        g_foregroundColor = RGB(0, 0, 0);
        image->FillRGB(255, 255, 255);
        frame->UpdateCommandStates();
        const std::vector<QAction*> actions = frame->Actions().ActionsFor(ID_TOOL_DRAW_CURVE);
        ASSERT_FALSE(actions.empty());
        ASSERT_TRUE(actions.front()->isEnabled());
        actions.front()->trigger();
        ASSERT_EQ(GetViewToolId(), VIEW_TOOL_DRAW_CURVE);
    }
    void TearDown() override
    {
        g_foregroundColor = m_foreground;
        g_toolPageValues = {};
        PaintToolsTest::TearDown();
    }

    // Moves there, then clicks with the button.
    void ClickAt(int x, int y, Qt::MouseButton button = Qt::LeftButton)
    {
        Mouse(QEvent::MouseMove, x, y, Qt::NoButton);
        Mouse(QEvent::MouseButtonPress, x, y, button);
        Mouse(QEvent::MouseButtonRelease, x, y, button);
    }
    void Mouse(QEvent::Type type, int x, int y, Qt::MouseButton button)
    {
        const QPointF at = Client(x, y);
        QMouseEvent event(type, at, canvas->mapToGlobal(at), button,
                          type == QEvent::MouseButtonPress ? button : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &event);
    }
    // Image pixels whose shown colour differs from their own (the overlay inverts them).
    int InvertedPixels()
    {
        QApplication::processEvents();
        const QImage shot = canvas->grab().toImage();
        int count = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x) {
                const COLORREF c = Pixel(x, y);
                if (shot.pixelColor(Client(x, y).toPoint()) !=
                    QColor(GetRValue(c), GetGValue(c), GetBValue(c)))
                    ++count;
            }
        return count;
    }
    // Three points: down from (10, 30) through (30, 2) to (50, 30).
    void ThreeClicks()
    {
        ClickAt(10, 30);
        ClickAt(30, 2);
        ClickAt(50, 30);
    }

    COLORREF m_foreground = 0;
};

} // namespace

TEST_F(DrawCurveAppTest, ClicksShowTheCurveAndARightClickPaintsIt)
{
    // The window laid out first: the curve's lines are placed in its client coordinates.
    ASSERT_EQ(InvertedPixels(), 0);
    ThreeClicks();
    EXPECT_EQ(Pixel(10, 30), RGB(255, 255, 255)) << "nothing painted while drawing";
    EXPECT_GT(InvertedPixels(), 40) << "the tracking curve shows in inverting ink";

    ClickAt(50, 30, Qt::RightButton);
    EXPECT_EQ(doc->GetUndoName(), "Draw Curve");
    EXPECT_NE(Pixel(10, 30), RGB(255, 255, 255));
    EXPECT_NE(Pixel(37, 19), RGB(255, 255, 255)) << "half way";
    EXPECT_NE(Pixel(50, 30), RGB(255, 255, 255));
    EXPECT_EQ(Pixel(30, 2), RGB(255, 255, 255)) << "the curve passes below its middle point";
    EXPECT_EQ(Pixel(30, 38), RGB(255, 255, 255));
    EXPECT_EQ(InvertedPixels(), 0) << "the painted curve shows as it is, no line left over it";

    doc->OnEditUndo();
    EXPECT_EQ(Pixel(10, 30), RGB(255, 255, 255));

    // The next click starts a new curve. A finish at one point does nothing; a curve on one
    // spot paints nothing and leaves no step.
    const int steps = doc->GetUndoStepCount();
    Mouse(QEvent::MouseButtonPress, 20, 20, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, 20, 20, Qt::LeftButton);
    Mouse(QEvent::MouseButtonPress, 20, 20, Qt::RightButton);
    Mouse(QEvent::MouseButtonRelease, 20, 20, Qt::RightButton);
    ClickAt(20, 20);
    ClickAt(20, 20, Qt::RightButton);
    EXPECT_EQ(Pixel(20, 20), RGB(255, 255, 255));
    EXPECT_EQ(doc->GetUndoStepCount(), steps);
    EXPECT_EQ(InvertedPixels(), 0);
}

TEST_F(DrawCurveAppTest, NewLayerHoldsTheCroppedCurveInTheSameStep)
{
    g_toolPageValues.drawNewLayer = true;
    const int layers = doc->GetLayerList().GetCount();
    ThreeClicks();
    ClickAt(50, 30, Qt::RightButton);
    ASSERT_EQ(doc->GetLayerList().GetCount(), layers + 1);
    EXPECT_EQ(doc->GetUndoName(), "Draw Curve");
    CDibImage* curve = doc->GetActiveImage();
    ASSERT_NE(curve, image);
    EXPECT_LT(curve->GetWidth(), 60) << "cropped to what was painted";
    EXPECT_LT(curve->GetHeight(), 40);
    EXPECT_EQ(Pixel(10, 30), RGB(255, 255, 255)) << "the old layer is untouched";

    doc->OnEditUndo();
    EXPECT_EQ(doc->GetLayerList().GetCount(), layers) << "one step takes layer and curve";
}

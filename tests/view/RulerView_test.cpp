// One ruler as drawn: the scale kept in its band while the pointer line moves over it, the
// band kept while a drag holds the image view, and a new unit at the next update.

#include "view/RulerView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "tests/app/qt_app_support.h"
#include "base/settings/app_settings.h"

namespace {

constexpr int kPointerMoved = 3;
constexpr int kEverything = 0;

class RulerViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestQtApp();
        g_appSettings.rulerUnit = 0;
        m_ruler = std::make_unique<CRulerView>(
            CRulerView::kHorizontal, [this] { return m_pixelsPerInch; },
            [this] { return m_held; });
        m_ruler->resize(400, 16);
        // A 2000-pixel canvas at 100 %, scrolled to its start.
        Tell(kEverything, 0, 0);
    }
    void TearDown() override { g_appSettings.rulerUnit = 0; }

    void Tell(int kind, int scrollX, int cursorX)
    {
        m_ruler->Update(kind, scrollX, 0, cursorX, 0, 2000 * 100, 300 * 100, 1.0f, 0, 0, FALSE);
    }
    // A full-thickness black line: a labelled mark.
    static bool MarkAt(const QImage& shot, int x)
    {
        for (int y = 0; y < shot.height(); ++y)
            if (qGray(shot.pixel(x, y)) > 64)
                return false;
        return true;
    }
    QImage Shot() { return m_ruler->grab().toImage(); }

    double m_pixelsPerInch = 150;
    bool m_held = false;
    std::unique_ptr<CRulerView> m_ruler;
};

TEST_F(RulerViewTest, APointerMoveOnlyMovesTheLineAndStopsAtTheCanvasEnd)
{
    QImage shot = Shot();
    EXPECT_TRUE(MarkAt(shot, 100));
    EXPECT_EQ(qGray(shot.pixel(40, 2)), 255);

    // The view scrolled too, but a pointer move redraws no scale.
    Tell(kPointerMoved, 250, 40);
    shot = Shot();
    EXPECT_EQ(m_ruler->PointerLine(), 40);
    EXPECT_LT(qGray(shot.pixel(40, 2)), 64) << "the pointer line, inverted over white";
    EXPECT_TRUE(MarkAt(shot, 100)) << "the band as it was";

    // Beyond zoom x the size received the line stays where it was.
    m_ruler->Update(kPointerMoved, 0, 0, 390, 0, 300, 300, 1.0f, 0, 0, FALSE);
    EXPECT_EQ(m_ruler->PointerLine(), 40);
}

TEST_F(RulerViewTest, WhileTheViewHoldsTheMouseTheBandIsKept)
{
    ASSERT_TRUE(MarkAt(Shot(), 100));
    m_held = true;
    Tell(kEverything, 50, 0);
    QImage shot = Shot();
    EXPECT_TRUE(MarkAt(shot, 100));
    EXPECT_FALSE(MarkAt(shot, 50));

    m_held = false;
    Tell(kEverything, 50, 0);
    shot = Shot();
    EXPECT_TRUE(MarkAt(shot, 50)) << "label 100 scrolled to 50";
    EXPECT_FALSE(MarkAt(shot, 100));
}

TEST_F(RulerViewTest, ANewUnitShowsAtTheNextUpdate)
{
    g_appSettings.rulerUnit = 1; // inches, 150 pixels each
    EXPECT_EQ(m_ruler->Marks().labels.at(1).position, 100) << "not taken before an update";
    Tell(kEverything, 0, 0);
    const QImage shot = Shot();
    EXPECT_TRUE(MarkAt(shot, 150));
    EXPECT_FALSE(MarkAt(shot, 100));
    EXPECT_EQ(m_ruler->Marks().labels.at(1).text, "1");

    // Without an image the inch is the screen's 96 pixels; a resolution of 0 counts the same.
    m_pixelsPerInch = 0;
    Tell(kEverything, 0, 0);
    EXPECT_EQ(m_ruler->Marks().labels.at(1).position, 96);
}

} // namespace

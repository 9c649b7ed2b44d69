// Status bars that hold controls in their panes, and the one with an icon in its third pane.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QTest>

#include "app/qt_app_support.h"
#include "spare/ExtStatusControlBar.h"
#include "spare/MyStatusBar.h"

namespace {

// Pane ids with no text in the string table.
constexpr UINT kFirst = 0x7F01, kSecond = 0x7F02, kThird = 0x7F03, kNew = 0x7F09;

// Gives each test a fresh bar whose three panes differ in border, width and stretching, so a
// mixed-up setting shows in the comparison.
class StatusControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestQtApp();
        bar = std::make_unique<CExtStatusControlBar>();
        bar->resize(500, 22);
        // The panes must exist before SetPaneInfo and SetPaneText can address them by index.
        bar->SetIndicators({kFirst, kSecond, kThird});
        bar->SetPaneInfo(0, kFirst, SBPS_NOBORDERS, 80);
        bar->SetPaneText(0, "Ready");
        bar->SetPaneInfo(1, kSecond, SBPS_POPOUT, 60);
        bar->SetPaneText(1, "100%");
        bar->SetPaneInfo(2, kThird, SBPS_STRETCH, 40);
        bar->show();
        // The tests compare real geometry, so they wait until the window is on screen. A failure
        // here skips the test body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(bar.get()));
    }
    struct Settings {
        UINT id, style;
        int width;
        std::string text;
        // The defaulted comparison lets whole vectors of panes be compared, order included.
        bool operator==(const Settings&) const = default;
    };
    // Takes a snapshot of the panes in order, so a test can show that a refused or undone change
    // left nothing behind.
    std::vector<Settings> Panes() const
    {
        std::vector<Settings> panes;
        for (int i = 0; i < bar->GetCount(); ++i) {
            CExtStatusControlBar::_STATUSBAR_PANE_ pane;
            EXPECT_TRUE(bar->GetPaneInfoEx(i, &pane));
            panes.push_back({pane.nID, pane.nStyle, pane.cxText, pane.strText});
        }
        return panes;
    }

    // Held by pointer so that a test can destroy the bar early and look at what becomes of its
    // controls.
    std::unique_ptr<CExtStatusControlBar> bar;
};

TEST_F(StatusControls, PanesComeAndGoKeepingTheOthersSettings)
{
    const std::vector<Settings> before = Panes();
    EXPECT_FALSE(bar->AddPane(kSecond, 1)) << "an id that exists";
    EXPECT_FALSE(bar->AddPane(kNew, 4)) << "beyond the pane count";
    EXPECT_FALSE(bar->AddPane(kNew, -1));
    // The three refusals above must change nothing, not even partly.
    EXPECT_EQ(Panes(), before);

    ASSERT_TRUE(bar->AddPane(kNew, 1));
    std::vector<Settings> expected = before;
    // A new pane starts with the normal style, width 0 and no text; the panes after it move up by
    // one with their settings.
    expected.insert(expected.begin() + 1, Settings{kNew, SBPS_NORMAL, 0, ""});
    EXPECT_EQ(Panes(), expected);

    EXPECT_FALSE(bar->RemovePane(0x7F77)) << "no such pane";
    ASSERT_TRUE(bar->RemovePane(kNew));
    EXPECT_EQ(Panes(), before);
    // With the outer panes gone only the old middle pane is left, so the next removal is refused
    // and the result is before[1].
    ASSERT_TRUE(bar->RemovePane(kFirst));
    ASSERT_TRUE(bar->RemovePane(kThird));
    EXPECT_FALSE(bar->RemovePane(kSecond)) << "the only pane stays";
    EXPECT_EQ(Panes(), (std::vector<Settings>{before[1]}));

    CExtStatusControlBar::_STATUSBAR_PANE_ pane;
    // One pane is left, so index 1 is just past the end.
    EXPECT_FALSE(bar->GetPaneInfoEx(1, &pane));
    EXPECT_FALSE(bar->SetPaneInfoEx(-1, &pane));
}

TEST_F(StatusControls, ControlsFitTheirPanesAndKeepClearOfTheGrip)
{
    auto* edit = new QLineEdit;
    auto* progress = new QProgressBar;
    // The refused call leaves the edit unattached, so the next line can offer the same one again.
    EXPECT_FALSE(bar->AddPaneControl(edit, 0x7F77, TRUE)) << "no pane with that id";
    ASSERT_TRUE(bar->AddPaneControl(edit, kFirst, TRUE));
    ASSERT_TRUE(bar->AddPaneControl(progress, kThird, TRUE));
    EXPECT_EQ(edit->parentWidget(), bar.get());

    // A pane without borders: in by the edge at the sides and 1 at top and bottom.
    const QRect first = bar->GetItemRect(0);
    EXPECT_EQ(edit->geometry(), first.adjusted(kStatusEdge, 1, -kStatusEdge, -1));
    // The stretching last pane's control ends 20 pixels from the right: the grip's 16, its
    // edge and the pane's own edge.
    EXPECT_EQ(progress->geometry().right() + 1, bar->width() - 20);
    EXPECT_EQ(progress->geometry().top(), bar->GetItemRect(2).top() + kStatusEdge);
    bar->resize(640, 22);
    // The resize alone refits the control: 640 - 20 = 620.
    EXPECT_EQ(progress->geometry().right() + 1, 620);

    // A last pane that does not stretch: its left edge, its width and three edges.
    bar->SetPaneInfo(2, kThird, SBPS_NORMAL, 40);
    bar->RepositionControls();
    const QRect third = bar->GetItemRect(2);
    // The pane reaches three edges beyond its width, and the control stays one edge inside it, so
    // two edges remain.
    EXPECT_EQ(progress->geometry().right() + 1, third.left() + 40 + 3 * kStatusEdge - kStatusEdge);
}

TEST_F(StatusControls, WithoutAGripTheStretchingControlReachesTheEdge)
{
    // Created with style 0 and so without a grip; the control then stops only the pane's own edge
    // short of 300.
    CExtStatusControlBar plain(nullptr, 0);
    plain.resize(300, 22);
    plain.SetIndicators({kFirst, kSecond});
    plain.SetPaneInfo(1, kSecond, SBPS_STRETCH, 10);
    auto* progress = new QProgressBar;
    ASSERT_TRUE(plain.AddPaneControl(progress, kSecond, TRUE));
    EXPECT_EQ(progress->geometry().right() + 1, 300 - kStatusEdge);
}

TEST_F(StatusControls, DisabledPanesDisableTheirControls)
{
    auto* edit = new QLineEdit;
    ASSERT_TRUE(bar->AddPaneControl(edit, kSecond, TRUE));
    bar->SetPaneInfo(1, kSecond, SBPS_POPOUT | SBPS_DISABLED, 60);
    // Changing the pane's style is enough: the control follows it both ways with no further call.
    EXPECT_FALSE(edit->isEnabled());
    bar->SetPaneInfo(1, kSecond, SBPS_POPOUT, 60);
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_EQ(bar->EnablePaneControl(1, FALSE), 1);
    EXPECT_FALSE(edit->isEnabled());
    // A rebuild writes the disabled style back and with it the control's state.
    bar->SetPaneInfo(1, kSecond, SBPS_DISABLED, 60);
    // The pane goes in at 0 and moves kSecond from index 1 to 2. The edit must stay with its
    // pane's id, not with the index.
    ASSERT_TRUE(bar->AddPane(kNew, 0));
    EXPECT_FALSE(edit->isEnabled());
}

TEST_F(StatusControls, RemovingAPaneTakesOnlyItsFirstControl)
{
    QPointer<QLineEdit> first = new QLineEdit;
    QPointer<QLineEdit> second = new QLineEdit;
    // A plain pointer will do, because this control is attached without auto-destroy and outlives
    // the bar.
    auto* kept = new QLineEdit;  // not the bar's to destroy
    ASSERT_TRUE(bar->AddPaneControl(first, kSecond, TRUE));
    ASSERT_TRUE(bar->AddPaneControl(second, kSecond, TRUE));
    ASSERT_TRUE(bar->AddPaneControl(kept, kThird, FALSE));
    // Noted before its pane goes, to be compared after a later resize.
    const QRect secondPlace = second->geometry();
    ASSERT_TRUE(bar->RemovePane(kSecond));
    // Destroyed at once: no deferred deletes are flushed before this check.
    EXPECT_TRUE(first.isNull()) << "auto-destroying: destroyed with its pane";
    ASSERT_FALSE(second.isNull());
    // Three controls less the one that went with the pane; the second still counts though its pane
    // is gone.
    EXPECT_EQ(bar->ControlCount(), 2);
    // The second control has no pane now: fitting leaves it where it was.
    bar->resize(700, 22);
    EXPECT_EQ(second->geometry(), secondPlace);
    // Destroying the bar takes the control left without a pane along, but must first release the
    // one it does not own, since Qt destroys the children of a widget with it.
    bar.reset();
    EXPECT_TRUE(second.isNull());
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->parentWidget(), nullptr) << "the owner keeps a control the bar does not destroy";
    EXPECT_TRUE(kept->isHidden());
    // Without a parent nobody else frees it, so the test does.
    delete kept;
}

TEST(MyStatusBar, DrawsItsIconInTheThirdPaneOnlyWhenSet)
{
    TestQtApp();
    CMyStatusBar bar(nullptr, 0);
    bar.resize(300, 22);
    bar.SetIndicators({kFirst, kSecond, kThird});
    // Pane 1 is owner-drawn as well, so the last check shows that the icon depends on the pane and
    // not on the style.
    bar.SetPaneInfo(1, kSecond, SBPS_OWNERDRAW, 30);
    bar.SetPaneInfo(2, kThird, SBPS_OWNERDRAW | SBPS_NOBORDERS, 30);
    const QRgb background = bar.palette().color(QPalette::Window).rgb();
    const QRect pane1 = bar.GetItemRect(1);
    const QRect pane2 = bar.GetItemRect(2);
    // The icon is a square of the pane's height less 2, set in by 1. In a pane 20 high it is 18
    // wide, with its middle at left + 1 + 9 = left + 10.
    const QPoint iconMiddle(pane2.left() + 1 + (pane2.height() - 2) / 2, pane2.center().y());

    QImage image = bar.grab().toImage();
    EXPECT_EQ(image.pixel(iconMiddle), background) << "no icon: nothing in pane 2";

    QPixmap red(32, 32);
    red.fill(Qt::red);
    bar.SetIcon(QIcon(red));
    image = bar.grab().toImage();
    EXPECT_EQ(image.pixel(iconMiddle), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(pane2.left() + 1, pane2.top() + 1), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(pane2.left(), pane2.top() + 1), background) << "1 pixel in";
    // The square covers left + 1 to left + height - 2, so this is the first column past it.
    EXPECT_EQ(image.pixel(pane2.left() + pane2.height() - 1, pane2.center().y()), background)
        << "a square of the pane's height less 2";
    EXPECT_EQ(image.pixel(pane1.center()), background) << "only pane 2 shows the icon";
}

} // namespace

// The status pane control, its ranges and the status window.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include <climits>
#include <memory>

#include "app/qt_app_support.h"
#include "controls/StatusControl.h"
#include "controls/StatusDlg.h"
#include "controls/StatusProgressControl.h"
#include "controls/dialog_items.h"

namespace {

// Holds a control by reference next to the parent that owns its window, so a test can destroy the
// window and go on using the control.
class StatusControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestQtApp();
        parent = std::make_unique<QWidget>();
        parent->resize(300, 60);
        control = new CStatusControl;
        ASSERT_TRUE(control->Create("status", 0, QRect(5, 5, 250, 20), parent.get(), 77));
        parent->show();
    }
    int Pos() const { return control->Progress()->GetPos(); }

    std::unique_ptr<QWidget> parent;
    CStatusControlRef control;
};

TEST_F(StatusControlTest, ButtonAtLeftBarOverTheRestFullRange)
{
    EXPECT_EQ(control->CancelButton()->text(), "Cancel");
    // The button takes 50 pixels and one stays free, so the bar starts at 51 and has 250 - 51 =
    // 199 left.
    EXPECT_EQ(control->CancelButton()->geometry(), QRect(0, 0, 50, 20));
    EXPECT_EQ(control->Progress()->geometry(), QRect(51, 0, 199, 20));
    EXPECT_EQ(control->Progress()->GetUpper(), INT_MAX);
    EXPECT_EQ(Pos(), 0);

    // Moving a child further out grows the control in place.
    ASSERT_TRUE(control->SetProgressRect(QRect(51, 0, 300, 30)));
    // The bar now ends at 51 + 300 = 351 and is 30 high, which sets the new size; the corner at
    // (5, 5) stays.
    EXPECT_EQ(control->Window()->geometry(), QRect(5, 5, 351, 30));
}

TEST_F(StatusControlTest, StepsOfACountOfFourMoveTheBarThreeTimes)
{
    StatusRange range;
    control->StartRange(4, &range);
    // A step is 536870911.75 wide. The range adds up the exact fractions and cuts only when it
    // sets the bar: three steps give 1610612735, whereas three cut steps would give 1610612733.
    const int quarter = static_cast<int>(2147483647.0 / 4);
    range.Step(FALSE);
    EXPECT_EQ(Pos(), quarter);
    range.Step(FALSE);
    range.Step(FALSE);
    EXPECT_EQ(Pos(), static_cast<int>(3 * (2147483647.0 / 4)));
    range.Step(FALSE);
    EXPECT_EQ(Pos(), static_cast<int>(3 * (2147483647.0 / 4))) << "the last step uses the range up";
}

TEST_F(StatusControlTest, SubRangesAdvanceThroughTheParentsStep)
{
    StatusRange top;
    control->StartRange(2, &top);
    StatusRange sub;
    // The sub-range splits one step of its parent: a half divided by 4 is an eighth of the bar per
    // step.
    top.SubRange(4, &sub);
    EXPECT_EQ(sub.control.Get(), control.Get());
    sub.Step(FALSE);
    EXPECT_EQ(Pos(), static_cast<int>(2147483647.0 / 8));
    top.Step(TRUE);
    // The parent's step ends at the half mark whatever the sub-range had covered; the eighth is
    // not added on top.
    EXPECT_EQ(Pos(), static_cast<int>(2147483647.0 / 2));

    // A used-up range gives a sub-range whose steps do nothing.
    top.Step(FALSE);
    StatusRange late;
    top.SubRange(3, &late);
    EXPECT_EQ(late.dStep, 0);
    EXPECT_EQ(late.nCount, 0);
    late.Step(FALSE);
    late.Step(FALSE);
    EXPECT_EQ(Pos(), static_cast<int>(2147483647.0 / 2));

    // A range without a control does nothing, and is never cancelled.
    StatusRange none;
    none.Step(FALSE);
    none.SetCancelled();
    EXPECT_EQ(none.IsCancelled(), 0);
}

TEST_F(StatusControlTest, CountsBelowOneNeverMoveTheBar)
{
    // INT_MIN is included because taking one from it or negating it would overflow an int.
    for (int count : {0, -1, -5, INT_MIN}) {
        control->Reset();
        StatusRange range;
        control->StartRange(count, &range);
        StatusRange sub;
        range.SubRange(count, &sub);
        // More steps than the counts ask for, through both levels, since a division by the count
        // or a countdown past zero would show up here.
        for (int i = 0; i < 5; ++i) {
            sub.Step(FALSE);
            range.Step(FALSE);
        }
        EXPECT_EQ(Pos(), 0) << count;
    }
}

TEST_F(StatusControlTest, CancelClickIsReportedUntilReset)
{
    StatusRange range;
    control->StartRange(3, &range);
    EXPECT_EQ(range.IsCancelled(), 0);
    QTest::mouseClick(control->CancelButton(), Qt::LeftButton);
    EXPECT_EQ(control->IsCancelled(), 1);
    // The range keeps no flag of its own but asks its control, so a click during the work reaches
    // a range started earlier, and Reset clears it for both.
    EXPECT_EQ(range.IsCancelled(), 1);
    control->Reset();
    EXPECT_EQ(range.IsCancelled(), 0);
}

TEST_F(StatusControlTest, OutlivesItsWindowWhileHeld)
{
    // Deletes the window along with its parent. The reference keeps the control alive, Window()
    // turns null, and the cancel flag goes on working without a window.
    parent.reset();
    EXPECT_EQ(control->Window(), nullptr);
    StatusRange range;
    control->StartRange(2, &range);
    range.Step(FALSE);  // nothing to draw on, nothing breaks
    control->SetCancelled();
    EXPECT_EQ(range.IsCancelled(), 1);
}

TEST_F(StatusControlTest, SetPosRunsTheControlsOwnEventsOrAll)
{
    QObject other;
    int otherEvents = 0, ownEvents = 0;
    // Counts user events on their way to the watched object. Returning false lets each event go on
    // to it.
    struct Counter : QObject {
        int* count;
        explicit Counter(int* c) : count(c) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::User)
                ++*count;
            return false;
        }
    } countOther(&otherEvents), countOwn(&ownEvents);
    other.installEventFilter(&countOther);
    control->Window()->installEventFilter(&countOwn);
    // Both events stay queued until something delivers them, so the counts tell whose events
    // SetPos has run: with FALSE those of the control's window, with TRUE everything that waits.
    QCoreApplication::postEvent(&other, new QEvent(QEvent::User));
    QCoreApplication::postEvent(control->Window(), new QEvent(QEvent::User));
    control->SetPos(10, FALSE);
    EXPECT_EQ(ownEvents, 1);
    EXPECT_EQ(otherEvents, 0);
    control->SetPos(20, TRUE);
    EXPECT_EQ(otherEvents, 1);
    EXPECT_EQ(Pos(), 20);
}

TEST_F(StatusControlTest, TakesThePlaceOfAPlaceholder)
{
    auto* placeholder = new QWidget(parent.get());
    placeholder->setGeometry(10, 30, 200, 18);
    placeholder->setWindowTitle("progress");
    SetDlgCtrlID(placeholder, 512);
    CStatusControlRef replacing = new CStatusControl;
    // A null window is refused, and the same control can still be used for the real placeholder
    // afterwards.
    EXPECT_FALSE(replacing->ReplaceWindow(nullptr, 0));
    ASSERT_TRUE(replacing->ReplaceWindow(placeholder, PROGRESS_SOLID));
    EXPECT_EQ(replacing->Window()->geometry(), QRect(10, 30, 200, 18));
    // The new window answers to the old id, so code that looks up 512 in the parent finds the
    // control without being changed. Position and title are taken over too, while the style comes
    // from the argument.
    EXPECT_EQ(GetDlgItem(parent.get(), 512), replacing->Window());
    EXPECT_EQ(replacing->Window()->windowTitle(), "progress");
    EXPECT_EQ(replacing->Progress()->GetStyle(), PROGRESS_SOLID);
}

TEST(StatusDlgTest, HoldsAStatusControlAndNeverRunsModally)
{
    TestQtApp();
    auto dialog = std::make_unique<CStatusDlg>();
    // Returns -1 at once and shows nothing; the window is opened by Create, which also makes it
    // visible.
    EXPECT_EQ(dialog->DoModal(), -1);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->TemplateStyle(), kStatusDlgStyle);

    ASSERT_TRUE(dialog->Create(nullptr, "Working", PROGRESS_SOLID | PROGRESS_OWNER_TEXT, 0, "Loading"));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), "Working");
    // This reference of its own lets the control be asked for its window after the dialog has been
    // deleted.
    CStatusControlRef status = dialog->GetStatus();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->Progress()->GetStyle(), PROGRESS_SOLID | PROGRESS_OWNER_TEXT);

    StatusRange range;
    dialog->StartRange(2, &range);
    // One step out of two fills half the bar, so a pixel near the left end has the highlight
    // colour and one near the right end does not.
    range.Step(FALSE);
    const QImage shot = status->Window()->grab().toImage();
    // The bar is half filled with the highlight colour.
    const QRect bar = status->Progress()->geometry();
    const QColor highlight = status->Progress()->palette().color(QPalette::Highlight);
    EXPECT_EQ(shot.pixelColor(bar.left() + 2, bar.top() + 2), highlight);
    EXPECT_NE(shot.pixelColor(bar.right() - 2, bar.top() + 2), highlight);

    QTest::mouseClick(status->CancelButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->IsCancelled(), 1);
    dialog->Reset();
    EXPECT_EQ(dialog->IsCancelled(), 0);
    // The control goes when the window and this last holder are gone.
    dialog.reset();
    EXPECT_EQ(status->Window(), nullptr);
}

}  // namespace

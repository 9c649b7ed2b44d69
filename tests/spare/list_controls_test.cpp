// Report lists: reordering rows by dragging one onto another (with edge scrolling and the
// right-click cancel), and the tooltips that show a cell's full text.

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>

#include "app/qt_app_support.h"
#include "platform/timers.h"
#include "spare/MRListCtrl.h"
#include "spare/MyListView.h"
#include "spare/list_cell_tooltip.h"
#include "spare/list_row_drop.h"

namespace {

// Taking out a source above the target moves the target up one, so the row lands on the target's
// old index: 2 onto 5 gives 5. From below nothing shifts and it lands one further: 5 onto 2 gives
// 3. A drop on itself keeps the row, and -1 for no target is handed back.
TEST(ListRowDrop, LandsJustAfterTheRowDroppedOn)
{
    struct Case {
        int source, drop, row;
    };
    const Case cases[] = {{2, 5, 5}, {5, 2, 3}, {0, 1, 1}, {1, 0, 1}, {3, 3, 3}, {4, -1, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(RowAfterDrop(c.source, c.drop), c.row) << c.source << " onto " << c.drop;
}

// Below the high bit an id holds row * 512 + column + 1, so row 3, column 2 gives 1536 + 3 =
// 0x603. The added 1 keeps the low part from being zero for a real cell.
TEST(ListCellTooltip, IdsCarryRowAndColumnBehindTheHighBit)
{
    EXPECT_EQ(ListCellTooltipId(3, 2), 0x80000603u);
    EXPECT_EQ(ListCellTooltipId(0, 0), 0x80000001u);
    // Column 511 plus 1 carries into the row bits. Decoding therefore has to subtract the 1 before
    // splitting: 0x200 - 1 is 0x1FF, row 0 and column 511.
    EXPECT_EQ(ListCellTooltipId(0, 511), 0x80000200u);
    int row = -1, column = -1;
    ASSERT_TRUE(DecodeListCellTooltipId(0x80000603u, &row, &column));
    EXPECT_EQ(row, 3);
    EXPECT_EQ(column, 2);
    ASSERT_TRUE(DecodeListCellTooltipId(ListCellTooltipId(4000, 511), &row, &column));
    EXPECT_EQ(row, 4000);
    EXPECT_EQ(column, 511);
    // Rejected because the high bit is missing, even though the rest would name a cell.
    EXPECT_FALSE(DecodeListCellTooltipId(0x603u, &row, &column));
    EXPECT_FALSE(DecodeListCellTooltipId(0, &row, &column));
    // The high bit alone names no cell, as the low part starts at 1.
    EXPECT_FALSE(DecodeListCellTooltipId(0x80000000u, &row, &column));
}

// Stores the message numbers it receives, which lets a test see whether a notification came at
// once or after the queue ran.
class Recorder : public MessageTarget {
public:
    LRESULT WindowProc(UINT message, WPARAM, LPARAM) override
    {
        messages.push_back(message);
        return 0;
    }
    std::vector<UINT> messages;
};

// Each test gets a manual clock, so scroll timers advance only when the test says so and no real
// time has to pass.
class RowDrag : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestQtApp();
        clock = std::make_shared<ManualTimerClock>();
        SetTimerClock(clock);
        // Empties the queue first, so that messages left by earlier tests are not delivered during
        // this one.
        DispatchPostedMessages();
    }
    void TearDown() override
    {
        // The list goes while the manual clock is still installed, so its timers end on the clock
        // they were started on.
        list.reset();
        SetTimerClock(nullptr);
    }
    // Row i carries the value i, and the cell texts are computed from that value, not stored.
    // Calling this again replaces the previous list, and references to the old one become invalid.
    CMRListCtrl& Make(int rows, QSize size = QSize(240, 400))
    {
        list = std::make_unique<CMRListCtrl>(
            QStringList{"Name", "Size"},
            [](LPARAM data, int column) {
                return column == 0 ? QString("Row %1").arg(data) : QString::number(data * 10);
            });
        for (int i = 0; i < rows; ++i)
            list->InsertItem(i, i);
        list->SetNotifyWindow(&notified);
        list->resize(size);
        list->show();
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(list.get()));
        return *list;
    }
    // In viewport coordinates, and valid only for the current scroll position.
    QPoint RowPoint(int row) const
    {
        return list->visualRect(list->model()->index(row, 0)).center();
    }
    // Presses on `from`, pulls past the drag distance, moves to `to`.
    void DragTo(int from, QPoint to)
    {
        QWidget* rows = list->viewport();
        QTest::mousePress(rows, Qt::LeftButton, {}, RowPoint(from));
        // 12 pixels is beyond Qt's default start distance of 10, so the press turns into a drag.
        QTest::mouseMove(rows, RowPoint(from) + QPoint(0, 12));
        // A failure here leaves this helper but not the calling test.
        ASSERT_TRUE(list->IsDragging());
        EXPECT_EQ(list->SourceIndex(), from);
        QTest::mouseMove(rows, to);
    }
    // The row values from top to bottom; a fresh list gives 0, 1, 2 and so on, which makes a moved
    // row easy to see.
    std::vector<LPARAM> Order() const
    {
        std::vector<LPARAM> order;
        for (int i = 0; i < list->GetItemCount(); ++i)
            order.push_back(list->GetItemData(i));
        return order;
    }
    int Current() const { return list->currentIndex().row(); }

    std::shared_ptr<ManualTimerClock> clock;
    Recorder notified;
    std::unique_ptr<CMRListCtrl> list;
};

TEST_F(RowDrag, DroppingOntoARowPutsTheDraggedRowAfterIt)
{
    struct Case {
        int from, onto;
        std::vector<LPARAM> order;
        int row;
    };
    const Case cases[] = {
        {2, 5, {0, 1, 3, 4, 5, 2}, 5},
        {5, 2, {0, 1, 2, 5, 3, 4}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " onto " << c.onto);
        Make(6);
        // The recorder outlives the list of one case, so the previous case's notification must be
        // removed.
        notified.messages.clear();
        DragTo(c.from, RowPoint(c.onto));
        EXPECT_NE(list->DragImage(), nullptr);
        EXPECT_EQ(Current(), c.onto) << "the row under the pointer is selected while dragging";
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, RowPoint(c.onto));
        EXPECT_FALSE(list->IsDragging());
        EXPECT_EQ(list->DragImage(), nullptr);
        EXPECT_EQ(Order(), c.order);
        EXPECT_EQ(Current(), c.row);
        EXPECT_EQ(list->model()->index(c.row, 0).data().toString(),
                  QString("Row %1").arg(c.from));  // the texts go with the row's value
        EXPECT_TRUE(notified.messages.empty()) << "posted, not sent";
        DispatchPostedMessages();
        // One drop, one message, and it arrives only when the queue is run.
        EXPECT_EQ(notified.messages, std::vector<UINT>{WM_PALETTE_REBUILD});
    }
}

TEST_F(RowDrag, RightClickCancelsAndOtherDropsMoveNothing)
{
    const std::vector<LPARAM> unchanged{0, 1, 2, 3, 4, 5};
    Make(6);
    DragTo(1, RowPoint(4));
    // The cancel takes effect on the press itself. The left button is still down, so its later
    // release must not count as a drop.
    QTest::mousePress(list->viewport(), Qt::RightButton, {}, RowPoint(4));
    EXPECT_FALSE(list->IsDragging());
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, RowPoint(4));
    EXPECT_EQ(Order(), unchanged);

    // Onto itself: selected, nothing else.
    DragTo(3, RowPoint(0));
    // The pointer first went to row 0 and now returns, so the selection has to come back to row 3
    // as well.
    QTest::mouseMove(list->viewport(), RowPoint(3));
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, RowPoint(3));
    EXPECT_EQ(Order(), unchanged);
    EXPECT_EQ(Current(), 3);

    // Beside the rows: the drag only ends.
    const QPoint empty(20, list->viewport()->height() - 5);
    // Six rows don't fill a list 400 pixels high, so a point 5 pixels above the bottom edge has no
    // row under it.
    DragTo(2, empty);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, empty);
    EXPECT_FALSE(list->IsDragging());
    EXPECT_EQ(Order(), unchanged);
    DispatchPostedMessages();
    // None of the three drags changed the order, so nothing may have been posted.
    EXPECT_TRUE(notified.messages.empty());
}

TEST_F(RowDrag, PointerAboveTheRowsScrollsEveryHundredMilliseconds)
{
    // 60 rows in a height of 200 give the list enough to scroll.
    Make(60, QSize(240, 200));
    QScrollBar* bar = list->verticalScrollBar();
    // Starting at 200 leaves room in both directions; at 0 a scroll upwards would show nothing.
    bar->setValue(200);
    const QPoint above(20, -3);  // over the header
    const int row = list->RowAt(QPoint(20, 40));
    ASSERT_GE(row, 0);
    DragTo(row, QPoint(20, 60));
    // Leaving the rows scrolls 16 pixels at once, 200 to 184, and then 16 more for each 100 ms:
    // 168 after the first, and 168 - 3 * 16 = 120 after another 300.
    QTest::mouseMove(list->viewport(), above);
    EXPECT_EQ(bar->value(), 184) << "one step at once";
    clock->Advance(100);
    EXPECT_EQ(bar->value(), 168);
    clock->Advance(300);
    EXPECT_EQ(bar->value(), 120);
    // Back over the rows the scrolling stops.
    QTest::mouseMove(list->viewport(), QPoint(20, 40));
    clock->Advance(300);
    EXPECT_EQ(bar->value(), 120);
    // Below the rows it scrolls down; the release stops it.
    QTest::mouseMove(list->viewport(), QPoint(20, list->viewport()->height() + 2));
    EXPECT_EQ(bar->value(), 136);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, QPoint(20, list->viewport()->height() + 2));
    clock->Advance(300);
    EXPECT_EQ(bar->value(), 136);
    // Counts the clock's running timers, which catches one that still ticks without moving the
    // bar.
    EXPECT_EQ(clock->RunningCount(), 0);
}

TEST(CellTooltips, ShowTheCellTextInReportViewOnly)
{
    TestQtApp();
    QStandardItemModel model(6, 3);
    // The model takes ownership of its items, and replacing the one at (3, 2) below deletes the
    // earlier item.
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 3; ++c)
            model.setItem(r, c, new QStandardItem(QString("r%1c%2").arg(r).arg(c)));
    model.setItem(3, 2, new QStandardItem(QString(100, QChar(0x00E9))));  // é, 100 times
    CMyListView view;
    view.setModel(&model);
    view.resize(400, 300);
    view.header()->resizeSection(0, 100);
    view.header()->resizeSection(1, 100);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    const QRect cell = view.visualRect(model.index(3, 2));
    CMyListView::ToolInfo info;
    // The same id as for row 3, column 2 in the id test. Its high bit makes the int negative,
    // hence the cast.
    EXPECT_EQ(view.OnToolHitTest(cell.center(), &info), static_cast<int>(0x80000603u));
    EXPECT_EQ(info.id, 0x80000603u);
    // The two columns before it are 100 wide each.
    EXPECT_EQ(info.rect.left, 200);
    EXPECT_EQ(info.rect.top, cell.top());
    std::string text;
    ASSERT_TRUE(view.ToolTipText(info.id, &text));
    // The text is cut to 79 characters, not bytes: in UTF-8 each é takes two, and a cut by bytes
    // could split one.
    EXPECT_EQ(QString::fromStdString(text), QString(79, QChar(0x00E9)));
    EXPECT_FALSE(view.ToolTipText(0x603u, &text)) << "another tool's id";

    // Both ends of a column belong to it; the first column in header order wins.
    int column = -1;
    RECT area{};
    // x = 100 is both the right end of column 0 and the left end of column 1.
    EXPECT_EQ(view.CellFromPoint(QPoint(100, cell.center().y()), &area, &column), 3);
    EXPECT_EQ(column, 0);
    view.header()->moveSection(2, 0);  // column 2 now shows first
    // The result is the model's column number, not the position on screen, so the first place now
    // reports 2.
    EXPECT_EQ(view.CellFromPoint(QPoint(50, cell.center().y()), &area, &column), 3);
    EXPECT_EQ(column, 2);
    EXPECT_EQ(view.CellFromPoint(QPoint(50, view.viewport()->height() - 2), &area, &column), -1);

    view.SetReportView(false);
    // The same point hit a cell before; outside report view there is no tool at all.
    EXPECT_EQ(view.OnToolHitTest(cell.center(), &info), -1);
}

} // namespace

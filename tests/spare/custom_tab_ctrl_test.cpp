// The self-drawn tab strip as a window, driven with the mouse and keys: what it tells the main
// window, dragging with the 300 ms delay, the held scroll buttons, the label editor and the
// pixels it paints.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include <QHelpEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>
#include <QTest>

#include "app/qt_app_support.h"
#include "base/state/frame_globals.h"
#include "platform/timers.h"
#include "spare/CustomTabCtrl.h"

namespace {

// One notification as it arrived, its fields copied out of the packed record.
struct Received {
    explicit Received(const TabNotification& r)
        : window(r.window), id(r.id), code(r.code), index(r.index), text(r.text), data(r.data),
          selected(r.selected), highlighted(r.highlighted)
    {
        std::memcpy(rect, r.rect, sizeof rect);
        std::memcpy(point, r.point, sizeof point);
        // Keeps the raw bytes as well, so that a test can check the offsets of the record and not
        // just its fields.
        std::memcpy(bytes.data(), &r, sizeof r);
    }
    DWORD window, id, code;
    int index;
    std::string text;
    DWORD data;
    LONG rect[4];
    LONG point[2];
    BOOL selected, highlighted;
    std::array<unsigned char, sizeof(TabNotification)> bytes;
};

// Stands in for the main window: keeps every notification, answers the label updates.
class NotificationRecorder : public MessageTarget {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_NOTIFY)
            return 0;
        TabNotification record;
        // The parameter carries the address of the sender's record, so it is copied here, during
        // the call, and nothing kept afterwards points into it.
        std::memcpy(&record, reinterpret_cast<const void*>(lParam), sizeof record);
        records.emplace_back(record);
        ids.push_back(static_cast<UINT>(wParam));
        // Only a label update gets the answer chosen by the test; a nonzero one keeps the label
        // editor open.
        return records.back().code == TABNOTIFY_LABELUPDATE ? labelUpdateAnswer : 0;
    }
    // Returns code and index in order of arrival. Passing 0 turns the filter off, so it cannot be
    // used to look for a code of 0.
    std::vector<std::pair<UINT, int>> Codes(UINT only = 0) const
    {
        std::vector<std::pair<UINT, int>> codes;
        for (const Received& r : records)
            if (!only || r.code == only)
                codes.push_back({r.code, r.index});
        return codes;
    }
    std::vector<Received> records;
    std::vector<UINT> ids;
    LRESULT labelUpdateAnswer = 0;
};

class TabCtrl : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestQtApp();
        clock = std::make_shared<ManualTimerClock>();
        // Installed before any control exists, so that the timers a control starts run on the
        // hand-moved clock.
        SetTimerClock(clock);
        // The control sends its notifications to this window, so the recorder must be in place
        // before the first action.
        g_hMainFrame = &recorder;
        host = std::make_unique<QWidget>();
        host->resize(420, 60);
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }
    void TearDown() override
    {
        // The control goes before its host. Qt deletes child widgets with their parent, so the
        // other order would free the control twice. The recorder and the clock stay in place until
        // both widgets are gone.
        ctrl.reset();
        host.reset();
        g_hMainFrame = nullptr;
        SetTimerClock(nullptr);
    }
    // Builds a fresh control and drops the previous one, so a test may call it repeatedly. Tab i
    // is labelled "Tab i" and carries the data 10 + i, which lets a notification be traced to its
    // tab.
    CCustomTabCtrl& Make(DWORD style, int tabs, int width = 400)
    {
        ctrl = std::make_unique<CCustomTabCtrl>();
        ctrl->SetTickSource([this] { return now; });
        // 77 is the control's id; it comes back both in the record and as the message's first
        // parameter.
        ctrl->Create(style, QRect(0, 0, width, 20), host.get(), 77);
        for (int i = 0; i < tabs; ++i)
            ctrl->InsertItem(i, "Tab " + std::to_string(i), 10 + i);
        return *ctrl;
    }
    // Time passes in small steps, timers and the tick count together.
    void Advance(DWORD ms)
    {
        for (DWORD t = 0; t < ms; t += 10) {
            // The tick count moves before the timers fire, so a timer handler reads the time at
            // which it is due. Times are meant to be multiples of 10, since anything else is
            // rounded up.
            now += 10;
            clock->Advance(10);
        }
    }
    QPoint TabCenter(int index) const
    {
        // Uses the text area for x, away from the slanted edges that overlap the neighbours; 10 is
        // half of the control's height.
        const RECT& r = ctrl->Strip().Item(index).textRect;
        return QPoint((r.left + r.right) / 2, 10);
    }
    std::string Label(int index) const
    {
        std::string text;
        ctrl->GetItemText(index, text);
        return text;
    }

    NotificationRecorder recorder;
    std::shared_ptr<ManualTimerClock> clock;
    DWORD now = 1000;
    std::unique_ptr<QWidget> host;
    std::unique_ptr<CCustomTabCtrl> ctrl;
};

TEST_F(TabCtrl, ClickReportsTheHitThenTheSelectionChange)
{
    CCustomTabCtrl& tabs = Make(0, 4);
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, TabCenter(1));
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, TabCenter(3));
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, TabCenter(3));  // no change: no SELCHANGE
    // This point lies on the previous button, which reports a click but leaves the selection
    // alone.
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, QPoint(5, 10));
    QTest::mouseClick(&tabs, Qt::RightButton, {}, TabCenter(0));
    // The first selection sends one SELCHANGE, because no tab was selected before. Going from 1 to
    // 3 sends two, first for the tab left and then for the one entered. The right click selects
    // nothing.
    const std::vector<std::pair<UINT, int>> expected = {
        {TABNOTIFY_CLICK, 1}, {TABNOTIFY_SELCHANGE, 1},
        {TABNOTIFY_CLICK, 3}, {TABNOTIFY_SELCHANGE, 1}, {TABNOTIFY_SELCHANGE, 3},
        {TABNOTIFY_CLICK, 3},
        {TABNOTIFY_CLICK, TABHIT_PREVIOUS},
        {TABNOTIFY_RCLICK, 0},
    };
    EXPECT_EQ(recorder.Codes(), expected);
    for (UINT id : recorder.ids)
        EXPECT_EQ(id, 77u);

    // The record of the second SELCHANGE: the new tab as it stands, at the pointer.
    const Received& r = recorder.records[4];
    EXPECT_EQ(r.window, tabs.ControlNumber());
    EXPECT_EQ(r.id, 77u);
    EXPECT_EQ(r.text, "Tab 3");
    EXPECT_EQ(r.data, 13u);
    EXPECT_EQ(r.rect[0], tabs.Strip().Item(3).textRect.left);
    EXPECT_EQ(r.rect[2], tabs.Strip().Item(3).textRect.right);
    EXPECT_EQ(r.point[0], TabCenter(3).x());
    EXPECT_EQ(r.point[1], 10);
    EXPECT_EQ(r.selected, TRUE);
    // A negative index leaves everything after it zero.
    const Received& button = recorder.records[6];
    EXPECT_EQ(button.index, TABHIT_PREVIOUS);
    // The first 16 bytes are window, id, code and index at 4 bytes each.
    for (size_t i = 16; i < button.bytes.size(); ++i)
        ASSERT_EQ(button.bytes[i], 0) << "byte " << i;
    // The text lies at offset 16, the data at 46, the point at 66.
    DWORD data = 0;
    LONG x = 0;
    // Read with memcpy because 46 is not a multiple of 4. The offsets fit a packed record: the
    // text takes 30 bytes from 16 to 46, the data 4 and the rectangle 16, which gives 66 for the
    // point.
    std::memcpy(&data, r.bytes.data() + 46, 4);
    std::memcpy(&x, r.bytes.data() + 66, 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.bytes.data() + 16)), "Tab 3");
    EXPECT_EQ(data, 13u);
    EXPECT_EQ(x, TabCenter(3).x());
}

TEST_F(TabCtrl, CtrlClickTogglesHighlights)
{
    CCustomTabCtrl& tabs = Make(TABSTYLE_MULTI_HIGHLIGHT, 4);
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, TabCenter(0));
    // Drops the records of the plain click that selected tab 0, so the indexes below count from
    // the first Ctrl click.
    recorder.records.clear();
    QTest::mouseClick(&tabs, Qt::LeftButton, Qt::ControlModifier, TabCenter(2));
    QTest::mouseClick(&tabs, Qt::LeftButton, Qt::ControlModifier, TabCenter(3));
    QTest::mouseClick(&tabs, Qt::LeftButton, Qt::ControlModifier, TabCenter(2));
    const std::vector<std::pair<UINT, int>> expected = {
        {TABNOTIFY_CLICK, 2}, {TABNOTIFY_HIGHLIGHTCHANGE, 2},
        {TABNOTIFY_CLICK, 3}, {TABNOTIFY_HIGHLIGHTCHANGE, 3},
        {TABNOTIFY_CLICK, 2}, {TABNOTIFY_HIGHLIGHTCHANGE, 2},
    };
    EXPECT_EQ(recorder.Codes(), expected);
    EXPECT_EQ(recorder.records[1].highlighted, TRUE);
    // The third Ctrl click hits tab 2 again and removes its highlight, while tab 3 keeps its own.
    EXPECT_EQ(recorder.records[5].highlighted, FALSE);
    EXPECT_EQ(tabs.Strip().Selection(), 0);  // Ctrl never moves the selection
    EXPECT_EQ(tabs.IsItemHighlighted(3), 1);
}

TEST_F(TabCtrl, ADragTakesEffectOnlyAfterThreeHundredMilliseconds)
{
    struct Case {
        const char* name;
        Qt::KeyboardModifiers keys;
        DWORD held;
        std::vector<std::string> labels;
        UINT notified;
    };
    // A move takes Tab 1 out and puts it last, so the tabs after it shift left. A copy leaves it
    // in place and adds a tab whose label gets "(2)". The 290 ms case is one clock step short of
    // the delay.
    const Case cases[] = {
        {"released at once", {}, 0, {"Tab 0", "Tab 1", "Tab 2", "Tab 3"}, 0},
        {"released after 290 ms", {}, 290, {"Tab 0", "Tab 1", "Tab 2", "Tab 3"}, 0},
        {"held: moves", {}, 300, {"Tab 0", "Tab 2", "Tab 3", "Tab 1"}, TABNOTIFY_ITEMMOVE},
        {"held with Ctrl: copies", Qt::ControlModifier, 300,
         {"Tab 0", "Tab 1", "Tab 2", "Tab 3", "Tab 1 (2)"}, TABNOTIFY_ITEMCOPY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCustomTabCtrl& tabs = Make(TABSTYLE_DRAG_MOVE | TABSTYLE_DRAG_COPY, 4);
        tabs.SetDragCursors(QCursor(Qt::SizeHorCursor), QCursor(Qt::DragCopyCursor));
        // The recorder is shared by all cases, so records from the previous round must not be
        // counted here.
        recorder.records.clear();
        QTest::mousePress(&tabs, Qt::LeftButton, c.keys, TabCenter(1));
        Advance(c.held);
        // Past the last tab's right edge, step by step.
        for (int x = TabCenter(1).x(); x < 395; x += 20)
            QTest::mouseMove(&tabs, QPoint(x, 10));
        if (c.held >= 300) {
            EXPECT_NE(tabs.CurrentDragCursor(), CCustomTabCtrl::DragCursor::None);
        }
        QTest::mouseRelease(&tabs, Qt::LeftButton, c.keys, QPoint(394, 10));
        std::vector<std::string> labels;
        for (int i = 0; i < tabs.Strip().Count(); ++i)
            labels.push_back(Label(i));
        EXPECT_EQ(labels, c.labels);
        // Codes takes 0 as no filter, so the cases without a notification ask for 99 and must find
        // nothing.
        EXPECT_EQ(recorder.Codes(c.notified ? c.notified : 99).size(), c.notified ? 1u : 0u);
        EXPECT_EQ(tabs.CurrentDragCursor(), CCustomTabCtrl::DragCursor::None);
        // Releasing the button must also stop the timer, or it would go on ticking after the drag.
        EXPECT_EQ(clock->RunningCount(), 0);
    }
}

TEST_F(TabCtrl, HeldNextButtonStepsAtOnceThenEveryThreeHundredMilliseconds)
{
    // Twelve tabs do not fit into a width of 200, so there is something to scroll.
    CCustomTabCtrl& tabs = Make(0, 12, 200);
    ASSERT_EQ(tabs.Strip().FirstVisible(), 0);
    const QPoint next(25, 10);
    QTest::mousePress(&tabs, Qt::LeftButton, {}, next);
    EXPECT_EQ(tabs.Strip().FirstVisible(), 1);
    EXPECT_EQ(tabs.Strip().ButtonState(TABHIT_NEXT), TABBUTTON_PRESSED);
    // Ends one clock step before the first repeat, so the view must still stand where the press
    // put it.
    Advance(290);
    EXPECT_EQ(tabs.Strip().FirstVisible(), 1);
    Advance(10);
    EXPECT_EQ(tabs.Strip().FirstVisible(), 2);
    Advance(300);
    EXPECT_EQ(tabs.Strip().FirstVisible(), 3);
    // Until the last tab ends inside the control.
    Advance(10000);
    const int last = tabs.Strip().Count() - 1;
    // The 10000 ms leave room for over 30 repeats, far more than there are tabs, so the stop comes
    // from the last tab fitting and not from the time running out.
    EXPECT_LE(tabs.Strip().Item(last).tabRect.right, 200);
    const int first = tabs.Strip().FirstVisible();
    QTest::mouseRelease(&tabs, Qt::LeftButton, {}, next);
    EXPECT_EQ(tabs.Strip().ButtonState(TABHIT_NEXT), TABBUTTON_NORMAL);
    // Time after the release must not scroll further; the position is compared with the one noted
    // before it.
    Advance(1000);
    EXPECT_EQ(tabs.Strip().FirstVisible(), first);
    EXPECT_EQ(clock->RunningCount(), 0);
}

TEST_F(TabCtrl, LabelEditorEndsAsTheMainWindowAnswers)
{
    CCustomTabCtrl& tabs = Make(TABSTYLE_EDIT_LABELS, 3);
    tabs.SetCurSel(1);
    // Only the selected tab can be edited, and that is tab 1 here.
    EXPECT_EQ(tabs.EditLabel(0), TABRESULT_NOT_SELECTED);
    QTest::mouseDClick(&tabs, Qt::LeftButton, {}, TabCenter(1));
    QLineEdit* editor = tabs.LabelEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "Tab 1");
    EXPECT_EQ(tabs.EditLabel(1), TABRESULT_ALREADY_EDITING);

    // Typing replaces the whole label without selecting it first, so the editor opens with its
    // text selected.
    QTest::keyClicks(editor, "Sky");
    EXPECT_EQ(Label(1), "Sky");  // the tab follows every keystroke
    recorder.labelUpdateAnswer = 1;
    QTest::keyClick(editor, Qt::Key_Return);
    // The main window can veto the end of an edit this way. The editor is the same object, so the
    // pointer taken above is still good.
    EXPECT_EQ(tabs.LabelEditor(), editor) << "a nonzero answer keeps the editor";
    const QPoint editedTab(tabs.Strip().Item(1).textRect.left - 3, 10);  // beside the editor
    ASSERT_EQ(tabs.HitTest({editedTab.x(), editedTab.y()}), 1);
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, editedTab);
    EXPECT_EQ(tabs.LabelEditor(), editor) << "a click on the edited tab goes on editing";
    recorder.labelUpdateAnswer = 0;
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(tabs.LabelEditor(), nullptr);
    EXPECT_EQ(Label(1), "Sky");
    // One request for each Return; the click on the edited tab asked for nothing.
    EXPECT_EQ(recorder.Codes(TABNOTIFY_LABELUPDATE).size(), 2u);

    // Escape always restores the text from before the edit.
    ASSERT_EQ(tabs.EditLabel(1), 0);
    // The previous editor is gone, so the pointer has to be fetched again.
    editor = tabs.LabelEditor();
    QTest::keyClicks(editor, "Sea");
    EXPECT_EQ(Label(1), "Sea");
    // A veto is set on purpose: Escape closes the editor even so.
    recorder.labelUpdateAnswer = 1;
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(tabs.LabelEditor(), nullptr);
    EXPECT_EQ(Label(1), "Sky");

    // A click on another tab ends the edit with the new text and selects that tab.
    recorder.labelUpdateAnswer = 0;
    ASSERT_EQ(tabs.EditLabel(1), 0);
    QTest::keyClicks(tabs.LabelEditor(), "Sun");
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, TabCenter(2));
    EXPECT_EQ(tabs.LabelEditor(), nullptr);
    EXPECT_EQ(Label(1), "Sun");
    EXPECT_EQ(tabs.Strip().Selection(), 2);

    // A click on another window ends the edit, and that window never sees the click.
    auto* other = new QPushButton("Other", host.get());
    other->setGeometry(300, 30, 80, 24);
    other->show();
    int clicks = 0;
    QObject::connect(other, &QPushButton::clicked, [&] { ++clicks; });
    ASSERT_EQ(tabs.EditLabel(2), 0);
    QTest::keyClicks(tabs.LabelEditor(), "Moon");
    // The first click is used up by ending the edit, so the button's counter stays at 0. The
    // second click finds no editor and reaches the button.
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_EQ(tabs.LabelEditor(), nullptr);
    EXPECT_EQ(Label(2), "Moon");
    EXPECT_EQ(clicks, 0);
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

TEST_F(TabCtrl, DeletingTabsWhileEditingEndsTheEditWithTheOldText)
{
    CCustomTabCtrl& tabs = Make(TABSTYLE_EDIT_LABELS, 3);
    tabs.SetCurSel(2);
    ASSERT_EQ(tabs.EditLabel(2), 0);
    QTest::keyClicks(tabs.LabelEditor(), "Lost");
    // Removing tab 0 moves the edited tab from index 2 to 1. The edit ends first with the old
    // text, so "Tab 2" is found there and "Lost" is gone.
    tabs.DeleteItem(0);
    EXPECT_EQ(tabs.LabelEditor(), nullptr);
    EXPECT_EQ(Label(1), "Tab 2");
    EXPECT_EQ(Label(0), "Tab 1");
    QTest::keyClick(&tabs, Qt::Key_Return);  // nothing left to end
    EXPECT_EQ(Label(1), "Tab 2");
}

TEST_F(TabCtrl, AFontChangeMeasuresTheTabsAgain)
{
    CCustomTabCtrl& tabs = Make(0, 2);
    const int before = RectWidth(tabs.Strip().Item(0).tabRect);
    LOGFONT large{};
    large.lfHeight = 24;
    large.lfWeight = 400;
    tabs.SetControlFont(&large, TRUE);
    EXPECT_GT(RectWidth(tabs.Strip().Item(0).tabRect), before);
    // A null font goes back to the default one, so the width must return to exactly the first
    // measurement.
    tabs.SetControlFont(nullptr, TRUE);
    EXPECT_EQ(RectWidth(tabs.Strip().Item(0).tabRect), before);
}

TEST_F(TabCtrl, TooltipsShowForTabsAndButtons)
{
    CCustomTabCtrl& tabs = Make(TABSTYLE_TOOLTIPS, 3);
    ASSERT_EQ(tabs.SetItemTooltipText(1, "The second tab"), 0);
    // The scroll buttons have no tab index; their hit code takes its place.
    ASSERT_EQ(tabs.SetItemTooltipText(TABHIT_NEXT, "Next"), 0);
    auto tipAt = [&](QPoint at) {
        // Hides the last tip first, so that its text cannot be taken for the answer to this
        // request.
        QToolTip::hideText();
        QHelpEvent help(QEvent::ToolTip, at, tabs.mapToGlobal(at));
        QCoreApplication::sendEvent(&tabs, &help);
        // An event left unaccepted means that no tip was offered, which is reported as an empty
        // string.
        return help.isAccepted() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(tipAt(TabCenter(1)), "The second tab");
    EXPECT_EQ(tipAt(QPoint(25, 10)), "Next");
    EXPECT_EQ(tipAt(TabCenter(2)), "");
    // The first argument names the styles to remove, the second those to add.
    tabs.ModifyStyle(TABSTYLE_TOOLTIPS, 0);
    EXPECT_EQ(tipAt(TabCenter(1)), "");
    QToolTip::hideText();
}

TEST_F(TabCtrl, PaintsTheSelectedTabLastOpenAboveAndClassicArrowButtons)
{
    CCustomTabCtrl& tabs = Make(0, 4);
    tabs.SetCurSel(1);
    const QImage image = tabs.grab().toImage();
    const QPalette& pal = tabs.palette();
    const QRgb ink = pal.color(QPalette::ButtonText).rgb();
    const QRgb window = pal.color(QPalette::Base).rgb();
    const QRgb face = pal.color(QPalette::Button).rgb();
    // The checks below tell tabs apart by these two colours, so they would prove nothing if the
    // palette made them equal.
    ASSERT_NE(window, face);
    const RECT& selected = tabs.Strip().Item(1).tabRect;
    const RECT& after = tabs.Strip().Item(2).tabRect;
    // Where tab 1's right slope and tab 2's left slope overlap, the selected tab wins.
    const int overlapX = (after.left + selected.right) / 2 + 1;
    EXPECT_EQ(image.pixel(overlapX, 5), window);
    // The top line runs along the strip but leaves the selected tab open.
    EXPECT_EQ(image.pixel((selected.left + selected.right) / 2, 1), window);
    EXPECT_EQ(image.pixel((after.right + 380) / 2, 1), ink);
    EXPECT_EQ(image.pixel(after.left + 8, 12), face);
    // A highlighted tab shows in the window colour too, but keeps its shadow line.
    tabs.ModifyStyle(0, TABSTYLE_MULTI_HIGHLIGHT);
    tabs.HighlightItem(3, TRUE);
    const QImage highlighted = tabs.grab().toImage();
    const RECT& last = tabs.Strip().Item(3).tabRect;
    // Tab 2 is neither selected nor highlighted and keeps the button colour as a control.
    EXPECT_EQ(highlighted.pixel(after.left + 8, 12), face);
    EXPECT_EQ(highlighted.pixel(last.left + 7, 10), window);
    // The shadow beside the right edge: the highlighted tab keeps it, the selected one not.
    auto shadowPixels = [&](const QImage& picture) {
        int n = 0;
        // Counts pixels in the dark palette colour within the last 12 columns of tab 3, leaving
        // out the top and bottom rows of the strip.
        for (int y = 2; y < 18; ++y)
            for (int x = last.right - 12; x < last.right; ++x)
                n += picture.pixel(x, y) == pal.color(QPalette::Dark).rgb();
        return n;
    };
    EXPECT_GT(shadowPixels(highlighted), 8);
    tabs.SetCurSel(3);
    // Selecting the tab removes its shadow even though it is still highlighted.
    EXPECT_EQ(shadowPixels(tabs.grab().toImage()), 0);
    tabs.SetCurSel(1);
    // Dark arrows on the classic buttons: the previous arrow's tip and body.
    EXPECT_EQ(image.pixel(7, 10), ink);
    EXPECT_NE(image.pixel(5, 10), ink);
    // Pressing the next button shows it pushed.
    const QImage before = image.copy(18, 2, 19, 17);
    QTest::mousePress(&tabs, Qt::LeftButton, {}, QPoint(25, 10));
    // Compares only the 19 by 17 pixels from (18, 2) around the next button, so a change elsewhere
    // in the strip cannot make this pass.
    EXPECT_NE(tabs.grab().toImage().copy(18, 2, 19, 17), before);
    // Ends the held press, which would otherwise leave the repeat timer running.
    QTest::mouseRelease(&tabs, Qt::LeftButton, {}, QPoint(25, 10));
}

} // namespace

/*
 * Checks FooButton through Qt events and through pictures of what it draws. The fixture makes a
 * fresh window for each test, and Make adds buttons of a given type, in a named group if wanted. A
 * button can get its check from a mouse click or from SetCheck, and either way the rest of its
 * group loses theirs. The drawing tests compare a grabbed picture with one taken in another state,
 * or read single pixels, so their coordinates depend on the 60 by 24 size set in Make.
 */
#include "controls/FooButton.h"

#include <gtest/gtest.h>

#include <memory>

#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include "app/qt_app_support.h"
#include "res/button_bitmaps.h"

namespace {

class FooButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application must exist before the first QWidget, so the window is made here and not
        // as a plain member.
        TestQtApp();
        window = std::make_unique<QWidget>();
        window->resize(300, 100);
        window->show();
    }
    // The window owns the button, so tests needn't delete it, though they may: a Qt child takes
    // itself off its parent. Buttons are 60 wide and only 10 apart, so they overlap; events are
    // sent straight to a button and grab draws it alone.
    FooButton* Make(UINT type, const char* group = nullptr)
    {
        auto* button = new FooButton(QStringLiteral("Go"), window.get());
        button->setGeometry(10 * ++made, 10, 60, 24);
        button->SetButtonType(type);
        if (group)
            button->SetGroup(QString::fromUtf8(group));
        button->show();
        return button;
    }
    static QImage Shot(FooButton* button) { return button->grab().toImage(); }

    std::unique_ptr<QWidget> window;
    int made = 0;
};

// A toggle outside a group switches on each click. In a group a click can only check it; it loses
// the check when another member gets one.
TEST_F(FooButtonTest, ClicksToggleAloneAndCheckInAGroup)
{
    FooButton* alone = Make(FooButton::Toggle);
    QSignalSpy clicks(alone, &QAbstractButton::clicked);
    bool checkedWhenClicked = false;
    QObject::connect(alone, &QAbstractButton::clicked,
                     [&] { checkedWhenClicked = alone->IsChecked(); });
    QTest::mouseClick(alone, Qt::LeftButton);
    EXPECT_TRUE(alone->IsChecked());
    EXPECT_TRUE(checkedWhenClicked); // the state changed before the parent heard of it
    QTest::mouseClick(alone, Qt::LeftButton);
    EXPECT_FALSE(alone->IsChecked());
    EXPECT_EQ(clicks.count(), 2);

    FooButton* first = Make(FooButton::Toggle, "1");
    FooButton* second = Make(FooButton::Toggle, "1");
    first->SetCheck(TRUE);
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_TRUE(first->IsChecked()); // a grouped toggle stays checked
    QTest::mouseClick(second, Qt::LeftButton);
    EXPECT_TRUE(second->IsChecked());
    EXPECT_FALSE(first->IsChecked());

    // A radio button always checks.
    FooButton* radio = Make(FooButton::Radio);
    QTest::mouseClick(radio, Qt::LeftButton);
    QTest::mouseClick(radio, Qt::LeftButton);
    EXPECT_TRUE(radio->IsChecked());
}

TEST_F(FooButtonTest, ReleaseOutsideAndSpaceBarLeaveTheState)
{
    FooButton* toggle = Make(FooButton::Toggle);
    QSignalSpy clicks(toggle, &QAbstractButton::clicked);
    QTest::mousePress(toggle, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(toggle, Qt::LeftButton, Qt::NoModifier, QPoint(200, 5));
    EXPECT_FALSE(toggle->IsChecked());
    EXPECT_EQ(clicks.count(), 0);

    toggle->setFocus();
    // The space bar gives the clicked signal, yet the check doesn't change, so a handler of
    // clicked can't take it that the state has switched.
    QTest::keyClick(toggle, Qt::Key_Space);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_FALSE(toggle->IsChecked());
}

TEST_F(FooButtonTest, TypesDecideWhatTakesACheck)
{
    FooButton* plain = Make(FooButton::Standard, "1");
    FooButton* member = Make(FooButton::Toggle, "1");
    // The member is checked first, so that a refused SetCheck on the plain button would show if it
    // cleared the group before looking at the type.
    member->SetCheck(TRUE);
    plain->SetCheck(TRUE);
    EXPECT_FALSE(plain->IsChecked());
    EXPECT_TRUE(member->IsChecked()); // nothing unchecked by a button that took no check

    struct {
        UINT from, to;
        bool checked;
    } changes[] = {{FooButton::Toggle, FooButton::CheckBox, false},
                   {FooButton::Toggle, FooButton::FlatToggle, true}};
    for (const auto& c : changes) {
        SCOPED_TRACE(c.to);
        FooButton* button = Make(c.from);
        // The check is set under the old type, so the result shows whether the change of type
        // keeps it: a check box drops a toggle's check, a flat toggle keeps it.
        button->SetCheck(TRUE);
        button->SetButtonType(c.to);
        EXPECT_EQ(button->IsChecked() != FALSE, c.checked);
    }

    FooButton* flat = Make(FooButton::FlatToggle);
    flat->SetCheck(TRUE);
    // Type 12 is refused and leaves both type and check as they were. IsFlat is false for a flat
    // toggle.
    flat->SetButtonType(12);
    EXPECT_EQ(flat->GetButtonType(), FooButton::FlatToggle);
    EXPECT_TRUE(flat->IsChecked());
    EXPECT_FALSE(flat->IsFlat());
}

TEST_F(FooButtonTest, GroupsHoldEachButtonOnceAndForgetDestroyedOnes)
{
    FooButton* first = Make(FooButton::Toggle);
    EXPECT_FALSE(first->SetGroup(QString()));
    EXPECT_TRUE(first->SetGroup("g"));
    // The same name again returns true but adds no second membership, so one LeaveGroup is enough.
    EXPECT_TRUE(first->SetGroup("g"));
    EXPECT_TRUE(first->LeaveGroup());
    EXPECT_FALSE(first->LeaveGroup()); // it was in the group once
    first->SetGroup("g");

    auto* gone = Make(FooButton::Toggle, "g");
    gone->SetCheck(TRUE);
    // The deleted button was checked, so it has to be off the group's list by now: the next
    // SetCheck must uncheck the other members and would otherwise reach freed memory.
    delete gone;
    // A checked member that is gone is neither unchecked nor reached.
    first->SetCheck(TRUE);
    EXPECT_TRUE(first->IsChecked());
    FooButton* later = Make(FooButton::Toggle, "g");
    later->SetCheck(TRUE);
    EXPECT_FALSE(first->IsChecked());
}

TEST_F(FooButtonTest, SplitArrowPressAndFlatHotFace)
{
    FooButton* split = Make(FooButton::Split);
    const QImage rest = Shot(split);
    // x = 55 is in the arrow part and x = 20 in the face. isDown is true for a press on the arrow
    // too, so it can't tell the two apart; IsSplitPressed does.
    QTest::mousePress(split, Qt::LeftButton, Qt::NoModifier, QPoint(55, 12));
    EXPECT_TRUE(split->IsSplitPressed());
    EXPECT_TRUE(split->isDown());
    const QImage arrowPressed = Shot(split);
    // The face left of the arrow part looks as at rest; the arrow part does not.
    EXPECT_EQ(arrowPressed.copy(2, 2, 20, 20), rest.copy(2, 2, 20, 20));
    EXPECT_NE(arrowPressed.copy(47, 2, 12, 20), rest.copy(47, 2, 12, 20));
    QTest::mouseRelease(split, Qt::LeftButton, Qt::NoModifier, QPoint(55, 12));
    EXPECT_FALSE(split->IsSplitPressed());
    QTest::mousePress(split, Qt::LeftButton, Qt::NoModifier, QPoint(20, 12));
    EXPECT_FALSE(split->IsSplitPressed());
    QTest::mouseRelease(split, Qt::LeftButton, Qt::NoModifier, QPoint(20, 12));

    FooButton* flat = Make(FooButton::Flat);
    flat->setText(QString());
    const QImage cold = Shot(flat);
    QEnterEvent enterEvent(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(flat, &enterEvent);
    EXPECT_TRUE(flat->IsHot());
    EXPECT_NE(Shot(flat), cold);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(flat, &leave);
    EXPECT_FALSE(flat->IsHot());
    EXPECT_EQ(Shot(flat), cold);
}

TEST_F(FooButtonTest, FocusCueAndDefaultFrameFollowTypeStyleAndFocus)
{
    // Qt gives keyboard focus only to a widget in the active window, so the hasFocus checks below
    // would fail without this wait.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Style 0 shows nothing and 1 the cue alone. Style 2 adds the frame, but only on a default
    // button of type Standard, DropDown or Split. Flat and NoFace give no sign of focus even with
    // style 2.
    struct {
        UINT type;
        int focusStyle;
        BOOL isDefault;
        bool cue;    // focus changes the look
        bool framed; // the default-button frame
    } cases[] = {
        {FooButton::Standard, 0, TRUE, false, false},
        {FooButton::Standard, 1, TRUE, true, false},
        {FooButton::Standard, 2, TRUE, true, true},
        {FooButton::Standard, 2, FALSE, true, false},
        {FooButton::DropDown, 2, TRUE, true, true},
        {FooButton::Split, 2, TRUE, true, true},
        {FooButton::Toggle, 2, TRUE, true, false},
        {FooButton::Flat, 2, TRUE, false, false},
        {FooButton::NoFace, 2, TRUE, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " style " << c.focusStyle);
        FooButton* button = Make(c.type);
        button->SetFocusStyle(c.focusStyle);
        button->SetDefault(c.isDefault);
        button->clearFocus();
        ASSERT_FALSE(button->hasFocus());
        const QImage unfocused = Shot(button);
        button->setFocus();
        ASSERT_TRUE(button->hasFocus());
        const QImage focused = Shot(button);
        EXPECT_EQ(focused != unfocused, c.cue);
        const QRgb dark = button->palette().color(QPalette::Shadow).rgb();
        const QRgb light = button->palette().color(QPalette::Light).rgb();
        // Halfway down, the columns read miss the corners and the caption. Shadow in the two
        // outermost columns with the light edge just inside the left one marks the frame.
        const int mid = button->height() / 2;
        EXPECT_EQ(focused.pixel(0, mid) == dark &&
                      focused.pixel(button->width() - 1, mid) == dark &&
                      focused.pixel(1, mid) == light,
                  c.framed);
    }
}

TEST_F(FooButtonTest, PressedDefaultFrameDoublesItsRightAndBottomEdges)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    FooButton* button = Make(FooButton::Standard);
    button->SetFocusStyle(2);
    button->SetDefault(TRUE);
    button->setFocus();
    const QRgb dark = button->palette().color(QPalette::Shadow).rgb();
    const QRgb light = button->palette().color(QPalette::Light).rgb();
    const int w = button->width();
    const int h = button->height();
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(20, 12));
    // The picture must be taken between press and release. In a button of 60 by 24 the dark points
    // read below are in columns 0, 58 and 59 and in rows 0 and 22.
    const QImage pressed = Shot(button);
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(20, 12));
    for (const QPoint& p : {QPoint(0, h / 2), QPoint(w - 1, h / 2), QPoint(w - 2, h / 2),
                            QPoint(w / 2, h - 2), QPoint(w / 2, 0)})
        EXPECT_EQ(pressed.pixel(p), dark) << p.x() << "," << p.y();
    EXPECT_NE(pressed.pixel(1, h / 2), light); // no raised inner edge
}

TEST_F(FooButtonTest, GradientFaceRunsFromWhiteDownAndShowsOnFlatButtonsAtRest)
{
    const auto top = [](const QImage& shot) { return QColor(shot.pixel(30, 1)); };
    const auto bottom = [](const QImage& shot) { return QColor(shot.pixel(30, 20)); };
    FooButton* button = Make(FooButton::Standard);
    // A caption would get in the way of the samples, which are taken in the middle, at column 30.
    button->setText(QString());
    button->SetGradient(TRUE);
    const QImage shot = Shot(button);
    EXPECT_EQ(top(shot), QColor(255, 255, 255));
    // Towards 0xD8C8C8: blue stays above red and green.
    EXPECT_LT(bottom(shot).red(), 240);
    // A COLORREF has red in its low byte, so 0xD8C8C8 is red 200, green 200, blue 216.
    EXPECT_EQ(bottom(shot).red(), bottom(shot).green());
    EXPECT_GT(bottom(shot).blue(), bottom(shot).red());

    // A flat button at rest shows no face, unless it has the gradient; hot, it ends grey.
    FooButton* flat = Make(FooButton::Flat);
    flat->setText(QString());
    const QImage bare = Shot(flat);
    flat->SetGradient(TRUE);
    // Columns 1 to 57 and rows 1 to 21 leave out the outer edges, so only the faces are compared.
    EXPECT_EQ(Shot(flat).copy(1, 1, 57, 21), shot.copy(1, 1, 57, 21));
    EXPECT_NE(Shot(flat), bare);
    QEnterEvent enterEvent(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(flat, &enterEvent);
    const QColor hot = bottom(Shot(flat));
    EXPECT_EQ(hot.red(), hot.blue());
    EXPECT_LT(hot.red(), 240);
}

TEST_F(FooButtonTest, BitmapKeyColourAndDisabledLooks)
{
    FooButton* button = Make(FooButton::Toggle);
    button->setText(QString());
    const QImage blank = Shot(button);
    button->SetBitmap(IDB_SELECT_ADD, kButtonBitmapKey);
    const QImage shown = Shot(button);
    EXPECT_NE(shown, blank);
    bool keyShows = false;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            keyShows |= QColor(shown.pixel(x, y)) == QColor(255, 0, 255);
    EXPECT_FALSE(keyShows);
    button->EnableButton(FALSE);
    EXPECT_NE(Shot(button), shown);

    // A disabled check box: its caption drawn twice, its square inactive.
    FooButton* box = Make(FooButton::CheckBox);
    box->setText(QStringLiteral("Edge"));
    const QImage enabled = Shot(box);
    box->setEnabled(false);
    const QImage disabled = Shot(box);
    // The square is in columns 0 to 19 and the caption to the right of it, so each is checked on
    // its own.
    EXPECT_NE(enabled.copy(0, 0, 20, 24), disabled.copy(0, 0, 20, 24));
    EXPECT_NE(enabled.copy(20, 0, 40, 24), disabled.copy(20, 0, 40, 24));
}

} // namespace

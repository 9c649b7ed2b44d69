/*
 * Tests a number box with a drop-down slider in two layers: plain models that check text, limit
 * values and turn thumb places into values, and the widgets themselves, driven by synthetic mouse
 * and key events. The fixture finds the open popup as a child of the button and records each
 * message together with the text the button shows at that moment. A run of the popup is expected
 * to give a changing message per move or arrow key and then a single closed message with the final
 * value.
 */
#include "controls/SliderButton.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include <QApplication>
#include <QTest>

#include "app/qt_app_support.h"
#include "controls/dialog_items.h"
#include "platform/window_messages.h"

TEST(SliderButtonModel, ValidateTextClassifiesTheEditText)
{
    struct Row {
        const char* text;
        SliderTextCheck expected;
    };
    // The sign must be the whole text to count as a lone sign: " +" with a blank before it is no
    // number. Blanks around digits are accepted, between digits they are not. A number too long
    // for an int is reported as out of range, not as unreadable.
    const Row rows[] = {
        {"+", SLIDER_TEXT_LONE_SIGN},
        {"-", SLIDER_TEXT_LONE_SIGN},
        {"12abc", SLIDER_TEXT_NOT_A_NUMBER},
        {"", SLIDER_TEXT_NOT_A_NUMBER},
        {"   ", SLIDER_TEXT_NOT_A_NUMBER},
        {"abc", SLIDER_TEXT_NOT_A_NUMBER},
        {" +", SLIDER_TEXT_NOT_A_NUMBER},
        {"1 2", SLIDER_TEXT_NOT_A_NUMBER},
        {"101", SLIDER_TEXT_OUT_OF_RANGE},
        {"-1", SLIDER_TEXT_OUT_OF_RANGE},
        {"99999999999999999999", SLIDER_TEXT_OUT_OF_RANGE},
        {"12  ", SLIDER_TEXT_OK},
        {"  7", SLIDER_TEXT_OK},
        {"+5", SLIDER_TEXT_OK},
        {"0", SLIDER_TEXT_OK},
        {"100", SLIDER_TEXT_OK},
    };
    SliderButtonModel model; // 0..100
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(model.ValidateText(row.text), row.expected);
    }
}

TEST(SliderButtonModel, TextReadingAndDropDownValue)
{
    SliderButtonModel model;
    EXPECT_EQ(SliderButtonModel::IntegerReading("+"), 0);
    // Reading skips leading blanks and stops at the first character that is no digit; the next
    // line shows that a value below the int range saturates instead of wrapping.
    EXPECT_EQ(SliderButtonModel::IntegerReading(" 42xyz"), 42);
    EXPECT_EQ(SliderButtonModel::IntegerReading("-99999999999"), INT_MIN);
    EXPECT_TRUE(model.TakeText("+")); // a lone sign reads 0, which lies in 0..100
    EXPECT_EQ(model.Value(), 0);
    EXPECT_TRUE(model.TakeText("55"));
    EXPECT_FALSE(model.TakeText("555")); // beeps, the value stays
    EXPECT_EQ(model.Value(), 55);
    // DropDownValue moves a value to the nearest limit, while TakeText and SetPos refuse it and
    // leave the position as it was.
    EXPECT_EQ(model.DropDownValue("150"), 100);
    EXPECT_EQ(model.DropDownValue("-3"), 0);
    EXPECT_FALSE(model.SetPos(101));
    EXPECT_EQ(SliderButtonModel::DropButtonWidth(21), 16);
}

TEST(SliderPopupModel, GeometryDragAndKeys)
{
    SliderPopupModel at40(40, 0, 100);
    EXPECT_EQ(at40.Thumb(), 40);
    // The popup is placed so that the thumb comes under the pointer: 40 for the thumb plus a fixed
    // 13 pixels.
    EXPECT_EQ(at40.LeftEdge(500), 500 - 53);

    SliderPopupModel wide(0, 0, 255);
    // The thumb's track starts 12 pixels into the popup and is 100 long, so x = 62 gives thumb 50,
    // and 50 * 255 / 100 = 127.5 is cut to 127. Places beyond either end stop at 0 or 100.
    wide.DragTo(62);
    EXPECT_EQ(wide.Thumb(), 50);
    EXPECT_EQ(wide.Value(), 127);
    wide.DragTo(-40);
    EXPECT_EQ(std::make_pair(wide.Thumb(), wide.Value()), std::make_pair(0, 0));
    wide.DragTo(400);
    EXPECT_EQ(std::make_pair(wide.Thumb(), wide.Value()), std::make_pair(100, 255));
    wide.StepUp(); // at the limit: unchanged
    EXPECT_EQ(wide.Value(), 255);
    wide.StepDown();
    // A step changes the value by one and the thumb is worked out anew: 254 * 100 / 255 = 99.6,
    // cut to 99.
    EXPECT_EQ(std::make_pair(wide.Thumb(), wide.Value()), std::make_pair(99, 254));

    SliderPopupModel clamped(150, 0, 100);
    EXPECT_EQ(std::make_pair(clamped.Thumb(), clamped.Value()), std::make_pair(100, 100));
    EXPECT_FALSE(clamped.SetValue(101));

    SliderPopupModel negative(-10, -20, 20);
    // The lower limit is taken off first: (-10 + 20) * 100 / 40 = 25.
    EXPECT_EQ(negative.Thumb(), 25);
}

TEST(SliderPopupModel, EmptyRangeGivesAnEmptyThumb)
{
    // With both limits at 5 there is no span to scale by, so the thumb stays at 0 and neither a
    // drag nor a step can move the value.
    SliderPopupModel empty(5, 5, 5);
    EXPECT_EQ(empty.Thumb(), 0);
    empty.DragTo(80);
    EXPECT_EQ(empty.Value(), 5);
    empty.StepUp();
    EXPECT_EQ(std::make_pair(empty.Thumb(), empty.Value()), std::make_pair(0, 5));
}

namespace {

using Message = std::pair<UINT, int>; // message, value

// A slider button of range 0..255 showing 40, with control id 1426, recording its messages.
struct SliderButtonFixture : ::testing::Test {
    SliderButtonFixture()
    {
        button.setGeometry(100, 100, 80, 22);
        SetDlgCtrlID(&button, 1426);
        button.SetRange(0, 255);
        button.SetPos(40);
        // Connected after SetRange and SetPos, so the record holds nothing from the setup. The
        // lambda runs directly inside the emit, which is why text() gives what the box shows at
        // that very moment.
        QObject::connect(&button, &wcSliderButton::sliderMessage,
                         [this](UINT message, int value, int id) {
                             EXPECT_EQ(id, 1426);
                             messages.emplace_back(message, value);
                             shownWhenSent.push_back(button.text());
                         });
        button.show();
    }

    // Null as long as no popup has been opened, so the tests assert on it before they use it.
    wcSliderPopup* Popup() const { return button.findChild<wcSliderPopup*>(); }
    QPoint DropButtonCentre() const { return button.DropButtonRect().center(); }

    QApplication& app = TestQtApp(); // before any widget
    wcSliderButton button;
    std::vector<Message> messages;
    std::vector<QString> shownWhenSent;
};

} // namespace

TEST_F(SliderButtonFixture, DraggingSendsChangingAndOneClosedOnRelease)
{
    QTest::mousePress(&button, Qt::LeftButton, {}, DropButtonCentre());
    wcSliderPopup* popup = Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(button.DropButtonState(), wcSliderButton::DROP_PUSHED);
    EXPECT_EQ(popup->Thumb(), 15); // 40 of 0..255
    // The thumb's tip lies one pixel left of the pointer.
    const int pointerX = button.mapToGlobal(DropButtonCentre()).x();
    EXPECT_EQ(popup->geometry().left(), pointerX - (15 + 13));
    EXPECT_EQ(popup->size(), QSize(124, 20));

    // With the 12 pixel margin, x = 62 is thumb 50 and value 127, and x = 112 is thumb 100 and
    // value 255. The release at the same place adds no further changing message.
    QTest::mouseMove(popup, QPoint(62, 10));
    QTest::mouseMove(popup, QPoint(112, 10));
    QPointer<wcSliderPopup> watch(popup);
    QTest::mouseRelease(popup, Qt::LeftButton, {}, QPoint(112, 10));
    // No event loop runs here, so a deferred delete has to be delivered by hand before the watch
    // pointer can show that the popup is gone.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_EQ(messages, (std::vector<Message>{{WM_SLIDERBUTTON_CHANGING, 127},
                                              {WM_SLIDERBUTTON_CHANGING, 255},
                                              {WM_SLIDERBUTTON_CLOSED, 255}}));
    // The owner hears of each value while the box still shows the one before.
    EXPECT_EQ(shownWhenSent, (std::vector<QString>{"40", "127", "255"}));
    EXPECT_EQ(button.text(), "255");
    EXPECT_EQ(button.DropButtonState(), wcSliderButton::DROP_NORMAL);
    EXPECT_TRUE(watch.isNull());
}

TEST_F(SliderButtonFixture, ClickWithoutDragClosesWithTheSameValue)
{
    QTest::mousePress(&button, Qt::LeftButton, {}, DropButtonCentre());
    ASSERT_NE(Popup(), nullptr);
    // The release lies at x = 5, left of the track, yet the value stays 40: without a move the
    // place of the release is not read as a drag.
    QTest::mouseRelease(Popup(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(messages, (std::vector<Message>{{WM_SLIDERBUTTON_CLOSED, 40}}));
}

TEST_F(SliderButtonFixture, ArrowKeysStepAndStillReportAtTheLimit)
{
    button.SetPos(254);
    button.DropDown(300);
    wcSliderPopup* popup = Popup();
    ASSERT_NE(popup, nullptr);
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Up, Qt::Key_Left})
        QTest::keyClick(popup, key);
    // Escape closes the popup but does not bring back the 254 or 255 from before; the value
    // reached last is the one reported.
    QTest::keyClick(popup, Qt::Key_Escape);
    EXPECT_EQ(messages, (std::vector<Message>{{WM_SLIDERBUTTON_CHANGING, 255},
                                              {WM_SLIDERBUTTON_CHANGING, 255},
                                              {WM_SLIDERBUTTON_CHANGING, 254},
                                              {WM_SLIDERBUTTON_CLOSED, 254}}));
}

TEST_F(SliderButtonFixture, DropDownClampsTheTextFirst)
{
    button.SetRange(0, 100);
    // setText puts in a text that typing could not produce; opening the popup then writes the
    // limited value back into the box.
    button.setText("150");
    button.DropDown(300);
    EXPECT_EQ(button.text(), "100");
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Popup()->Thumb(), 100);
    Popup()->close();
}

TEST_F(SliderButtonFixture, RejectedTypingRestoresTheValueSelected)
{
    button.SetRange(0, 100);
    button.SetPos(40);
    button.setCursorPosition(2);
    // Keys typed ahead of a rejected one are dropped.
    QCoreApplication::postEvent(&button, new QKeyEvent(QEvent::KeyPress, Qt::Key_5, {}, "5"));
    QTest::keyClick(&button, Qt::Key_0); // 400
    QCoreApplication::processEvents();
    EXPECT_EQ(button.text(), "40");
    EXPECT_EQ(button.selectedText(), "40");
    EXPECT_EQ(button.GetPos(), 40);

    // A rejection leaves the whole text selected, so the cursor is set to the end again; otherwise
    // the next key would replace the 40 instead of being added to it.
    button.setCursorPosition(2);
    QTest::keyClick(&button, Qt::Key_A); // 40a: no number
    EXPECT_EQ(button.text(), "40");
    button.setCursorPosition(2);
    QTest::keyClick(&button, Qt::Key_Space); // swallowed
    EXPECT_EQ(button.text(), "40");

    button.setText("7");
    button.setCursorPosition(1);
    QTest::keyClick(&button, Qt::Key_Backspace); // empty text
    EXPECT_EQ(button.text(), "7");

    button.setText("");
    QTest::keyClick(&button, Qt::Key_Minus); // a lone sign stays and reads 0
    EXPECT_EQ(button.text(), "-");
    EXPECT_EQ(button.GetPos(), 0);
}

TEST_F(SliderButtonFixture, EmptyRangeOpensWithAnEmptyThumb)
{
    button.SetRange(40, 40);
    button.DropDown(300);
    wcSliderPopup* popup = Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Thumb(), 0);
    EXPECT_FALSE(popup->grab().isNull());
    // The press alone sends nothing. The move reports 40 although the value cannot change, just as
    // an arrow key does at the limit.
    QTest::mousePress(popup, Qt::LeftButton, {}, QPoint(20, 10));
    QTest::mouseMove(popup, QPoint(80, 10));
    QTest::mouseRelease(popup, Qt::LeftButton, {}, QPoint(80, 10));
    EXPECT_EQ(messages,
              (std::vector<Message>{{WM_SLIDERBUTTON_CHANGING, 40}, {WM_SLIDERBUTTON_CLOSED, 40}}));
}

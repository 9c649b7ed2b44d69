// The filtered edit: allowed characters, one sign at the front, moving on, the validator.

#include <gtest/gtest.h>

#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>

#include <array>

#include "app/qt_app_support.h"
#include "controls/dialog_items.h"
#include "platform/message_box.h"
#include "platform/warning_beep.h"
#include "spare/AutoEdit.h"

namespace {

TEST(AutoEditRules, SignsMoveToTheFront)
{
    struct Case {
        const char* text;
        const char* moved;
    } cases[] = {
        {"12-", "-12"}, {"-12", "-12"}, {"1+2", "+12"}, {"", ""}, {"123", "123"}, {"-", "-"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MoveSignsToFront(c.text), c.moved) << c.text;
    // Both kinds of sign count.
    EXPECT_EQ(CountSigns("+1-2"), 2);
}

TEST(AutoEditRules, WhatAKeyDoes)
{
    AutoEditRules digits;
    digits.allowed = "0123456789-";
    digits.singleSign = true;
    // The last two arguments are the ends of the selection; equal values mean a bare cursor. The
    // point is not an allowed character, yet it moves on instead of being refused.
    EXPECT_EQ(ClassifyAutoEditKey(digits, '.', "1", 1, 1), AutoEditKey::NextField);
    EXPECT_EQ(ClassifyAutoEditKey(digits, '7', "1", 1, 1), AutoEditKey::Enter);
    EXPECT_EQ(ClassifyAutoEditKey(digits, 'a', "1", 1, 1), AutoEditKey::Refuse);
    // Backspace is not in the allowed set either, but it is left to the edit's normal handling.
    EXPECT_EQ(ClassifyAutoEditKey(digits, '\b', "1", 1, 1), AutoEditKey::Default);
    EXPECT_EQ(ClassifyAutoEditKey(digits, '-', "12", 2, 2), AutoEditKey::Enter);
    EXPECT_EQ(ClassifyAutoEditKey(digits, '-', "-12", 3, 3), AutoEditKey::Refuse);
    // The selection covers the old sign but not the whole text, and a new sign is still refused.
    // Only replacing all three characters, as in the next check, lets it in.
    EXPECT_EQ(ClassifyAutoEditKey(digits, '-', "-12", 0, 2), AutoEditKey::Refuse) << "not all";
    EXPECT_EQ(ClassifyAutoEditKey(digits, '-', "-12", 0, 3), AutoEditKey::Enter);
    AutoEditRules any;
    EXPECT_EQ(ClassifyAutoEditKey(any, 'a', "", 0, 0), AutoEditKey::Enter);
    EXPECT_EQ(ClassifyAutoEditKey(any, '-', "-", 1, 1), AutoEditKey::Enter) << "signs free";
}

// Upper-cases the entry and counts its calls.
class UpperCase : public AutoEditValidator {
public:
    std::string Validate(std::string& text) override
    {
        ++calls;
        for (char& c : text)
            c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        // The edit takes the text changed through the reference; this return value must not show
        // up in it.
        return "ignored";
    }
    int calls = 0;
};

// Four address fields, then OK and Cancel.
class AutoEditDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The handler holds this fixture, so TearDown has to remove it before the fixture goes.
        SetBeepHandler([this] { ++beeps; });
        for (size_t i = 0; i < fields.size(); ++i) {
            // The dialog is the parent and deletes the field, so the array holds plain pointers.
            fields[i] = new CAutoEdit(&dialog);
            fields[i]->setGeometry(10 + 50 * static_cast<int>(i), 10, 40, 22);
            fields[i]->SetAllowedChars("0123456789");
            fields[i]->SetFullLength(3);
        }
        ok = new QPushButton("OK", &dialog);
        ok->setGeometry(10, 50, 60, 24);
        SetDlgCtrlID(ok, IDOK);
        cancel = new QPushButton("Cancel", &dialog);
        cancel->setGeometry(80, 50, 60, 24);
        SetDlgCtrlID(cancel, IDCANCEL);
        dialog.resize(260, 90);
        dialog.show();
        dialog.activateWindow();
        // Keyboard focus works only in an active window, and the focus checks below depend on it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        fields[0]->setFocus();
    }
    void TearDown() override { SetBeepHandler(nullptr); }

    // Declared first because members are built in order and the dialog needs a running
    // application.
    QApplication& app = TestQtApp();
    QDialog dialog;
    std::array<CAutoEdit*, 4> fields{};
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    int beeps = 0;
};

TEST_F(AutoEditDialog, RefusedLettersBeepWhileBackspaceDeletes)
{
    QTest::keyClicks(fields[0], "1a2");
    EXPECT_EQ(fields[0]->text(), "12");
    EXPECT_EQ(beeps, 1);
    QTest::keyClick(fields[0], Qt::Key_Backspace);
    EXPECT_EQ(fields[0]->text(), "1");
    // A letter beyond the one-byte set.
    QKeyEvent accented(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, QString::fromUtf8("\xc3\xa9"));
    QApplication::sendEvent(fields[0], &accented);
    EXPECT_EQ(fields[0]->text(), "1");
    EXPECT_EQ(beeps, 2);
}

TEST_F(AutoEditDialog, SeparatorAndFullLengthMoveToTheNextField)
{
    QTest::keyClicks(fields[0], "19");
    QTest::keyClick(fields[0], '.');
    EXPECT_EQ(fields[0]->text(), "19") << "the point is not entered";
    EXPECT_TRUE(fields[1]->hasFocus());
    QTest::keyClicks(fields[1], "168");
    EXPECT_EQ(fields[1]->text(), "168");
    EXPECT_TRUE(fields[2]->hasFocus()) << "the third digit fills it";
    // The point moves on from an empty field too.
    QTest::keyClick(fields[2], '.');
    EXPECT_EQ(fields[2]->text(), "") << "unentered";
    EXPECT_TRUE(fields[3]->hasFocus());
}

TEST_F(AutoEditDialog, OneSignKeptAtTheFront)
{
    CAutoEdit* edit = fields[0];
    edit->SetAllowedChars("0123456789-");
    // With -1 no length counts as full, so typing the third character does not move the focus
    // away.
    edit->SetFullLength(-1);
    edit->SetSingleSign(true);
    edit->SetSignToFront(true);
    QTest::keyClicks(edit, "12-");
    EXPECT_EQ(edit->text(), "-12");
    // The sign typed at the end went to the front, and the cursor stayed behind the last digit.
    EXPECT_EQ(edit->cursorPosition(), 3);
    QTest::keyClick(edit, '-');
    EXPECT_EQ(edit->text(), "-12");
    EXPECT_EQ(beeps, 1);
    edit->selectAll();
    QTest::keyClick(edit, '-');
    EXPECT_EQ(edit->text(), "-") << "replacing everything may";
    EXPECT_EQ(edit->CountSigns(), 1);

    edit->SetDefaultText("0");
    // A null text brings in the default set on the line before.
    edit->SetText(nullptr);
    EXPECT_EQ(edit->text(), "0");
    edit->SetText("42");
    EXPECT_EQ(edit->GetTextLength(), 2);
}

TEST_F(AutoEditDialog, TheValidatorRunsUnlessTheFocusGoesToCancel)
{
    UpperCase upper;
    CAutoEdit* edit = fields[0];
    edit->SetAllowedChars("abc0123456789");
    edit->SetFullLength(-1);
    edit->SetValidator(&upper);
    QTest::keyClicks(edit, "ab1");
    // The ids given in SetUp tell Cancel from other controls; leaving for it must keep the entry
    // as typed.
    cancel->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(upper.calls, 0);
    EXPECT_EQ(edit->text(), "ab1");

    edit->setFocus();
    // Leaving for an ordinary field runs the validator once, and its changed text goes back into
    // the edit.
    QTest::mouseClick(fields[2], Qt::LeftButton);
    ASSERT_TRUE(fields[2]->hasFocus());
    EXPECT_EQ(upper.calls, 1);
    EXPECT_EQ(edit->text(), "AB1");
}

}  // namespace

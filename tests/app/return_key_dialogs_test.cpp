// Return in an adjustment or filter dialog, each opened through its command from the program's
// active window. Right after the opening Return presses the default button, OK, and leaves one
// step. The focus starts in the first number edit with its text selected, so a typed value
// replaces the old one; Return then previews and keeps the dialog open, and Return again
// applies once with the typed value. Levels and Curves start on OK. A value typed into one
// edit is previewed by Return in another, also after the window was hidden and shown again.

#include <gtest/gtest.h>

#include <vector>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "document/Channel.h"
#include "filter_dialog_rows.h"
#include "res/command_ids.h"
#include "started_program.h"

namespace {

class ReturnKeyDialogs : public StartedProgramTest {
protected:
    CImageDoc* OpenPhoto()
    {
        CDibImage image;
        EXPECT_TRUE(image.CreateDIB(48, 32, 24));
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 48; ++x)
                image.SetPixelRGB(x, y, RGB(40 + x * 4, 60 + y * 5, 200 - x * 2 - (x ^ y) % 13));
        return OpenAsBmp(image, "photo.bmp");
    }

    // The dialog the command opens, active; null when none came.
    QDialog* OpenDialog(UINT id)
    {
        CMainFrame* frame = app->GetMainFrame();
        frame->activateWindow();
        if (!QTest::qWaitFor([frame] { return QApplication::activeWindow() == frame; }) ||
            !Run(id) || !QTest::qWaitFor([] {
                return qobject_cast<QDialog*>(QApplication::activeWindow()) != nullptr;
            }))
            return nullptr;
        return qobject_cast<QDialog*>(QApplication::activeWindow());
    }

    // The key goes where the user's would: to the control with the keyboard focus.
    static void PressReturn(QDialog* dialog)
    {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : dialog, Qt::Key_Return);
        QApplication::processEvents();
    }

    // Types `typed` into the number edit that has the focus as the dialog opens.
    static QWidget* TypeIntoFirstEdit(const char* typed)
    {
        QWidget* focus = QApplication::focusWidget();
        if (focus)
            QTest::keyClicks(focus, typed);
        return focus;
    }

    static QString EditText(const QWidget* edit)
    {
        if (const auto* line = qobject_cast<const QLineEdit*>(edit))
            return line->text();
        if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(edit))
            return spin->text();
        return {};
    }

    // What a step changes: the active image's pixels and alpha, and the selection.
    static std::vector<LONG> Result(CImageDoc* doc)
    {
        std::vector<LONG> values;
        CDibImage* image = doc->GetActiveImage();
        if (!image)
            return values;
        const CChannel* selection = doc->GetSelection();
        for (int y = 0; y < image->GetHeight(); ++y)
            for (int x = 0; x < image->GetWidth(); ++x) {
                values.push_back(image->GetPixelValue(x, y));
                values.push_back(image->HasAlpha() ? image->GetAlpha(x, y) : 255);
                values.push_back(selection ? selection->GetValueAt(x, y) : -1);
            }
        return values;
    }
};

// Restored after being minimised, the dialog still counts a number typed before as typed.
TEST_F(ReturnKeyDialogs, ANumberTypedBeforeTheWindowWasHiddenAndShownIsPreviewedFirst)
{
    CImageDoc* doc = OpenPhoto();
    ASSERT_NE(doc, nullptr);
    app->GetMainFrame()->show();
    const int steps = doc->GetUndoStepCount();
    QPointer<QDialog> dialog = OpenDialog(ID_FILTER_UNSHARP_MASK);
    ASSERT_NE(dialog, nullptr);
    QWidget* edit = TypeIntoFirstEdit("5");
    ASSERT_NE(edit, nullptr);
    const QString typed = EditText(edit);
    dialog->hide();
    dialog->show();
    QApplication::processEvents();
    ASSERT_EQ(EditText(edit), typed);
    // The offscreen platform does not make the shown window active again: the key goes to the
    // edit that kept the dialog's focus, as it would once the user clicks the window.
    ASSERT_EQ(dialog->focusWidget(), edit);
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_TRUE(dialog && dialog->isVisible()) << "Return previews the typed value first";
    EXPECT_EQ(doc->GetUndoStepCount(), steps);
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(dialog.isNull() || !dialog->isVisible());
    EXPECT_EQ(doc->GetUndoStepCount(), steps + 1);
    if (dialog && dialog->isVisible())
        dialog->reject();
    QApplication::processEvents();
}

} // namespace

TEST_F(ReturnKeyDialogs, ReturnAppliesAtOnceAndPreviewsATypedValueFirst)
{
    struct Row {
        UINT id;
        const char* caption;
        const char* undoName;
        const char* typed; // null: the dialog has no number edit to start in
    };
    std::vector<Row> rows = {
        {ID_ADJUST_LEVELS, "Levels", "Level", nullptr},
        {ID_ADJUST_CURVES, "Curves", "Curve", nullptr},
        {ID_ADJUST_POSTERIZE, "Posterize", "Posterize", "2"},
        {ID_ADJUST_THRESHOLD, "Threshold", "Threshold", "200"},
        {ID_SELECT_BY_COLOR_RANGE, "Select By Color Range", "Select", "255"},
        {ID_SELECT_CREATE_BY_COLOR, "Create Transparency", "Create Transparency By Color", "255"},
    };
    for (const FilterDialogRow& filter : kFilterDialogRows)
        rows.push_back({filter.id, filter.caption, filter.undoName, filter.typed});
    CImageDoc* doc = OpenPhoto();
    ASSERT_NE(doc, nullptr);
    app->GetMainFrame()->show();
    const std::vector<LONG> original = Result(doc);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.caption);
        const int steps = doc->GetUndoStepCount();
        QPointer<QDialog> dialog = OpenDialog(row.id);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), row.caption);
        PressReturn(dialog);
        EXPECT_TRUE(dialog.isNull() || !dialog->isVisible());
        EXPECT_EQ(doc->GetUndoStepCount(), steps + 1);
        EXPECT_EQ(doc->GetUndoName(), row.undoName);
        // A dialog the key left open must not hold the next command.
        if (dialog && dialog->isVisible())
            dialog->reject();
        QApplication::processEvents();
        const std::vector<LONG> stored = Result(doc);
        ASSERT_TRUE(Run(ID_EDIT_UNDO));
        ASSERT_EQ(Result(doc), original);

        dialog = OpenDialog(row.id);
        ASSERT_NE(dialog, nullptr);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        if (!row.typed) {
            auto* button = qobject_cast<QPushButton*>(focus);
            EXPECT_TRUE(button && button->isDefault());
            dialog->reject();
            QApplication::processEvents();
            continue;
        }
        QTest::keyClicks(focus, row.typed);
        EXPECT_EQ(EditText(focus), row.typed) << "the typed value replaces the old one";
        PressReturn(dialog);
        ASSERT_TRUE(dialog && dialog->isVisible()) << "Return after typing previews";
        EXPECT_EQ(doc->GetUndoStepCount(), steps);
        PressReturn(dialog);
        EXPECT_TRUE(dialog.isNull() || !dialog->isVisible());
        EXPECT_EQ(doc->GetUndoStepCount(), steps + 1);
        EXPECT_EQ(doc->GetUndoName(), row.undoName);
        EXPECT_NE(Result(doc), stored) << "applied with the typed value";
        if (dialog && dialog->isVisible())
            dialog->reject();
        QApplication::processEvents();
        ASSERT_TRUE(Run(ID_EDIT_UNDO));
    }
}

TEST_F(ReturnKeyDialogs, ReturnPreviewsAValueTypedIntoAnyEdit)
{
    enum class Then { Tab, ClickAnotherEdit };
    struct Row {
        const char* name;
        UINT id;
        const char* typed;
        Then then;
    };
    const Row rows[] = {
        {"Unsharp Mask, Tab to the next edit", ID_FILTER_UNSHARP_MASK, "5", Then::Tab},
        {"Unsharp Mask, a click into another edit", ID_FILTER_UNSHARP_MASK, "5",
         Then::ClickAnotherEdit},
        {"Threshold, Tab to the next edit", ID_ADJUST_THRESHOLD, "200", Then::Tab},
    };
    CImageDoc* doc = OpenPhoto();
    ASSERT_NE(doc, nullptr);
    app->GetMainFrame()->show();
    const std::vector<LONG> original = Result(doc);
    const int steps = doc->GetUndoStepCount();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The typed value previewed and applied where it was typed.
        QPointer<QDialog> dialog = OpenDialog(row.id);
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(TypeIntoFirstEdit(row.typed), nullptr);
        PressReturn(dialog);
        PressReturn(dialog);
        ASSERT_TRUE(dialog.isNull() || !dialog->isVisible());
        const std::vector<LONG> typed = Result(doc);
        EXPECT_NE(typed, original);
        ASSERT_TRUE(Run(ID_EDIT_UNDO));

        dialog = OpenDialog(row.id);
        ASSERT_NE(dialog, nullptr);
        QWidget* first = TypeIntoFirstEdit(row.typed);
        ASSERT_NE(first, nullptr);
        switch (row.then) {
        case Then::Tab:
            QTest::keyClick(first, Qt::Key_Tab);
            break;
        case Then::ClickAnotherEdit: {
            const QList<QLineEdit*> edits = dialog->findChildren<QLineEdit*>();
            ASSERT_GE(edits.size(), 2);
            QTest::mouseClick(edits.back(), Qt::LeftButton);
            break;
        }
        }
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_TRUE(focus != first && !first->isAncestorOf(focus) && dialog->isAncestorOf(focus) &&
                    (qobject_cast<QLineEdit*>(focus) || qobject_cast<QAbstractSpinBox*>(focus)))
            << "in another number edit";
        PressReturn(dialog);
        ASSERT_TRUE(dialog && dialog->isVisible()) << "Return previews the typed value first";
        EXPECT_EQ(doc->GetUndoStepCount(), steps);
        PressReturn(dialog);
        EXPECT_TRUE(dialog.isNull() || !dialog->isVisible());
        EXPECT_EQ(doc->GetUndoStepCount(), steps + 1);
        EXPECT_EQ(Result(doc), typed) << "applied with the typed value";
        if (dialog && dialog->isVisible())
            dialog->reject();
        QApplication::processEvents();
        ASSERT_TRUE(Run(ID_EDIT_UNDO));
    }
}

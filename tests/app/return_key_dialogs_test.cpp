// Return right after an adjustment or filter dialog opens presses its default button, OK:
// each dialog, opened through its command from the program's active window, closes on the
// key and leaves its one step.

#include <gtest/gtest.h>

#include <vector>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>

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
};

} // namespace

TEST_F(ReturnKeyDialogs, ReturnRightAfterOpeningIsOk)
{
    struct Row {
        UINT id;
        const char* caption;
        const char* undoName;
    };
    std::vector<Row> rows = {
        {ID_ADJUST_LEVELS, "Levels", "Level"},
        {ID_ADJUST_CURVES, "Curves", "Curve"},
        {ID_ADJUST_POSTERIZE, "Posterize", "Posterize"},
        {ID_ADJUST_THRESHOLD, "Threshold", "Threshold"},
        {ID_SELECT_BY_COLOR_RANGE, "Select By Color Range", "Select"},
        {ID_SELECT_CREATE_BY_COLOR, "Create Transparency", "Create Transparency By Color"},
    };
    for (const FilterDialogRow& filter : kFilterDialogRows)
        rows.push_back({filter.id, filter.caption, filter.undoName});
    CImageDoc* doc = OpenPhoto();
    ASSERT_NE(doc, nullptr);
    CMainFrame* frame = app->GetMainFrame();
    frame->show();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.caption);
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([frame] { return QApplication::activeWindow() == frame; }));
        const int steps = doc->GetUndoStepCount();
        ASSERT_TRUE(Run(row.id));
        ASSERT_TRUE(QTest::qWaitFor(
            [] { return qobject_cast<QDialog*>(QApplication::activeWindow()) != nullptr; }));
        QPointer<QDialog> dialog = qobject_cast<QDialog*>(QApplication::activeWindow());
        EXPECT_EQ(dialog->windowTitle(), row.caption);
        // The key goes where the user's would: to the control with the keyboard focus.
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : dialog.data(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_TRUE(dialog.isNull() || !dialog->isVisible());
        EXPECT_EQ(doc->GetUndoStepCount(), steps + 1);
        EXPECT_EQ(doc->GetUndoName(), row.undoName);
        // A dialog the key left open must not hold the next row's command.
        if (dialog && dialog->isVisible())
            dialog->reject();
        QApplication::processEvents();
    }
}

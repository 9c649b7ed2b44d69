// Return right after an adjustment or filter dialog opens presses its default button, OK:
// each dialog, opened through its command from the program's active window, closes on the
// key and leaves its one step.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>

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
    const Row rows[] = {
        {ID_ADJUST_LEVELS, "Levels", "Level"},
        {ID_ADJUST_CURVES, "Curves", "Curve"},
        {ID_ADJUST_POSTERIZE, "Posterize", "Posterize"},
        {ID_ADJUST_THRESHOLD, "Threshold", "Threshold"},
        {ID_SELECT_BY_COLOR_RANGE, "Select By Color Range", "Select"},
        {ID_SELECT_CREATE_BY_COLOR, "Create Transparency", "Create Transparency By Color"},
        {ID_FILTER_MEDIAN, "Median Cut Filter", "Median"},
        {ID_FILTER_EMBOSS_3D, "Emboss", "Emboss"},
        {ID_FILTER_TWIRL, "Twirl", "Twirl"},
        {ID_FILTER_SMOOTH, "Smooth", "Smooth"},
        {ID_FILTER_OIL_PAINT, "Oil Paint", "Oil Paint"},
        {ID_FILTER_WAVE, "Wave", "Wave"},
        {ID_FILTER_SPREAD, "Spread", "Spread"},
        {ID_FILTER_ROUND_CORNERS, "Round Corners", "Round Corner"},
        {ID_FILTER_SELECTIVE_SHARPENING, "Sharpen", "Selective Sharpening"},
        {ID_FILTER_GAUSSIAN_BLUR, "Gaussian Blur", "Gaussian Blur"},
        {ID_FILTER_SHARPEN, "Sharpen", "Sharpen"},
        {ID_FILTER_UNSHARP_MASK, "Unsharp Mask", "Unsharp Mask"},
        {ID_FILTER_SOLARIZE, "Solarize", "Solarize"},
        {ID_FILTER_PINCH, "Pinch", "Pinch"},
        {ID_FILTER_DETECT_EDGES, "Detect Edges", "Sharpen Edges"},
        {ID_FILTER_CHARCOAL, "Charcoal Paint", "Charcoal Paint"},
        {ID_FILTER_SELECTIVE_BLUR, "Selective Blur", "Selective Blur"},
        {ID_FILTER_ADD_NOISE, "Add Noise", "Add Noise"},
        {ID_FILTER_MOTION_BLUR, "Motion Blur", "Motion Blur"},
        {ID_FILTER_EMBOSS, "Emboss", "Emboss"},
        {ID_FILTER_BUMP_MAP, "Bump Map", "Bump Map"},
        {ID_FILTER_SMART_SHARPEN, "Smart Sharpen and Contrast", "Smart Contrast and Sharpen"},
        {ID_ADJUST_SHADOWS_HIGHLIGHTS, "Shadows/Highlights", "Shadows and Highlights"},
    };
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

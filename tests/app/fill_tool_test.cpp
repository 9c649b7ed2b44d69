// The fill tool in the running program: its page's tolerance and the pattern picked on it
// reach the next click on the image.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>

#include "base/settings/profile.h"
#include "controls/ButtonCombo.h"
#include "controls/SliderButton.h"
#include "controls/dialog_items.h"
#include "res/command_ids.h"
#include "running_app.h"
#include "tooloptions/FillPage.h"
#include "tooloptions/ToolDlg.h"
#include "tools/patterns.h"
#include "tools/tool_registry.h"
#include "view/ImageObjectView.h"
#include "view/ViewToolId.h"

namespace {

// Runs the program, opens a bitmap, picks the fill tool, sets pattern and tolerance on its page,
// then sends a mouse click to the canvas. The settings travel only through the page's controls, so
// the filled pixels show whether they reached the tool. The result is checked in the image, in the
// undo name and in what the canvas draws. Teardown resets the view tool after the base class has
// finished.
class FillToolTest : public RunningAppTest {
protected:
    void TearDown() override
    {
        RunningAppTest::TearDown();
        SetViewToolId(VIEW_TOOL_NONE);
    }
};

TEST_F(FillToolTest, PageSettingsReachTheNextFill)
{
    StartProgram();
    CMainFrame* frame = app->GetMainFrame();
    CImageDoc* doc = Open(Bmp("canvas.bmp", 60, 40));
    ASSERT_NE(doc, nullptr);
    auto* view = dynamic_cast<CImageObjectView*>(frame->MDIGetActive()->GetActiveView());
    ASSERT_NE(view, nullptr);
    CDibImage* image = doc->GetActiveImage();
    // The right half is 20 levels redder than the left.
    image->FillRect(30, 0, 30, 40, RGB(60, 80, 120));

    frame->UpdateCommandStates();
    // The command id can belong to several actions, so the text picks the one to trigger.
    for (QAction* action : frame->Actions().ActionsFor(ID_TOOL_FILL))
        if (action->text().startsWith("Fill Tool"))
            action->trigger();
    ASSERT_NE(current_tool, nullptr);
    EXPECT_EQ(current_tool->type, TOOL_TYPE_BUCKET_FILL);
    ASSERT_EQ(g_pToolDlg->GetActivePageEntry()->pageId, 30268u);
    auto* page = dynamic_cast<FillDlg*>(g_pToolDlg->PageWindow(30268));
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->PatternPicker(), nullptr);

    // Pattern fill with the "Warning" pattern and a tolerance that spans both halves.
    auto* type = qobject_cast<QComboBox*>(GetDlgItem(page, IDC_FILL_TYPE));
    type->setCurrentIndex(2);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test emits it.
    emit type->activated(2);
    SendMessage(page->PatternPicker(), WM_PICKER_PICK, 58, 58);
    // 30 exceeds the 20 levels between the halves, so a fill started at x = 5 crosses the border
    // at x = 30.
    qobject_cast<wcSliderButton*>(GetDlgItem(page, IDC_FILL_TOLERANCE))->SetPos(30);

    QWidget* canvas = view->Canvas();
    int cx = 0, cy = 0;
    view->Mapping().ImageToClient(5, 5, &cx, &cy);
    for (QEvent::Type kind : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // On release, buttons() no longer holds the left button, though button() still names it.
        QMouseEvent event(
            kind, QPointF(cx, cy), canvas->mapToGlobal(QPointF(cx, cy)), Qt::LeftButton,
            kind == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &event);
    }
    const CDibImage* pattern = current_pattern_image();
    ASSERT_NE(pattern, nullptr);
    for (const QPoint p : {QPoint(5, 5), QPoint(45, 33)}) {
        COLORREF got = 0, want = 0;
        image->GetPixelRGB(p.x(), p.y(), &got);
        // The pattern repeats every 20 pixels from the image's origin, not from the click: (45,
        // 33) takes pattern pixel (5, 13).
        pattern->GetPixelRGB(p.x() % 20, p.y() % 20, &want);
        EXPECT_EQ(got, want) << p.x() << ", " << p.y();
    }
    EXPECT_EQ(doc->GetUndoName(), "Fill");
    QApplication::processEvents();
    COLORREF shown = 0;
    image->GetPixelRGB(45, 33, &shown);
    int sx = 0, sy = 0;
    view->Mapping().ImageToClient(45, 33, &sx, &sy);
    EXPECT_EQ(canvas->grab().toImage().pixelColor(sx, sy),
              QColor(GetRValue(shown), GetGValue(shown), GetBValue(shown)));
}

} // namespace

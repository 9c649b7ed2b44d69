// The rulers of an image window: shown as the settings say, switched by the Rulers command,
// following the view's scrolling and the pointer.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QTest>

#include "app/shell/DockChildWnd.h"
#include "base/settings/profile.h"
#include "document/CommandLock.h"
#include "document/GuideRecord.h"
#include "tools/tool_view.h"
#include "res/command_ids.h"
#include "started_program.h"
#include "view/ImageObjectView.h"
#include "view/RulerSplitter.h"
#include "view/RulerView.h"

namespace {

// Adds one helper to the started program: a window whose image is far wider than its view, so the
// horizontal scroll positions the tests ask for exist.
class Rulers : public StartedProgramTest {
protected:
    // Null means that the file did not open, so callers assert before they use the window. A test
    // that opens two windows gives the second image its own name.
    CDockChildWnd* OpenWideImage(const std::string& name = "wide.bmp")
    {
        CDibImage image;
        EXPECT_TRUE(image.CreateDIB(3000, 200, 24));
        if (!OpenAsBmp(image, name))
            return nullptr;
        CDockChildWnd* window = app->GetMainFrame()->MDIGetActive();
        // The window leaves a maximised state before the resize, so that 600 x 400 becomes its
        // real size. The events are then processed so that the layout is settled before a caller
        // measures or scrolls.
        window->showNormal();
        window->resize(600, 400);
        QApplication::processEvents();
        return window;
    }
};

} // namespace

TEST_F(Rulers, TheRulersCommandShowsAndHidesThemAndTheyFollowTheView)
{
    CDockChildWnd* window = OpenWideImage();
    ASSERT_NE(window, nullptr);
    CRulerSplitterWnd* splitter = window->RulerSplitter();
    CRulerView* top = splitter->TopRuler();
    // "Default"/"ruler" starts at 1: a new window shows them.
    EXPECT_TRUE(window->RulersShown());
    EXPECT_TRUE(top->isVisible());
    EXPECT_EQ(top->height(), CRulerSplitterWnd::kRulerThickness);
    EXPECT_EQ(TheCommandRouter().Update(ID_VIEW_RULERS).checked, 1);

    auto* view = dynamic_cast<CImageObjectView*>(window->GetActiveView());
    ASSERT_NE(view, nullptr);
    view->ScrollToDevicePosition(POINT{250, 0});
    EXPECT_EQ(top->ScrollPosition(), 250);
    // The handler is called directly, without a real mouse event. Each ruler takes one coordinate
    // of the pointer: x = 40 goes to the top ruler, y = 30 to the left one.
    view->OnMouseMove(0, POINT{40, 30});
    EXPECT_EQ(top->PointerLine(), 40);
    EXPECT_EQ(splitter->LeftRuler()->PointerLine(), 30);

    ASSERT_TRUE(Run(ID_VIEW_RULERS));
    EXPECT_FALSE(window->RulersShown());
    EXPECT_FALSE(top->isVisible());
    EXPECT_EQ(TheCommandRouter().Update(ID_VIEW_RULERS).checked, 0);
    // Hidden rulers are not told; shown again they catch up at once.
    view->ScrollToDevicePosition(POINT{500, 0});
    // Still the 250 from before the rulers were hidden, although the view has moved to 500. The
    // value changes below through the command alone, with no further scrolling.
    EXPECT_EQ(top->ScrollPosition(), 250);
    ASSERT_TRUE(Run(ID_VIEW_RULERS));
    EXPECT_TRUE(top->isVisible());
    EXPECT_EQ(top->ScrollPosition(), 500);
}

namespace {

// The labels a ruler draws: where each stands and what it says.
std::vector<std::pair<int, std::string>> Labels(const CRulerView* ruler)
{
    // Positions and texts are copied, so a list taken before a refresh stays as it was and can be
    // compared with one taken after it.
    std::vector<std::pair<int, std::string>> labels;
    for (const RulerLabel& label : ruler->Marks().labels)
        labels.emplace_back(label.position, label.text);
    return labels;
}

TEST_F(Rulers, TheRulersFollowTheImageAtOnceWhenItsCanvasChanges)
{
    CDibImage image;
    ASSERT_TRUE(image.CreateDIB(300, 120, 24));
    ASSERT_NE(OpenAsBmp(image, "small.bmp"), nullptr);
    CDockChildWnd* window = app->GetMainFrame()->MDIGetActive();
    window->showNormal();
    window->resize(700, 500);
    QApplication::processEvents();
    auto* view = dynamic_cast<CImageObjectView*>(window->GetActiveView());
    ASSERT_NE(view, nullptr);
    CRulerSplitterWnd* splitter = window->RulerSplitter();
    // The picture is 300 x 120, so the first turn makes it 120 x 300 and both rulers need new
    // labels. The mirror keeps that size, and the turn back restores 300 x 120. Each step starts
    // from the canvas the previous one left.
    for (UINT command : {ID_IMAGE_ROTATE_90_CW, ID_IMAGE_MIRROR, ID_IMAGE_ROTATE_90_CCW}) {
        SCOPED_TRACE(command);
        ASSERT_TRUE(Run(command));
        QApplication::processEvents();
        // The labels are taken before the explicit refresh below. If the command had left a ruler
        // stale, RefreshRulers would change its labels and the two lists would differ.
        const auto top = Labels(splitter->TopRuler());
        const auto left = Labels(splitter->LeftRuler());
        view->RefreshRulers();
        EXPECT_EQ(top, Labels(splitter->TopRuler())) << "the top ruler kept the old canvas";
        EXPECT_EQ(left, Labels(splitter->LeftRuler())) << "the left ruler kept the old canvas";
    }
}

} // namespace

namespace {

// Nearly black across the whole thickness: a labelled mark's line.
bool MarkAt(const QImage& shot, int x)
{
    // One pixel lighter than grey 64 rules the column out, so a short tick that leaves part of the
    // thickness light does not count. The caller must keep x inside the picture.
    for (int y = 0; y < shot.height(); ++y)
        if (qGray(shot.pixel(x, y)) > 64)
            return false;
    return true;
}

TEST_F(Rulers, NewWindowsFollowTheSettingAndTheLabelsAreDrawn)
{
    // The setting is written before the window is opened, since the test is about what a new
    // window starts with. The second half writes 1 and opens another window.
    WriteProfileInt("Default", "ruler", 0);
    CDockChildWnd* hidden = OpenWideImage();
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->RulersShown());
    EXPECT_FALSE(hidden->RulerSplitter()->TopRuler()->isVisible());

    WriteProfileInt("Default", "ruler", 1);
    CDockChildWnd* window = OpenWideImage("shown.bmp");
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->RulersShown());
    auto* view = dynamic_cast<CImageObjectView*>(window->GetActiveView());
    ASSERT_NE(view, nullptr);
    // With the view at 0, the marks for 100 and 200 are expected at those same columns of the
    // ruler. Column 150 has no full-height line and serves as the counter-check.
    view->ScrollToDevicePosition(POINT{0, 0});
    QApplication::processEvents();
    CRulerView* top = window->RulerSplitter()->TopRuler();
    const QImage shot = top->grab().toImage();
    // Guards the pixel reads below, which go as far as column 200.
    ASSERT_GE(shot.width(), 210);
    EXPECT_TRUE(MarkAt(shot, 100));
    EXPECT_TRUE(MarkAt(shot, 200));
    EXPECT_FALSE(MarkAt(shot, 150));
    // The label "100" ends at its line: dark pixels just left of it, in the upper half.
    int dark = 0;
    // Looks at 20 columns by 10 rows, 200 pixels in all. It stops at column 99 so that the mark's
    // own line at 100 is not counted as text.
    for (int x = 80; x < 100; ++x)
        for (int y = 0; y < 10; ++y)
            dark += qGray(shot.pixel(x, y)) < 128;
    EXPECT_GT(dark, 5);

    ASSERT_TRUE(Run(ID_VIEW_RULERS));
    QApplication::processEvents();
    EXPECT_FALSE(top->isVisible());
}

TEST_F(Rulers, ADragFromTheTopRulerDropsAGuideUnlessCommandsAreLocked)
{
    CDibImage image;
    ASSERT_TRUE(image.CreateDIB(300, 200, 24));
    // A plain white picture lets the drawn guide stand out and gives an exact colour to expect
    // beside it.
    image.FillRGB(255, 255, 255);
    CImageDoc* doc = OpenAsBmp(image, "white.bmp");
    ASSERT_NE(doc, nullptr);
    CDockChildWnd* window = app->GetMainFrame()->MDIGetActive();
    window->showNormal();
    window->resize(600, 400);
    QApplication::processEvents();
    auto* view = dynamic_cast<CImageObjectView*>(window->GetActiveView());
    ASSERT_NE(view, nullptr);
    CRulerView* ruler = window->RulerSplitter()->TopRuler();
    QWidget* canvas = view->Canvas();
    int x = 0, y = 0;
    // The image point (150, 120) becomes a canvas position, then goes through global coordinates
    // into the ruler's own, because the drag's events are all sent to the ruler, even those that
    // lie over the canvas.
    view->GetToolView()->ImageToClient(150, 120, &x, &y, nullptr);
    const QPoint target = ruler->mapFromGlobal(canvas->mapToGlobal(QPoint(x, y)));
    const auto drag = [&] {
        // The press lands in the ruler at y = 8, and the pointer then moves down in two steps
        // before the release over image row 120. The column stays the same throughout.
        QTest::mousePress(ruler, Qt::LeftButton, Qt::NoModifier, QPoint(target.x(), 8));
        QTest::mouseMove(ruler, QPoint(target.x(), 30));
        QTest::mouseMove(ruler, target);
        QTest::mouseRelease(ruler, Qt::LeftButton, Qt::NoModifier, target);
        QApplication::processEvents();
    };

    // While an effect dialog holds the commands, a ruler gives no guide.
    SetCommandLock(TRUE);
    drag();
    // Unlocked before the second drag, which repeats the same gestures. The lock is the one
    // difference between the two runs.
    SetCommandLock(FALSE);
    // The document may have no list at all or an empty one; both mean that no guide was made. The
    // undo list must be empty too, so a refused drag leaves no step behind.
    EXPECT_TRUE(doc->GetGuideList() == nullptr || doc->GetGuideList()->empty());
    EXPECT_TRUE(doc->GetUndoArray().empty());

    drag();
    const std::vector<GuideRecord*>* guides = doc->GetGuideList();
    ASSERT_NE(guides, nullptr);
    ASSERT_EQ(guides->size(), 1u);
    EXPECT_EQ((*guides)[0]->orientation, 0);
    // The position is an image row, not a widget coordinate: the drag ended at the client point
    // computed from row 120.
    EXPECT_EQ((*guides)[0]->position, 120);
    EXPECT_EQ(doc->GetUndoArray().size(), 1u);
    const QImage shot = canvas->grab().toImage();
    // The same column is read on the guide's row and ten rows higher. The upper pixel must still
    // be pure white, so the difference comes from the guide and not from a changed background.
    EXPECT_NE(shot.pixel(x, y), shot.pixel(x, y - 10)) << "the guide is drawn on row 120";
    EXPECT_EQ(shot.pixel(x, y - 10), qRgb(255, 255, 255));
}

} // namespace

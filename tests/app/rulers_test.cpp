// The rulers of an image window: shown as the settings say, switched by the Rulers command,
// following the view's scrolling and the pointer.

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>

#include "app/shell/DockChildWnd.h"
#include "res/command_ids.h"
#include "started_program.h"
#include "view/ImageObjectView.h"
#include "view/RulerSplitter.h"
#include "view/RulerView.h"

namespace {

class Rulers : public StartedProgramTest {
protected:
    CDockChildWnd* OpenWideImage()
    {
        CDibImage image;
        EXPECT_TRUE(image.CreateDIB(3000, 200, 24));
        if (!OpenAsBmp(image, "wide.bmp"))
            return nullptr;
        CDockChildWnd* window = app->GetMainFrame()->MDIGetActive();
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
    view->OnMouseMove(0, POINT{40, 30});
    EXPECT_EQ(top->PointerLine(), 40);
    EXPECT_EQ(splitter->LeftRuler()->PointerLine(), 30);

    ASSERT_TRUE(Run(ID_VIEW_RULERS));
    EXPECT_FALSE(window->RulersShown());
    EXPECT_FALSE(top->isVisible());
    EXPECT_EQ(TheCommandRouter().Update(ID_VIEW_RULERS).checked, 0);
    // Hidden rulers are not told; shown again they catch up at once.
    view->ScrollToDevicePosition(POINT{500, 0});
    EXPECT_EQ(top->ScrollPosition(), 250);
    ASSERT_TRUE(Run(ID_VIEW_RULERS));
    EXPECT_TRUE(top->isVisible());
    EXPECT_EQ(top->ScrollPosition(), 500);
}

namespace {

// The labels a ruler draws: where each stands and what it says.
std::vector<std::pair<int, std::string>> Labels(const CRulerView* ruler)
{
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
    for (UINT command : {ID_IMAGE_ROTATE_90_CW, ID_IMAGE_MIRROR, ID_IMAGE_ROTATE_90_CCW}) {
        SCOPED_TRACE(command);
        ASSERT_TRUE(Run(command));
        QApplication::processEvents();
        const auto top = Labels(splitter->TopRuler());
        const auto left = Labels(splitter->LeftRuler());
        view->RefreshRulers();
        EXPECT_EQ(top, Labels(splitter->TopRuler())) << "the top ruler kept the old canvas";
        EXPECT_EQ(left, Labels(splitter->LeftRuler())) << "the left ruler kept the old canvas";
    }
}

} // namespace

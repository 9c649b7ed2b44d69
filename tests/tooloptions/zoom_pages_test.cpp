/*
 * Presses the buttons and "More >" presets of the zoom pages 30289 and 30290 and reads the outcome
 * from a real view's zoom factor. The commands travel through the command router, whose chain
 * source the fixture points at that view; clearing the source stands for having no image window. A
 * command that reaches the view also hands it the keyboard focus.
 */
#include "tooloptions/ZoomPages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "controls/dialog_items.h"
#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "image/DibImage.h"
#include "res/command_ids.h"
#include "tool_bar_fixture.h"
#include "view/ImageObjectView.h"

namespace {

// The bar with one image window's view as the active view of the command chain.
class ZoomPagesTest : public ToolBarFixture {
protected:
    void SetUp() override
    {
        ToolBarFixture::SetUp();
        doc.SetCanvasSize(40, 30);
        auto* image = new CDibImage;
        image->CreateDIB(40, 30, 24);
        doc.GetLayerList().AddTop(CreateLayerFromImage(nullptr, image, "layer", 100, 0, nullptr, &doc));
        view = new CImageObjectView(&doc);
        window->setCentralWidget(view);
        window->resize(600, 400);
        window->show();
        view->OnInitialUpdate();
        TheCommandRouter().SetChainSource([this] {
            CommandChain chain;
            chain.view = view;
            return chain;
        });
    }
    void TearDown() override
    {
        // The lambda set above captures this fixture, so the router must drop it before the
        // fixture is destroyed.
        TheCommandRouter().SetChainSource(nullptr);
        ToolBarFixture::TearDown();
    }
    void Press(UINT pageId, UINT buttonId)
    {
        static_cast<QPushButton*>(GetDlgItem(PageOf(pageId), static_cast<int>(buttonId)))->click();
    }
    // Chooses item `index` of the popup that "More >" opens.
    void ChooseFromMore(UINT pageId, int index)
    {
        // Queued before the press, because the popup runs an event loop of its own and the click
        // does not return until it closes. The timer fires inside that loop and picks the item.
        QTimer::singleShot(0, [index] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            // actions() counts separators too, so `index` must include them: "&50%" is 6 on page
            // 30290.
            menu->setActiveAction(menu->actions().at(index));
            QTest::keyClick(menu, Qt::Key_Return);
        });
        Press(pageId, 1581);
    }

    CImageDoc doc;
    CImageObjectView* view = nullptr;
};

}  // namespace

TEST_F(ZoomPagesTest, ButtonsAndPresetsZoomTheActiveViewAndLeaveItTheFocus)
{
    struct Step {
        UINT pageId;
        UINT button;     // 0: the preset at `preset` of "More >"
        int preset;
        float zoom;
    };
    const Step steps[] = {
        {30289, 0, 1, 3.0f},   // "&300%"
        {30289, ID_VIEW_ZOOM_1_1, 0, 1.0f},
        {30290, 0, 6, 0.5f},   // "&50%", after the separator
        {30290, ID_VIEW_ZOOM_1_1, 0, 1.0f},
        {30290, 0, 4, 16.0f},  // "1&600%"
    };
    for (const Step& step : steps) {
        g_pToolDlg->SetActivePage(step.pageId);
        // Moves the focus onto the page first, so that finding it on the view afterwards shows
        // that the command moved it.
        GetDlgItem(PageOf(step.pageId), ID_VIEW_ZOOM_1_1)->setFocus();
        if (step.button)
            Press(step.pageId, step.button);
        else
            ChooseFromMore(step.pageId, step.preset);
        EXPECT_FLOAT_EQ(view->GetZoomFactor(), step.zoom) << step.pageId << " " << step.button;
        EXPECT_EQ(window->focusWidget(), view);
    }

    Press(30289, ID_VIEW_FIT_TO_WINDOW);
    EXPECT_NE(view->GetZoomFactor(), 1.0f);
    EXPECT_TRUE(prompter->prompts.empty());
}

TEST_F(ZoomPagesTest, WithoutAnImageWindowTheButtonsDoNothing)
{
    // The view stays in the window; only the route to it is gone, so its zoom must remain 1.0.
    TheCommandRouter().SetChainSource(nullptr);
    g_pToolDlg->SetActivePage(30289);
    Press(30289, ID_VIEW_FIT_TO_WINDOW);
    // The menu still opens without a view, and choosing from it changes nothing and raises no
    // prompt.
    ChooseFromMore(30289, 0);
    EXPECT_FLOAT_EQ(view->GetZoomFactor(), 1.0f);
    EXPECT_TRUE(prompter->prompts.empty());
    EXPECT_FALSE(GetDlgItem(PageOf(30289), ID_ZOOM_LARGE_SIZE)->isEnabled());
}

TEST_F(ZoomPagesTest, TheCaptionsAndTheLargeSizeButtonFollowThePage)
{
    // Both pages use the same button id, but each has its own caption.
    EXPECT_EQ(static_cast<QPushButton*>(GetDlgItem(PageOf(30289), ID_VIEW_ZOOM_1_1))->text(), "Actual Pixel");
    EXPECT_EQ(static_cast<QPushButton*>(GetDlgItem(PageOf(30290), ID_VIEW_ZOOM_1_1))->text(), "Normal");
    // "Large Size" is there for the view's zoom-in-four command, which the view has not yet.
    g_pToolDlg->SetActivePage(30290);
    // Compared with the view's own answer instead of a fixed value, so the test still holds once
    // the view handles the command.
    EXPECT_EQ(GetDlgItem(PageOf(30290), ID_ZOOM_LARGE_SIZE)->isEnabled(),
              view->HasCommandHandler(ID_ZOOM_LARGE_SIZE));
}

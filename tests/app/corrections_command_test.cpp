// The one-click corrections and the align commands in the running program: enabled on their
// menus once an image is open, changing the active layer and what its window shows.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <QAction>
#include <QColor>
#include <QImage>

#include "app/shell/DockChildWnd.h"
#include "app/shell/MainFrame.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "image/DibImage.h"
#include "platform/command_router.h"
#include "res/command_ids.h"
#include "started_program.h"
#include "view/ImageObjectView.h"

namespace {

// Runs one-click corrections and checks align command states in the started program, using a tiny
// two-grey image whose results can be worked out by hand. Each test opens that image through the
// fixture, triggers a command by its menu action or asks the router for its state, then reads the
// result back. Corrections are read twice, from the active layer's pixels and from a grab of the
// canvas, so a changed layer that was not redrawn also fails.
class CorrectionCommands : public StartedProgramTest {
protected:
    // Opens an 8 x 4 image, left half grey 10, right half grey 200.
    CImageDoc* OpenTwoGreys()
    {
        CDibImage image;
        EXPECT_TRUE(image.CreateDIB(8, 4, 24));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x)
                image.SetPixelRGB(x, y, x < 4 ? RGB(10, 10, 10) : RGB(200, 200, 200));
        return OpenAsBmp(image, "greys.bmp");
    }
    static COLORREF LayerPixel(CImageDoc* doc, int x)
    {
        COLORREF value = 0;
        doc->GetActiveLayer()->GetImage()->GetPixelRGB(x, 1, &value);
        return value;
    }
    // Samples the active window's canvas, so doc must be the image in front. The view's own
    // mapping turns image pixel (x, 1) into canvas coordinates, which keeps the check independent
    // of zoom and scroll.
    QColor Shown(CImageDoc* doc, int x)
    {
        auto* view = dynamic_cast<CImageObjectView*>(
            app->GetMainFrame()->MDIGetActive()->GetActiveView());
        view->Canvas()->repaint();
        int cx = 0, cy = 0;
        view->Mapping().ImageToClient(x, 1, &cx, &cy);
        return view->Canvas()->grab().toImage().pixelColor(cx, cy);
    }
};

TEST_F(CorrectionCommands, EachCorrectionRunsFromItsMenuAndShowsInTheWindow)
{
    struct Case {
        UINT id;
        COLORREF left, right;
    };
    // Invert gives 255 - 10 = 245 and 255 - 200 = 55. Equalize follows the cumulative count: 16 of
    // the 32 pixels are at or below 10, so 16 * 255 / 32 gives 127, and all 32 give 255.
    const Case cases[] = {
        {ID_ADJUST_INVERT, RGB(245, 245, 245), RGB(55, 55, 55)},
        {ID_ADJUST_AUTO_CONTRAST, RGB(0, 0, 0), RGB(254, 254, 254)},
        {ID_ADJUST_EQUALIZE, RGB(127, 127, 127), RGB(255, 255, 255)},
        {ID_ADJUST_AUTO_LEVELS, RGB(0, 0, 0), RGB(255, 255, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CImageDoc* doc = OpenTwoGreys();
        ASSERT_NE(doc, nullptr);
        ASSERT_TRUE(MenuEnabled(c.id));
        app->GetMainFrame()->Actions().ActionsFor(c.id).front()->trigger();
        EXPECT_EQ(LayerPixel(doc, 1), c.left) << std::hex << LayerPixel(doc, 1);
        EXPECT_EQ(LayerPixel(doc, 6), c.right) << std::hex << LayerPixel(doc, 6);
        EXPECT_EQ(Shown(doc, 6), QColor(GetRValue(c.right), GetGValue(c.right), GetBValue(c.right)));
        // Clearing the flag lets the changed image close without a save prompt, which the check
        // after the loop relies on.
        doc->SetModifiedFlag(FALSE);
        TheCommandRouter().Execute(ID_FILE_CLOSE);
    }
    EXPECT_TRUE(prompter->prompts.empty());
}

TEST_F(CorrectionCommands, BlackAndWhiteGreysTheColours)
{
    CImageDoc* doc = OpenTwoGreys();
    ASSERT_NE(doc, nullptr);
    // Row 1 is the row both readers sample.
    doc->GetActiveLayer()->GetImage()->SetPixelRGB(6, 1, RGB(200, 100, 50));
    ASSERT_TRUE(MenuEnabled(ID_ADJUST_BLACK_AND_WHITE));
    app->GetMainFrame()->Actions().ActionsFor(ID_ADJUST_BLACK_AND_WHITE).front()->trigger();
    // A weighted grey, not the plain average of 116: 0.299 * 200 + 0.587 * 100 + 0.114 * 50 is
    // about 124.
    EXPECT_EQ(LayerPixel(doc, 6), RGB(124, 124, 124));
    EXPECT_EQ(Shown(doc, 6), QColor(124, 124, 124));
}

TEST_F(CorrectionCommands, AlignCommandsFollowTheActiveLayerAndTheSelection)
{
    EXPECT_FALSE(MenuEnabled(ID_LAYER_ALIGN_LEFT));
    CImageDoc* doc = OpenTwoGreys();
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(MenuEnabled(ID_LAYER_ALIGN_LEFT));
    // The "to the selection" forms come from the move tool's page, not from a menu.
    EXPECT_FALSE(TheCommandRouter().Update(ID_LINKED_ALIGN_LEFT).enabled);
    // The selection made here is what enables the linked form checked next.
    ASSERT_TRUE(TheCommandRouter().Execute(ID_SELECT_ALL));
    EXPECT_TRUE(TheCommandRouter().Update(ID_LINKED_ALIGN_RIGHT).enabled);
}

} // namespace

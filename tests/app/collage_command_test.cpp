// Auto Local Contrast and Make a Collage from Layers in the running program: enabled on their
// menus by the document's layers, the one changing the active layer, the other opening its
// dialog and, on OK, a new image.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QPushButton>

#include "app/shell/DockChildWnd.h"
#include "base/settings/profile.h"
#include "dialogs/CollageDlgView.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "res/command_ids.h"
#include "res/document_commands.h"
#include "started_program.h"

namespace {

class CollageCommands : public StartedProgramTest {
protected:
    // Opens a 100 x 80 picture of soft stripes.
    CImageDoc* OpenStripes()
    {
        CDibImage image;
        EXPECT_TRUE(image.CreateDIB(100, 80, 24));
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 100; ++x) {
                const int v = x / 10 % 2 ? 150 : 100;
                image.SetPixelRGB(x, y, RGB(v, v, v));
            }
        return OpenAsBmp(image, "stripes.bmp");
    }
    void Trigger(UINT id) { app->GetMainFrame()->Actions().ActionsFor(id).front()->trigger(); }
    static COLORREF Pixel(CImageDoc* doc, int x, int y)
    {
        COLORREF value = 0;
        doc->GetActiveLayer()->GetImage()->GetPixelRGB(x, y, &value);
        return value;
    }
};

TEST_F(CollageCommands, AutoLocalContrastDeepensTheStripesInOneStep)
{
    EXPECT_FALSE(MenuEnabled(ID_ADJUST_AUTO_LOCAL_CONTRAST));
    CImageDoc* doc = OpenStripes();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(MenuEnabled(ID_ADJUST_AUTO_LOCAL_CONTRAST));
    Trigger(ID_ADJUST_AUTO_LOCAL_CONTRAST);
    // Beside an edge the dark side darkens and the light side lightens.
    EXPECT_LT(GetRValue(Pixel(doc, 9, 40)), 100);
    EXPECT_GT(GetRValue(Pixel(doc, 10, 40)), 150);
    EXPECT_EQ(doc->GetLayerList().GetCount(), 1);
    Run(ID_EDIT_UNDO);
    EXPECT_EQ(Pixel(doc, 9, 40), RGB(100, 100, 100));
    EXPECT_TRUE(prompter->prompts.empty());
}

TEST_F(CollageCommands, MakeACollageOpensTheDialogAndOkOpensTheCollage)
{
    WriteProfileInt("collage", "dimension", 20);
    WriteProfileInt("collage", "frame", 4);
    WriteProfileInt("collage", "column", 2);
    WriteProfileInt("collage", "row", 1);
    WriteProfileInt("collage", "center", 0);
    CImageDoc* doc = OpenStripes();
    ASSERT_NE(doc, nullptr);
    EXPECT_FALSE(MenuEnabled(ID_LAYER_MAKE_COLLAGE));
    doc->AddLayer(doc->GetActiveLayer()->DuplicateLayer(FALSE), -1, TRUE, TRUE);
    ASSERT_TRUE(MenuEnabled(ID_LAYER_MAKE_COLLAGE));

    Trigger(ID_LAYER_MAKE_COLLAGE);
    QPointer<CollageDlgView> view = app->GetMainFrame()->findChild<CollageDlgView*>();
    ASSERT_NE(view, nullptr);
    // While it is open, no second live dialog can start.
    EXPECT_FALSE(MenuEnabled(ID_LAYER_MAKE_COLLAGE));
    const size_t steps = doc->GetUndoArray().size();
    view->Button(IDOK)->setFocus();
    view->Button(IDOK)->click();
    QApplication::processEvents();
    EXPECT_EQ(view, nullptr);

    auto* collage = dynamic_cast<CImageDoc*>(
        app->GetMainFrame()->MDIGetActive()->GetActiveDocument());
    ASSERT_NE(collage, nullptr);
    ASSERT_NE(collage, doc);
    EXPECT_EQ(collage->GetWidth(), 48);
    EXPECT_EQ(collage->GetHeight(), 28);
    EXPECT_EQ(collage->GetLayerList().GetCount(), 1);
    EXPECT_EQ(Pixel(collage, 0, 0), RGB(49, 49, 49));
    // The cell shows the picture shrunk to 25 x 20: its stripes blend to their greys.
    const int grey = GetRValue(Pixel(collage, 14, 14));
    EXPECT_GE(grey, 100);
    EXPECT_LE(grey, 150);
    EXPECT_EQ(doc->GetUndoArray().size(), steps);
    EXPECT_TRUE(prompter->prompts.empty());
}

} // namespace

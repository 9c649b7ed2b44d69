// Filters > Warp end to end: the command on the running program's menu, its dialog dragged
// in the graph, and OK bending the layer on screen as one undo group.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTest>

#include "dialogs/CurveBendDlgView.h"
#include "document/CommandLock.h"
#include "document/Sprite.h"
#include "effects/curve_bend.h"
#include "res/command_ids.h"
#include "started_program.h"
#include "view/ImageObjectView.h"
#include "view/ImageViewWidget.h"

namespace {

constexpr int kWidth = 48;
constexpr int kHeight = 32;

class WarpMenu : public StartedProgramTest {
protected:
    void TearDown() override
    {
        g_curveBendLastValid = FALSE;
        StartedProgramTest::TearDown();
    }
    // Horizontal stripes, so a bend shows.
    CImageDoc* OpenStripes()
    {
        CDibImage image;
        EXPECT_TRUE(image.CreateDIB(kWidth, kHeight, 24));
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                image.SetPixelRGB(x, y, (y / 4) % 2 ? RGB(200, 30, 30) : RGB(30, 30, 200));
        return OpenAsBmp(image, "stripes.bmp");
    }
};

} // namespace

TEST_F(WarpMenu, WarpFromTheMenuBendsTheLayerOnScreen)
{
    EXPECT_FALSE(MenuEnabled(ID_FILTER_WARP)); // no image
    CImageDoc* doc = OpenStripes();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(MenuEnabled(ID_FILTER_WARP));
    QApplication::processEvents(); // the image window takes its final size
    const QImage before = Shot(doc);

    app->GetMainFrame()->Actions().ActionsFor(ID_FILTER_WARP).front()->trigger();
    QApplication::processEvents();
    CurveBendDlgView* dialog = ShownDialog<CurveBendDlgView>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Warp");
    EXPECT_TRUE(IsCommandLocked());
    EXPECT_FALSE(MenuEnabled(ID_FILTER_WARP));

    QWidget* graph = dialog->GraphBox();
    QTest::mousePress(graph, Qt::LeftButton, Qt::NoModifier, QPoint(131, 131));
    QTest::mouseMove(graph, QPoint(131, 90));
    QTest::mouseRelease(graph, Qt::LeftButton, Qt::NoModifier, QPoint(131, 60));
    EXPECT_EQ(Shot(doc), before); // the preview never touches the image

    dialog->Button(IDOK)->click();
    QApplication::processEvents();
    EXPECT_EQ(ShownDialog<CurveBendDlgView>(), nullptr);
    EXPECT_FALSE(IsCommandLocked());
    CDibImage* bent = doc->GetActiveLayer()->GetImage();
    EXPECT_GT(bent->GetHeight(), kHeight);
    EXPECT_NE(Shot(doc), before);
    EXPECT_EQ(doc->GetUndoName(), "Warp");

    doc->UndoLast(TRUE, TRUE, nullptr);
    EXPECT_EQ(doc->GetActiveLayer()->GetImage()->GetHeight(), kHeight);
    EXPECT_EQ(Shot(doc), before);
}

// Another image window taking over in the running program: a crop or transform still pending
// in the window left ends as its Cancel does, and the rectangle marquee is the tool.

#include <functional>
#include <vector>

#include <QLineEdit>
#include <QMdiArea>
#include <QTest>

#include "app/shell/DockChildWnd.h"
#include "controls/dialog_items.h"
#include "document/CommandLock.h"
#include "document/Sprite.h"
#include "image_mouse.h"
#include "res/command_ids.h"
#include "res/tool_pages.h"
#include "started_program.h"
#include "tooloptions/ToolDlg.h"
#include "tools/tool_registry.h"
#include "view/ViewToolId.h"

namespace {

constexpr int kAngleEdit = 118;
constexpr UINT kMarqueePage = 30269;

class WindowActivationTool : public StartedProgramTest {
protected:
    void TearDown() override
    {
        tools_destroy_current();
        SetViewToolId(VIEW_TOOL_NONE);
        SetCommandLock(FALSE);
        StartedProgramTest::TearDown();
    }
    CImageDoc* OpenPhoto(const std::string& name, COLORREF colour)
    {
        CDibImage image;
        EXPECT_TRUE(image.CreateDIB(80, 60, 24));
        image.FillRGB(GetRValue(colour), GetGValue(colour), GetBValue(colour));
        CImageDoc* doc = OpenAsBmp(image, name);
        QApplication::processEvents();
        return doc;
    }
    static CImageObjectView* ViewOf(CImageDoc* doc)
    {
        return dynamic_cast<CImageObjectView*>(doc->GetImageView());
    }
    // The user clicks the document's window: its tab group activates it.
    static void Activate(CImageDoc* doc)
    {
        for (QWidget* w = ViewOf(doc); w; w = w->parentWidget())
            if (auto* window = dynamic_cast<CDockChildWnd*>(w)) {
                window->mdiArea()->setActiveSubWindow(window);
                break;
            }
        QApplication::processEvents();
    }
};

TEST_F(WindowActivationTool, APendingCropOrTransformEndsAndTheMarqueeTakesOver)
{
    CImageDoc* a = OpenPhoto("a.bmp", RGB(200, 120, 60));
    CImageDoc* b = OpenPhoto("b.bmp", RGB(20, 160, 90));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Something on the clipboard and a selection in B, so that Copy and Paste have work.
    ASSERT_TRUE(Run(ID_SELECT_ALL));
    ASSERT_TRUE(Run(ID_EDIT_COPY));
    const UINT bCommands[] = {ID_VIEW_ZOOM_IN, ID_EDIT_COPY, ID_EDIT_PASTE};
    for (UINT id : bCommands)
        ASSERT_TRUE(MenuEnabled(id)) << id;

    const struct {
        const char* name;
        UINT tool;
        std::function<void()> start;
    } rows[] = {
        {"crop dragged", ID_TOOL_CROP,
         [&] {
             CImageObjectView* view = ViewOf(a);
             SendImageMouse(view, QEvent::MouseButtonPress, 10, 10);
             SendImageMouse(view, QEvent::MouseMove, 30, 25);
             SendImageMouse(view, QEvent::MouseMove, 50, 40);
             SendImageMouse(view, QEvent::MouseButtonRelease, 50, 40);
         }},
        {"rotation typed", ID_TOOL_ROTATE,
         [] {
             auto* page = dynamic_cast<QWidget*>(g_pToolDlg->PageWindow(IDD_ROTATE_PAGE));
             auto* field = qobject_cast<QLineEdit*>(GetDlgItem(page, kAngleEdit));
             ASSERT_NE(field, nullptr);
             field->setFocus();
             field->selectAll();
             QTest::keyClicks(field, "30");
             QTest::keyClick(field, Qt::Key_Return);
         }},
    };
    const std::vector<COLORREF> aPixels = LayerPixels(a);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Activate(a);
        ChooseFromMenu(row.tool);
        row.start();
        ASSERT_TRUE(IsCommandLocked());
        EXPECT_FALSE(MenuEnabled(ID_VIEW_ZOOM_IN));

        Activate(b);
        EXPECT_FALSE(IsCommandLocked());
        for (UINT id : bCommands)
            EXPECT_TRUE(MenuEnabled(id)) << id;
        EXPECT_EQ(GetViewToolId(), VIEW_TOOL_RECT_MARQUEE);
        EXPECT_EQ(current_tool, nullptr);
        EXPECT_TRUE(TheCommandRouter().Update(ID_TOOL_RECTANGLE_MARQUEE).checked);
        ASSERT_NE(g_pToolDlg->GetActivePageEntry(), nullptr);
        EXPECT_EQ(g_pToolDlg->GetActivePageEntry()->pageId, kMarqueePage);
        EXPECT_EQ(a->GetWidth(), 80);
        EXPECT_EQ(a->GetHeight(), 60);
        EXPECT_EQ(LayerPixels(a), aPixels);
        EXPECT_FALSE(a->CanUndo());
    }
}

} // namespace

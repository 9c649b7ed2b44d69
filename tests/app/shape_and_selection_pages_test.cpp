// The picker, shape and selection tools in the running program: each tool shows its page, and
// what is set there reaches the next drag on the image.

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>

#include "controls/SliderButton.h"
#include "controls/dialog_items.h"
#include "document/Channel.h"
#include "document/selection/selection_tool_options.h"
#include "res/command_ids.h"
#include "running_app.h"
#include "tooloptions/DrawPage.h"
#include "tooloptions/PickPage.h"
#include "tooloptions/SelectionPages.h"
#include "tooloptions/ToolDlg.h"
#include "tools/pencil.h"
#include "view/ImageObjectView.h"
#include "view/ToolPageValues.h"
#include "view/ViewToolId.h"

namespace {

// Each test gets the program running with one white 60 x 40 canvas whose view is `view`. Tool
// settings live in globals shared by the whole process, so the fixture copies three of them on the
// way in and writes them back on the way out. Otherwise a feather or fill set in one test would
// leak into the next.
class ToolPagesInAppTest : public RunningAppTest {
protected:
    void SetUp() override
    {
        RunningAppTest::SetUp();
        // Copied before StartProgram, so the copies hold the values from before anything the start
        // or a test changes.
        savedSelection = g_selectionOptions;
        savedDraw = g_toolPageValues;
        savedAntialias = draw_shape_antialias;
        StartProgram();
        doc = Open(Bmp("canvas.bmp", 60, 40));
        ASSERT_NE(doc, nullptr);
        view =
            dynamic_cast<CImageObjectView*>(app->GetMainFrame()->MDIGetActive()->GetActiveView());
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use `doc` and
        // `view` without checking them.
        ASSERT_NE(view, nullptr);
        doc->GetActiveImage()->FillRGB(255, 255, 255);
    }
    void TearDown() override
    {
        // The base teardown comes first, so whatever it still writes to these globals is
        // overwritten by the saved values.
        RunningAppTest::TearDown();
        SetViewToolId(VIEW_TOOL_NONE);
        g_selectionOptions = savedSelection;
        g_toolPageValues = savedDraw;
        draw_shape_antialias = savedAntialias;
    }

    // Goes through the view's current mapping, so tests can name image pixels whatever the zoom or
    // scroll position is.
    QPoint Client(int x, int y) const
    {
        int cx = 0, cy = 0;
        view->Mapping().ImageToClient(x, y, &cx, &cy);
        return QPoint(cx, cy);
    }
    // A left drag on the canvas between two image points.
    void Drag(QPoint from, QPoint to)
    {
        QWidget* canvas = view->Canvas();
        // sendEvent delivers at once, so the canvas has handled each event when the call returns.
        // `held` is the button state after the event, which is why the release passes NoButton.
        const auto send = [canvas](QEvent::Type kind, QPoint at, Qt::MouseButtons held) {
            QMouseEvent event(kind, QPointF(at), canvas->mapToGlobal(QPointF(at)), Qt::LeftButton,
                              held, Qt::NoModifier);
            QApplication::sendEvent(canvas, &event);
        };
        send(QEvent::MouseButtonPress, Client(from.x(), from.y()), Qt::LeftButton);
        // A drag from (10, 10) to (50, 30) passes through (30, 20) before it reaches its end
        // point.
        send(QEvent::MouseMove, Client((from.x() + to.x()) / 2, (from.y() + to.y()) / 2),
             Qt::LeftButton);
        send(QEvent::MouseMove, Client(to.x(), to.y()), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, Client(to.x(), to.y()), Qt::NoButton);
    }
    UINT ActivePage() const { return g_pToolDlg->GetActivePageEntry()->pageId; }
    int Mask(int x, int y) const { return doc->GetSelection()->GetValueAt(x, y); }

    CImageDoc* doc = nullptr;
    CImageObjectView* view = nullptr;
    SelectionToolOptions savedSelection;
    ToolPageValues savedDraw;
    int savedAntialias = 0;
};

TEST_F(ToolPagesInAppTest, EachToolShowsItsPage)
{
    struct Case {
        UINT command;
        UINT page;
    };
    // Order matters: the rectangle tool stays active after the loop, and the draw page checks
    // below depend on it. The arrow shares that page, so its case must not come last.
    const Case cases[] = {{ID_TOOL_PICK_COLOR, IDD_PICK_PAGE},
                          {ID_TOOL_RECTANGLE_MARQUEE, IDD_RECT_PAGE},
                          {ID_TOOL_ELLIPTIC_MARQUEE, IDD_ELLIPTIC_PAGE},
                          {ID_TOOL_ROUNDED_RECTANGLE_MARQUEE, IDD_RRECT_PAGE},
                          {ID_TOOL_POLYGON_LASSO, IDD_POLY_PAGE},
                          {ID_TOOL_FUZZY_SELECT, IDD_FUZZ_PAGE},
                          {ID_TOOL_DRAW_ARROW, IDD_DRAW_PAGE},
                          {ID_TOOL_DRAW_RECTANGLE, IDD_DRAW_PAGE}};
    for (const Case& c : cases) {
        ASSERT_TRUE(view->ExecuteCommand(c.command)) << c.command;
        EXPECT_EQ(ActivePage(), c.page) << c.command;
    }
    // The draw page follows the shape tool; the lasso page names the polygon lasso.
    auto* draw = dynamic_cast<CDrawDlg*>(g_pToolDlg->PageWindow(IDD_DRAW_PAGE));
    EXPECT_EQ(draw->Shape(), 1);
    EXPECT_FALSE(draw->ToolIcon().isNull());
    EXPECT_TRUE(GetDlgItem(draw, IDC_ARROW_LENGTH)->isHidden());
    // The lasso page is no longer the active one here, yet its window still exists and answers.
    auto* lasso = dynamic_cast<PolyDlg*>(g_pToolDlg->PageWindow(IDD_POLY_PAGE));
    EXPECT_EQ(lasso->OnToolTipText(IDC_TOOL_ICON_BUTTON), IDS_POLYGON_LASSO_TIP);
    EXPECT_FALSE(lasso->ToolIcon().isNull());

    // A dialog borrowing the picker hides the sample radius until it is done.
    auto* pick = dynamic_cast<PickDlg*>(g_pToolDlg->PageWindow(IDD_PICK_PAGE));
    // The draw page was active until now, so the pick page can only have come up through
    // BeginPointPick.
    view->BeginPointPick(nullptr, 1);
    EXPECT_EQ(ActivePage(), IDD_PICK_PAGE);
    EXPECT_TRUE(GetDlgItem(pick, IDC_PICK_SAMPLE)->isHidden());
    view->EndPointPick();
    EXPECT_FALSE(GetDlgItem(pick, IDC_PICK_SAMPLE)->isHidden());
}

// Makes the same drag twice with only the feather changed between them, then compares mask values,
// which run from 0 (outside) to 255 (fully selected).
TEST_F(ToolPagesInAppTest, AFeatherSetOnThePageReachesTheNextMarquee)
{
    ASSERT_TRUE(view->ExecuteCommand(ID_TOOL_RECTANGLE_MARQUEE));
    auto* page = dynamic_cast<RectDlg*>(g_pToolDlg->PageWindow(IDD_RECT_PAGE));
    Drag({10, 10}, {50, 30});
    EXPECT_EQ(Mask(10, 20), 255); // a hard edge without feather
    EXPECT_EQ(Mask(9, 20), 0);

    // Only the slider is moved, so the page itself has to pass the value on to the tool.
    qobject_cast<wcSliderButton*>(GetDlgItem(page, IDC_SELECT_FEATHER))->SetPos(10);
    Drag({10, 10}, {50, 30});
    const int inside = Mask(30, 20);
    const int edge = Mask(10, 20);
    EXPECT_GT(edge, 0);
    // This pixel was 255 after the first drag. A lower value also shows that the second marquee
    // replaced the old selection instead of adding to it.
    EXPECT_LT(edge, 255);
    EXPECT_GT(Mask(5, 20), 0); // the feather spreads outside the drag
    EXPECT_GT(inside, edge);
}

TEST_F(ToolPagesInAppTest, FillOffOnTheDrawPageOutlinesTheNextRectangle)
{
    ASSERT_TRUE(view->ExecuteCommand(ID_TOOL_DRAW_RECTANGLE));
    auto* page = dynamic_cast<CDrawDlg*>(g_pToolDlg->PageWindow(IDD_DRAW_PAGE));
    auto* fill = qobject_cast<QAbstractButton*>(GetDlgItem(page, IDC_DRAW_FILL));
    // click() toggles, so the test needs fill to be on at the start; from off, the click would
    // switch it on.
    ASSERT_TRUE(fill->isChecked());
    fill->click();
    EXPECT_FALSE(g_toolPageValues.drawFill);

    Drag({10, 10}, {50, 30});
    CDibImage* image = doc->GetActiveImage();
    COLORREF middle = 0, edge = 0;
    // For this drag (30, 20) is the rectangle's centre and (10, 20) lies on its left side. Without
    // fill the centre keeps the white from SetUp.
    image->GetPixelRGB(30, 20, &middle);
    image->GetPixelRGB(10, 20, &edge);
    EXPECT_EQ(middle, RGB(255, 255, 255));
    EXPECT_NE(edge, RGB(255, 255, 255));
    // Lets pending events run before the canvas is grabbed. The screen is then compared with the
    // colour read from the image, so the test holds for any outline colour but white.
    QApplication::processEvents();
    const QImage shown = view->Canvas()->grab().toImage();
    EXPECT_EQ(shown.pixelColor(Client(30, 20)), QColor(255, 255, 255));
    EXPECT_EQ(shown.pixelColor(Client(10, 20)),
              QColor(GetRValue(edge), GetGValue(edge), GetBValue(edge)));
}

} // namespace

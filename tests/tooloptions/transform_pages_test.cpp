/*
 * Drives the transform option pages together with the transform tool and a document, checking that
 * the page fields, the tool's state, the profile and the undo list agree. A typical test calls
 * Start to store a mode, select the tool and bind it to the fake view, and then fetches the linked
 * page. Edits on the page land in the tool's params or centre, and stay pending until Apply makes
 * an undo step or Escape drops them. After either, the tool is bound again and the Apply button is
 * disabled.
 */
#include "tooloptions/TransformPages.h"

#include <gtest/gtest.h>

#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "base/settings/profile.h"
#include "controls/dialog_items.h"
#include "document/CommandLock.h"
#include "res/command_ids.h"
#include "tool_bar_fixture.h"
#include "tools/fake_tool_view.h"
#include "tools/tool_registry.h"
#include "tools/transform/transform_modes.h"
#include "tools/transform/transform_tool.h"
#include "view/ImageObjectView.h"

namespace {

// The fake view's options bar is the real one.
class BarView : public FakeView {
public:
    using FakeView::FakeView;
    // The page is made active before it is fetched. The cast gives null when the window of that id
    // is not a TransformPage.
    TransformPage* ShowTransformPage(int pageId) override
    {
        g_pToolDlg->SetActivePage(static_cast<UINT>(pageId));
        return dynamic_cast<TransformPage*>(g_pToolDlg->PageWindow(static_cast<UINT>(pageId)));
    }
    TransformPage* ActiveTransformPage() override
    {
        return dynamic_cast<TransformPage*>(g_pToolDlg->ActivePageWindow());
    }
};

// A 64 x 48 white layer, and the transform tool of a mode bound to the fake view.
class TransformPagesTest : public ToolBarFixture {
protected:
    void SetUp() override
    {
        ToolBarFixture::SetUp();
        doc.SetCanvasSize(64, 48);
        auto* layer = new CSprite;
        image = new CDibImage;
        layer->SetLayerImage(image);
        image->CreateDIB(64, 48, 24);
        image->FillRGB(255, 255, 255);
        layer->AttachImageAtView(nullptr, nullptr);
        doc.AddLayer(layer, -1, FALSE, FALSE);
        image->SetDocument(&doc);
        window->show();
    }
    void TearDown() override
    {
        // The current tool goes first, while the fake view and the document it may be bound to are
        // still alive; both are members of this fixture.
        tools_destroy_current();
        ToolBarFixture::TearDown();
    }

    // Takes a mode from 0 to 5, which also indexes groupChoice; modes 0 and 1 swap places there.
    // The profile is written before tools_select because the stored mode decides which tool comes
    // out: mode 4 yields TOOL_TYPE_CONTENT_SCALE although TOOL_TYPE_ROTATE is asked for.
    ToolRecord* Start(int mode)
    {
        // The view's commands store the mode and the group's choice.
        const int groupChoice[] = {1, 0, 2, 3, 4, 5};
        WriteProfileInt("Default", "transform", mode);
        WriteProfileInt("Default", "rotate", groupChoice[mode]);
        ToolRecord* tool = tools_select(TOOL_TYPE_ROTATE);
        transform_tool_bind(tool, &view);
        return tool;
    }
    QLineEdit* Field(QWidget* page, int id) { return qobject_cast<QLineEdit*>(GetDlgItem(page, id)); }
    bool ApplyEnabled(QWidget* page) { return GetDlgItem(page, IDC_TRANSFORM_APPLY)->isEnabled(); }

    CImageDoc doc;
    CDibImage* image = nullptr;
    BarView view{&doc};
};

TEST_F(TransformPagesTest, NothingActsBeforeATransformToolIsBound)
{
    auto* page = PageOf<CSkewDlg>(IDD_SKEW_PAGE);
    ASSERT_NE(page, nullptr);
    ASSERT_FALSE(transform_tool_bound);
    QTest::mouseClick(GetDlgItem(page, IDC_TRANSFORM_PREVIEW), Qt::LeftButton);
    page->Apply();
    page->OnCancel();
    // 7 is only the fallback for a missing key, so getting it back shows that the click on Preview
    // stored nothing.
    EXPECT_EQ(GetProfileInt("skew", "preview", 7), 7);
    EXPECT_EQ(doc.GetUndoStepCount(), 0);
}

TEST_F(TransformPagesTest, ShowAngleShowsWholeNumbersAndTheImageRanges)
{
    ToolRecord* tool = Start(0);
    auto* page = PageOf<CRotateDlg>(IDD_ROTATE_PAGE);
    ASSERT_EQ(transform_page_link, page);
    EXPECT_EQ(page->LinkedTool(), tool);
    // The centre starts in the middle of the 64-pixel-wide image.
    EXPECT_EQ(Field(page, 1561)->text(), "32");
    // The centre in the pixel it lies in, the angle to the nearest degree.
    page->ShowAngle(120.6, 80.2, -12.7, 640, 480);
    EXPECT_EQ(Field(page, 1561)->text(), "120");
    EXPECT_EQ(Field(page, 1562)->text(), "80");
    EXPECT_EQ(Field(page, 118)->text(), "-13");
    // A value a hair below 30, as floating-point arithmetic can leave it; cutting off the fraction
    // would show 29.
    page->ShowAngle(120.6, 80.2, 29.999999999999996, 640, 480);
    EXPECT_EQ(Field(page, 118)->text(), "30");
    EXPECT_EQ(page->RangeX(), 640);
    EXPECT_EQ(page->RangeY(), 480);
    // Showing sends nothing back to the tool.
    EXPECT_DOUBLE_EQ(transform_tool_state(tool)->cx, 32);
}

TEST_F(TransformPagesTest, CentreArrowsStepTheFocusedFieldWithinTheImage)
{
    ToolRecord* tool = Start(0);
    auto* page = PageOf<CRotateDlg>(IDD_ROTATE_PAGE);
    // Starts one below the top of the range, so the first Up reaches 64 and the second has nowhere
    // to go.
    page->ShowAngle(63, 10, 0, 64, 48);
    QLineEdit* centreX = Field(page, 1561);
    centreX->setFocus();
    QApplication::processEvents();
    QTest::keyClick(centreX, Qt::Key_Up);
    EXPECT_EQ(centreX->text(), "64");
    EXPECT_DOUBLE_EQ(transform_tool_state(tool)->cx, 64);
    EXPECT_TRUE(ApplyEnabled(page));
    // The image's width is the top of the range.
    QTest::keyClick(centreX, Qt::Key_Up);
    EXPECT_EQ(centreX->text(), "64");
    QTest::keyClick(centreX, Qt::Key_Down);
    EXPECT_DOUBLE_EQ(transform_tool_state(tool)->cx, 63);
    // The spin buttons sit inside the fields' places, at their right edges.
    EXPECT_EQ(GetDlgItem(page, 1266)->geometry().right(), centreX->geometry().right() +
                                                             GetDlgItem(page, 1266)->width());
}

TEST_F(TransformPagesTest, TypingAnAngleTurnsAtOnceAndALoneMinusIsRefused)
{
    ToolRecord* tool = Start(0);
    auto* page = PageOf<CRotateDlg>(IDD_ROTATE_PAGE);
    window->activateWindow();
    // Keyboard focus takes effect only in the active window, and the typing below relies on the
    // field having it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QLineEdit* angle = Field(page, 118);
    angle->setFocus();
    angle->selectAll();
    QTest::keyClicks(angle, "45");
    // No Enter and no change of focus is needed for the angle to arrive. The tool keeps it in
    // radians, so 45 degrees is pi / 4.
    EXPECT_NEAR(transform_tool_state(tool)->params[0], M_PI / 4, 1e-12);
    EXPECT_TRUE(ApplyEnabled(page));
    // Commands are locked while a transform is pending; the Escape and Apply paths release the
    // lock.
    EXPECT_TRUE(IsCommandLocked());
    EXPECT_EQ(angle->text(), "45");

    angle->setFocus();
    angle->selectAll();
    // The minus replaces the selected "45" and is no integer by itself. The page prompts, and both
    // it and the tool keep the last good angle.
    QTest::keyClicks(angle, "-");
    // An assertion rather than an expectation, because back() on an empty list would be undefined.
    ASSERT_FALSE(prompter->prompts.empty());
    EXPECT_EQ(prompter->prompts.back().text, "Enter an integer.");
    EXPECT_EQ(page->Angle(), 45);
    EXPECT_NEAR(transform_tool_state(tool)->params[0], M_PI / 4, 1e-12);
}

TEST_F(TransformPagesTest, ApplyCommitsAndEscapeDropsThePendingTransform)
{
    ToolRecord* tool = Start(2);
    auto* page = PageOf<CSkewDlg>(IDD_SKEW_PAGE);
    EXPECT_FALSE(ApplyEnabled(page));
    transform_tool_state(tool)->params[6] = 80; // the bottom-right corner dragged
    // Writing params directly skips the mouse handling, so the test itself has the tool
    // recalculate and enables Apply.
    transform_tool_recalc(tool, &view);
    page->SetApplyDisabled(FALSE);
    // Return must not commit by accident: the transform stays pending and no undo step appears.
    QTest::keyClick(page, Qt::Key_Return); // Enter presses nothing
    EXPECT_EQ(doc.GetUndoStepCount(), 0);
    QTest::keyClick(page, Qt::Key_Escape);
    EXPECT_FALSE(ApplyEnabled(page));
    EXPECT_FALSE(IsCommandLocked());
    // The tool starts over on the layer at once: the corner is back.
    EXPECT_EQ(tool->view, &view);
    EXPECT_EQ(tool->image, image);
    EXPECT_DOUBLE_EQ(transform_tool_state(tool)->params[6], 64);

    transform_tool_state(tool)->params[6] = 80;
    transform_tool_recalc(tool, &view);
    // Calls the method itself, so this half does not depend on a click reaching the button.
    page->Apply();
    EXPECT_EQ(doc.GetUndoName(), "Skew");
    // Moving the corner from x 64 to x 80 widens the layer's image to 80.
    EXPECT_EQ(doc.GetActiveLayer()->GetImage()->GetWidth(), 80);
    // Bound again, to the skewed layer, ready for the next transformation.
    EXPECT_EQ(tool->view, &view);
    // The image is asked of the active layer again, since Apply may have given the layer another
    // one than `image`.
    EXPECT_EQ(tool->image, doc.GetActiveLayer()->GetImage());
    EXPECT_FALSE(ApplyEnabled(page));
    // The fallback 7 is neither on nor off, so a 1 can only come from a stored value.
    EXPECT_EQ(GetProfileInt("skew", "canvas", 7), 1);
}

TEST_F(TransformPagesTest, PreviewSwitchesTheToolAndIsStoredButNotForPerspective)
{
    ToolRecord* tool = Start(2);
    auto* page = PageOf<CSkewDlg>(IDD_SKEW_PAGE);
    QTest::mouseClick(GetDlgItem(page, IDC_TRANSFORM_PREVIEW), Qt::LeftButton);
    // The fallback is the opposite of the expected value, here and for "canvas" below, so a key
    // that was not written fails the test.
    EXPECT_EQ(GetProfileInt("skew", "preview", 0), 1);
    EXPECT_TRUE(transform_tool_state(tool)->image_preview);
    QTest::mouseClick(GetDlgItem(page, IDC_TRANSFORM_FIT_CANVAS), Qt::LeftButton);
    EXPECT_EQ(GetProfileInt("skew", "canvas", 1), 0);
    EXPECT_EQ(transform_tool_options->fit_canvas, 0);

    // The perspective page is looked up while the skew tool is still the selected one; its Preview
    // button is disabled even so.
    auto* perspective = PageOf<CPerspectiveCorrection>(IDD_PERSPECTIVE_PAGE);
    EXPECT_FALSE(GetDlgItem(perspective, IDC_TRANSFORM_PREVIEW)->isEnabled());
}

TEST_F(TransformPagesTest, TheStraightenPageSendsAMovedCentreBackAsWholePixels)
{
    ToolRecord* tool = Start(3);
    auto* page = PageOf<CStraightenDlg>(IDD_STRAIGHTEN_PAGE);
    EXPECT_FALSE(ApplyEnabled(page));
    // Unlike on the Rotate page, ShowAngle here changes the tool's centre. The fractions are cut
    // off, 100.5 to 100 and 75.5 to 75, and the values are accepted although they lie outside the
    // 64 x 48 range.
    page->ShowAngle(100.5, 75.5, 0, 64, 48);
    EXPECT_DOUBLE_EQ(transform_tool_state(tool)->cx, 100);
    EXPECT_DOUBLE_EQ(transform_tool_state(tool)->cy, 75);
    EXPECT_TRUE(ApplyEnabled(page));
}

TEST_F(TransformPagesTest, ScalePageKeepsTheRatioAndSendsTheTypedSize)
{
    doc.SetResolution(72, 72);
    ToolRecord* tool = Start(1);
    auto* page = PageOf<CScaleDlg>(IDD_SCALE_PAGE);
    ASSERT_EQ(transform_page_link, page);
    EXPECT_TRUE(page->KeepRatio());
    EXPECT_EQ(Field(page, IDC_SCALE_NEW_WIDTH)->text(), "64");
    // setText only fills the field; LeaveSizeField then does the work of leaving it. With the
    // ratio kept, 96 wide gives 96 * 48 / 64 = 72 high.
    Field(page, IDC_SCALE_NEW_WIDTH)->setText("96");
    page->LeaveSizeField(IDC_SCALE_NEW_WIDTH);
    EXPECT_EQ(Field(page, IDC_SCALE_NEW_HEIGHT)->text(), "72");
    // params[2] and params[3] hold the new width and height in pixels.
    EXPECT_DOUBLE_EQ(transform_tool_state(tool)->params[2], 96);
    EXPECT_DOUBLE_EQ(transform_tool_state(tool)->params[3], 72);
    EXPECT_TRUE(ApplyEnabled(page));

    // Without the ratio only the width changes; letters are a size of 0.
    page->ToggleKeepRatio();
    Field(page, IDC_SCALE_NEW_WIDTH)->setText("abc");
    page->LeaveSizeField(IDC_SCALE_NEW_WIDTH);
    EXPECT_DOUBLE_EQ(transform_tool_state(tool)->params[2], 0);
    EXPECT_DOUBLE_EQ(transform_tool_state(tool)->params[3], 72);

    // Gives the width a real size again before Apply. The height is still the 72 from the first
    // edit, so the result is 32 x 72.
    Field(page, IDC_SCALE_NEW_WIDTH)->setText("32");
    page->LeaveSizeField(IDC_SCALE_NEW_WIDTH);
    page->Apply();
    EXPECT_EQ(doc.GetUndoName(), "Scale");
    EXPECT_EQ(doc.GetActiveLayer()->GetImage()->GetWidth(), 32);
    EXPECT_EQ(doc.GetActiveLayer()->GetImage()->GetHeight(), 72);
    EXPECT_EQ(GetProfileInt("scale", "perspective", 7), 0);
}

TEST_F(TransformPagesTest, AUnitChangeRewritesOnlyItsFieldAndIsStored)
{
    // The resolution sets the conversion to inches tested below: 72 pixels to the inch.
    doc.SetResolution(72, 72);
    ToolRecord* tool = Start(4);
    ASSERT_EQ(tool->type, TOOL_TYPE_CONTENT_SCALE);
    auto* page = PageOf<CContentScaleDlg>(IDD_CONTENT_SCALE_PAGE);
    ASSERT_EQ(transform_page_link, page);
    EXPECT_FALSE(GetDlgItem(page, IDC_TRANSFORM_PREVIEW)->isEnabled());
    auto* list = qobject_cast<QComboBox*>(GetDlgItem(page, IDC_SCALE_WIDTH_UNIT));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 4);
    list->setCurrentIndex(SCALE_UNIT_INCHES);
    // QComboBox emits activated only for a choice by the user, not for setCurrentIndex, so the
    // signal is sent by hand.
    emit list->activated(SCALE_UNIT_INCHES);
    // 64 pixels / 72 per inch = 0.889 inches, shown to three decimals. The height field keeps its
    // own unit and still shows pixels.
    EXPECT_EQ(Field(page, IDC_SCALE_NEW_WIDTH)->text(), "0.889");
    EXPECT_EQ(Field(page, IDC_SCALE_NEW_HEIGHT)->text(), "48");
    EXPECT_EQ(GetProfileInt("content scale", "wunit", 0), SCALE_UNIT_INCHES);
    // Only the display changes; the tool's width stays at 64 pixels.
    EXPECT_DOUBLE_EQ(transform_tool_state(tool)->params[2], 64);
}

// The running program's way: the Rotate tool command on a real view, a drag on a corner,
// then the page's Apply button.
TEST_F(TransformPagesTest, RotateFromTheViewAppliedWithThePageButton)
{
    auto* imageView = new CImageObjectView(&doc);
    window->setCentralWidget(imageView);
    window->resize(600, 400);
    imageView->OnInitialUpdate();
    ASSERT_TRUE(imageView->ExecuteCommand(ID_TOOL_ROTATE));
    // Turns image pixels into canvas coordinates, as the mouse events need, wherever the view's
    // zoom and position put the image.
    const auto client = [imageView](int x, int y) {
        int cx, cy;
        imageView->GetToolView()->ImageToClient(x, y, &cx, &cy, nullptr);
        return QPoint(cx, cy);
    };
    QWidget* canvas = imageView->Canvas();
    // (63, 47) is the last pixel of the 64 x 48 image, at its bottom-right corner. Seen from the
    // centre (32, 24), the drag to (40, 60) goes from about 37 to 77 degrees, hence the non-zero
    // angle below.
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, client(63, 47));
    QTest::mouseMove(canvas, client(40, 60));
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, client(40, 60));
    auto* page = PageOf<CRotateDlg>(IDD_ROTATE_PAGE);
    ASSERT_EQ(transform_page_link, page);
    EXPECT_NE(page->Angle(), 0);
    ASSERT_TRUE(ApplyEnabled(page));
    // The drag leaves the document's undo list alone; the commit comes with Apply.
    EXPECT_EQ(doc.GetUndoStepCount(), 0);
    QTest::mouseClick(GetDlgItem(page, IDC_TRANSFORM_APPLY), Qt::LeftButton);
    EXPECT_EQ(doc.GetUndoName(), "Rotate");
    // A turned rectangle needs a wider box: at about 40 degrees, 64 * cos + 48 * sin is roughly
    // 80.
    EXPECT_GT(doc.GetActiveLayer()->GetImage()->GetWidth(), 64);
    EXPECT_FALSE(ApplyEnabled(page));
    EXPECT_FALSE(IsCommandLocked());
    // The view was built on `doc`, so it is taken out of the window while `doc` still exists.
    window->setCentralWidget(new QWidget);
}

} // namespace

namespace {

TEST_F(TransformPagesTest, ApplyAndCancelShowTheirPicturesAndTips)
{
    for (UINT pageId : {IDD_ROTATE_PAGE, IDD_SKEW_PAGE, IDD_SCALE_PAGE, IDD_STRAIGHTEN_PAGE,
                        IDD_CONTENT_SCALE_PAGE, IDD_PERSPECTIVE_PAGE}) {
        // Names the page in the message when one of the checks in the loop fails.
        SCOPED_TRACE(pageId);
        g_pToolDlg->SetActivePage(pageId);
        auto* page = dynamic_cast<QWidget*>(g_pToolDlg->PageWindow(pageId));
        ASSERT_NE(page, nullptr);
        // Filled in the order of the list below: index 0 is Apply, index 1 is Cancel.
        std::vector<QImage> pictures;
        for (auto [id, tip] : {std::pair{IDC_TRANSFORM_APPLY, "Apply"}, std::pair{IDC_TRANSFORM_CLOSE, "Cancel"}}) {
            auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(page, id));
            ASSERT_NE(button, nullptr);
            EXPECT_FALSE(button->icon().isNull()) << tip;
            const QImage picture = button->icon().pixmap(16, 16).toImage();
            EXPECT_FALSE(picture.isNull());
            EXPECT_EQ(button->toolTip().toStdString(), tip);
            pictures.push_back(picture);
        }
        // Each button shows its own picture, not the blank stand-in of a command without one.
        EXPECT_NE(pictures[0], pictures[1]);
    }
}

} // namespace

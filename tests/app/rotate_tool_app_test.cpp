// The rotate and straighten tools in the running program: chosen from the menu on an opened
// photo, driven from their option pages and by a drag in the image.

#include <QLineEdit>
#include <QTest>

#include "controls/dialog_items.h"
#include "document/LayersFromImages.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "document/UndoDoc.h"
#include "res/command_ids.h"
#include "res/tool_pages.h"
#include "image_mouse.h"
#include "started_program.h"
#include "tooloptions/ToolDlg.h"
#include "tooloptions/TransformPages.h"
#include "tools/tool_registry.h"
#include "tools/transform/transform_tool.h"
#include "view/ViewToolId.h"

namespace {

constexpr int kAngleEdit = 118;

class RotateToolApp : public StartedProgramTest {
protected:
    void TearDown() override
    {
        tools_destroy_current();
        SetViewToolId(VIEW_TOOL_NONE);
        StartedProgramTest::TearDown();
    }
    CImageDoc* OpenPhoto(const std::string& name, int width, int height)
    {
        CDibImage image;
        EXPECT_TRUE(image.CreateDIB(width, height, 24));
        image.FillRGB(200, 120, 60);
        CImageDoc* doc = OpenAsBmp(image, name);
        QApplication::processEvents();
        return doc;
    }
    template <class Page> static Page* PageOf(UINT id)
    {
        return dynamic_cast<Page*>(g_pToolDlg->PageWindow(id));
    }
    static QLineEdit* Field(QWidget* page, int id)
    {
        return qobject_cast<QLineEdit*>(GetDlgItem(page, id));
    }
    // Types `text` into the page's field as a user does, ending with Enter.
    static void Type(QWidget* page, int id, const QString& text)
    {
        QLineEdit* field = Field(page, id);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
    // The page's Apply, then the commands it posts.
    static void Apply(QWidget* page)
    {
        QTest::mouseClick(GetDlgItem(page, IDC_TRANSFORM_APPLY), Qt::LeftButton);
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    // The undo groups of the history named `name`.
    static int Groups(const CImageDoc* doc, const std::string& name)
    {
        int groups = 0;
        for (const auto& step : doc->GetUndoArray())
            groups += step->IsGroupBegin() && step->m_strName == name;
        return groups;
    }
};

// Where the topmost opaque pixels of the layer's image lie across: left of the middle for
// a clockwise turn, whose highest corner is the top-left one.
bool HighestCornerIsLeft(CDibImage* image)
{
    for (int y = 0; y < image->GetHeight(); ++y) {
        long sum = 0, count = 0;
        for (int x = 0; x < image->GetWidth(); ++x)
            if (image->GetAlpha(x, y) > 128)
                sum += x, ++count;
        if (count)
            return sum / count < image->GetWidth() / 2;
    }
    return false;
}

} // namespace

TEST_F(RotateToolApp, ATypedAngleStaysAsTypedAndTheCanvasGrowsToFit)
{
    CImageDoc* doc = OpenPhoto("photo.bmp", 80, 60);
    ASSERT_NE(doc, nullptr);
    ChooseFromMenu(ID_TOOL_ROTATE);
    auto* page = PageOf<CRotateDlg>(IDD_ROTATE_PAGE);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->FitCanvas());
    Type(page, kAngleEdit, "30");
    EXPECT_EQ(Field(page, kAngleEdit)->text(), "30");
    Apply(page);
    EXPECT_TRUE(prompter->prompts.empty());

    // 80 x 60 turned by 30 degrees needs 100 x 92: the canvas takes all four corners.
    CSprite* layer = doc->GetActiveLayer();
    ASSERT_EQ(layer->GetWidth(), 100);
    ASSERT_EQ(layer->GetHeight(), 92);
    EXPECT_EQ(doc->GetWidth(), 100);
    EXPECT_EQ(doc->GetHeight(), 92);
    int x = -1, y = -1;
    layer->GetPosition(&x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    // The tool frames the layer where the canvas change put it.
    TransformToolState* state = transform_tool_state(current_tool);
    EXPECT_DOUBLE_EQ(state->cx, 50);
    EXPECT_DOUBLE_EQ(state->cy, 46);
}

TEST_F(RotateToolApp, AfterApplyOrCloseTheNextAngleActsWithoutAClick)
{
    CImageDoc* doc = OpenPhoto("photo.bmp", 80, 60);
    ASSERT_NE(doc, nullptr);
    ChooseFromMenu(ID_TOOL_ROTATE);
    auto* page = PageOf<CRotateDlg>(IDD_ROTATE_PAGE);
    ASSERT_NE(page, nullptr);
    Type(page, kAngleEdit, "30");
    Apply(page);
    Type(page, kAngleEdit, "45");
    Apply(page);
    QTest::mouseClick(GetDlgItem(page, IDC_TRANSFORM_CLOSE), Qt::LeftButton);
    Type(page, kAngleEdit, "20");
    Apply(page);
    for (const RecordingPrompter::Entry& prompt : prompter->prompts)
        ADD_FAILURE() << prompt.text;
    EXPECT_EQ(Groups(doc, "Rotate"), 3);
}

TEST_F(RotateToolApp, StraightenShowsTheTurnItGivesTheImage)
{
    CImageDoc* doc = OpenPhoto("tilted.bmp", 300, 120);
    ASSERT_NE(doc, nullptr);
    ChooseFromMenu(ID_TOOL_STRAIGHTEN);
    auto* page = PageOf<CStraightenDlg>(IDD_STRAIGHTEN_PAGE);
    ASSERT_NE(page, nullptr);
    auto* view = dynamic_cast<CImageObjectView*>(doc->GetImageView());
    ASSERT_NE(view, nullptr);
    const auto send = [view](QEvent::Type type, int x, int y) {
        SendImageMouse(view, type, x, y);
    };
    // A horizon rising by 9.985 degrees to the right (50 up over 284 across): levelling it
    // turns the image clockwise by that much, which the field gives as the nearest degree.
    send(QEvent::MouseButtonPress, 10, 100);
    send(QEvent::MouseMove, 152, 75);
    send(QEvent::MouseMove, 294, 50);
    send(QEvent::MouseButtonRelease, 294, 50);
    EXPECT_EQ(Field(page, kAngleEdit)->text(), "10");
    Apply(page);
    EXPECT_TRUE(HighestCornerIsLeft(doc->GetActiveLayer()->GetImage()));

    // The rotate tool given the same number turns the same way.
    CImageDoc* other = OpenPhoto("other.bmp", 300, 120);
    ASSERT_NE(other, nullptr);
    ChooseFromMenu(ID_TOOL_ROTATE);
    auto* rotate = PageOf<CRotateDlg>(IDD_ROTATE_PAGE);
    Type(rotate, kAngleEdit, "10");
    Apply(rotate);
    EXPECT_TRUE(HighestCornerIsLeft(other->GetActiveLayer()->GetImage()));
    EXPECT_TRUE(prompter->prompts.empty());
}

TEST_F(RotateToolApp, TheCentreFollowsTheActiveLayer)
{
    CImageDoc* doc = OpenPhoto("photo.bmp", 120, 80);
    ASSERT_NE(doc, nullptr);
    ChooseFromMenu(ID_TOOL_ROTATE);
    auto* page = PageOf<CRotateDlg>(IDD_ROTATE_PAGE);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->FitCanvas());
    // The centre the page shows once the program is idle again.
    const auto centre = [&] {
        QApplication::processEvents();
        app->OnIdle(0);
        return std::pair(page->CenterX(), page->CenterY());
    };
    EXPECT_EQ(centre(), std::pair(60, 40));
    Type(page, kAngleEdit, "30");
    Apply(page);
    ASSERT_GT(doc->GetWidth(), 120);
    const std::pair grown(doc->GetWidth() / 2, doc->GetHeight() / 2);
    EXPECT_EQ(centre(), grown);

    // Undo takes back the canvas change and the turn; Redo brings them again.
    ASSERT_TRUE(Run(ID_EDIT_UNDO));
    ASSERT_TRUE(Run(ID_EDIT_UNDO));
    ASSERT_EQ(doc->GetWidth(), 120);
    EXPECT_EQ(centre(), std::pair(60, 40));
    ASSERT_TRUE(Run(ID_EDIT_REDO));
    ASSERT_TRUE(Run(ID_EDIT_REDO));
    EXPECT_EQ(centre(), grown);

    // Another document comes to the front: the tool of the first one ends, and chosen again
    // it frames the new document.
    CImageDoc* other = OpenPhoto("other.bmp", 40, 30);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(GetViewToolId(), VIEW_TOOL_RECT_MARQUEE);
    ChooseFromMenu(ID_TOOL_ROTATE);
    EXPECT_EQ(centre(), std::pair(20, 15));

    // Another layer: 10 x 8 at (4, 6).
    auto* small = new CDibImage;
    ASSERT_TRUE(small->CreateDIB(10, 8, 24));
    CSprite* layer = CreateLayerFromImage(nullptr, small, "small", 100, 0, nullptr, other);
    other->AddLayer(layer, -1, FALSE, TRUE);
    layer->MoveTo(4, 6);
    EXPECT_EQ(centre(), std::pair(9, 10));
    other->SetActiveLayer(other->GetLayerList().GetBottom());
    EXPECT_EQ(centre(), std::pair(20, 15));
    EXPECT_TRUE(prompter->prompts.empty());
}

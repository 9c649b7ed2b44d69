// The move tool on a real image view: a mouse drag moves the layer under the pointer, the
// arrow keys nudge it, and a guide pulled out of a ruler lands where the button comes up.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>

#include "base/settings/app_settings.h"
#include "base/settings/profile.h"
#include "document/Channel.h"
#include "document/GuideRecord.h"
#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "image/DibImage.h"
#include "platform/message_box.h"
#include "res/command_ids.h"
#include "tests/app/qt_app_support.h"
#include "tests/settings_test_support.h"
#include "tools/tool_registry.h"
#include "tools/tool_view.h"
#include "view/ImageObjectView.h"
#include "view/ImageViewWidget.h"
#include "view/RulerSplitter.h"
#include "view/RulerView.h"

namespace {

CSprite* AddLayer(CImageDoc& doc, int width, int height, BYTE green, int x, int y)
{
    auto* image = new CDibImage;
    image->CreateDIB(width, height, 24);
    image->FillRGB(255, green, green);
    CSprite* layer = CreateLayerFromImage(nullptr, image, "layer", 100, 0, nullptr, &doc);
    layer->SetImageOffset(x, y);
    doc.GetLayerList().AddTop(layer);
    doc.SetActiveLayerMember(layer);
    image->SetDocument(&doc);
    return layer;
}

// A white 60 x 40 canvas under a red 10 x 10 layer at (10, 10), in a view at 100 % inside
// the rulers' splitter; the white layer is active and the move tool current.
class MoveToolView : public FreshProfileTest {
protected:
    void SetUp() override
    {
        FreshProfileTest::SetUp();
        TestQtApp();
        m_saved = g_appSettings;
        g_appSettings.fitOnOpen = 0;
        m_doc.SetCanvasSize(60, 40);
        // An empty selection, as every opened or new document has.
        m_doc.SetSelection(CChannel::NewSelection(60, 40, &m_doc));
        m_bottom = AddLayer(m_doc, 60, 40, 255, 0, 0);
        m_top = AddLayer(m_doc, 10, 10, 0, 10, 10);
        m_doc.SetActiveLayerMember(m_bottom);

        m_view = new CImageObjectView(&m_doc);
        m_splitter = std::make_unique<CRulerSplitterWnd>(m_view);
        m_splitter->ShowRulers(TRUE, TRUE);
        m_splitter->resize(240, 180);
        m_splitter->show();
        m_view->OnInitialUpdate();
        QApplication::processEvents();
        ASSERT_TRUE(m_view->ExecuteCommand(ID_TOOL_SELECT_AND_MOVE));
        ASSERT_EQ(current_tool ? current_tool->type : -1, TOOL_TYPE_MOVE);
    }
    void TearDown() override
    {
        m_splitter.reset();
        tools_destroy_current();
        g_appSettings = m_saved;
        FreshProfileTest::TearDown();
    }

    QPoint Client(int x, int y) const
    {
        int cx, cy;
        m_view->GetToolView()->ImageToClient(x, y, &cx, &cy, nullptr);
        return QPoint(cx, cy);
    }
    POINT Position(const CSprite* layer) const
    {
        int x, y;
        layer->GetPosition(&x, &y);
        return POINT{x, y};
    }
    QImage Shot() const { return m_view->Canvas()->grab().toImage(); }

    AppSettings m_saved;
    CImageDoc m_doc;
    CSprite* m_bottom = nullptr;
    CSprite* m_top = nullptr;
    CImageObjectView* m_view = nullptr; // the splitter owns it
    std::unique_ptr<CRulerSplitterWnd> m_splitter;
};

TEST_F(MoveToolView, DraggingMovesTheLayerUnderThePointer)
{
    QWidget* canvas = m_view->Canvas();
    EXPECT_EQ(qGreen(Shot().pixel(Client(12, 12))), 0);
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, Client(15, 15));
    QTest::mouseMove(canvas, Client(25, 18));
    QTest::mouseMove(canvas, Client(35, 25));
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, Client(35, 25));
    EXPECT_EQ(m_doc.GetActiveLayer(), m_top);
    EXPECT_EQ(Position(m_top).x, 30);
    EXPECT_EQ(Position(m_top).y, 20);
    EXPECT_EQ(Position(m_bottom).x, 0);
    EXPECT_EQ(m_doc.GetUndoName(), "Move");
    // The pixels went with the layer.
    COLORREF c = 0;
    m_top->GetImage()->GetPixelRGB(0, 0, &c);
    EXPECT_EQ(c, RGB(255, 0, 0));

    QApplication::processEvents();
    const QImage shot = Shot();
    EXPECT_EQ(qGreen(shot.pixel(Client(12, 12))), 255);
    EXPECT_EQ(qGreen(shot.pixel(Client(34, 24))), 0);

    // Arrow keys nudge the active layer: 1 pixel, 25 with Shift.
    QTest::keyClick(m_view, Qt::Key_Left);
    EXPECT_EQ(Position(m_top).x, 29);
    QTest::keyClick(m_view, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(Position(m_top).y, -5);
}

TEST_F(MoveToolView, ChoosingTheToolFramesWhatADragWouldMove)
{
    // The white layer's frame runs along the canvas's top row in inverting ink.
    QApplication::processEvents();
    const QImage shot = Shot();
    EXPECT_LT(qRed(shot.pixel(Client(30, 0))), 128);
    EXPECT_EQ(qRed(shot.pixel(Client(30, 1))), 255);
}

TEST_F(MoveToolView, AGuidePulledOutOfTheTopRulerIsAdded)
{
    CRulerView* ruler = m_splitter->TopRuler();
    const QPoint onRuler(Client(20, 0).x(), 5);
    QTest::mousePress(ruler, Qt::LeftButton, Qt::NoModifier, onRuler);
    // The pointer goes on down into the image; the ruler keeps the button's events.
    const QPoint into = ruler->mapFromGlobal(m_view->Canvas()->mapToGlobal(Client(20, 25)));
    QTest::mouseMove(ruler, into);
    QTest::mouseRelease(ruler, Qt::LeftButton, Qt::NoModifier, into);
    const std::vector<GuideRecord*>* guides = m_doc.GetGuideList();
    ASSERT_NE(guides, nullptr);
    ASSERT_EQ(guides->size(), 1u);
    EXPECT_EQ((*guides)[0]->orientation, 0);
    EXPECT_EQ((*guides)[0]->position, 25);
    EXPECT_EQ(m_doc.GetUndoName(), "Add Horizontal Guide");
    EXPECT_EQ(Position(m_top).x, 10); // nothing else moved
}

TEST_F(MoveToolView, LockedGuidesStayWhereTheyAre)
{
    auto prompter = std::make_shared<RecordingPrompter>();
    SetMessagePrompter(prompter);
    m_doc.AddVerticalGuide(40, FALSE);
    if (!m_view->AreGuidesShown())
        m_view->ExecuteCommand(ID_VIEW_GUIDES);
    CCmdUI lock(ID_VIEW_LOCK_GUIDES);
    ASSERT_TRUE(m_view->UpdateCommand(&lock));
    EXPECT_TRUE(lock.enabled);
    EXPECT_EQ(lock.checked, 0);
    ASSERT_TRUE(m_view->ExecuteCommand(ID_VIEW_LOCK_GUIDES));
    m_view->UpdateCommand(&lock);
    EXPECT_EQ(lock.checked, 1);

    QWidget* canvas = m_view->Canvas();
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, Client(40, 30));
    QTest::mouseMove(canvas, Client(50, 30));
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, Client(50, 30));
    ASSERT_EQ(prompter->prompts.size(), 1u);
    EXPECT_EQ(prompter->prompts[0].text, "The guide is locked and can't be moved.");
    EXPECT_EQ((*m_doc.GetGuideList())[0]->position, 40);

    // Unlocked, the same drag moves it.
    m_view->ExecuteCommand(ID_VIEW_LOCK_GUIDES);
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, Client(40, 30));
    QTest::mouseMove(canvas, Client(50, 30));
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, Client(50, 30));
    EXPECT_EQ((*m_doc.GetGuideList())[0]->position, 50);
    SetMessagePrompter(nullptr);
}

} // namespace

// The intelligent lasso on a real image view: Shift-clicks around a square and a right click
// select the square in one step.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>

#include "base/settings/app_settings.h"
#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "image/DibImage.h"
#include "res/command_ids.h"
#include "tests/app/qt_app_support.h"
#include "tests/settings_test_support.h"
#include "tools/tool_registry.h"
#include "tools/tool_view.h"
#include "view/ImageObjectView.h"
#include "view/ImageViewWidget.h"

namespace {

// A white 60 x 40 canvas with a black square (20, 10)-(40, 30), in a 240 x 180 view.
class ScissorsView : public FreshProfileTest {
protected:
    void SetUp() override
    {
        FreshProfileTest::SetUp();
        TestQtApp();
        // The settings are global, so the whole struct is kept here and put back in TearDown.
        m_saved = g_appSettings;
        g_appSettings.fitOnOpen = 0;
        m_doc.SetCanvasSize(60, 40);
        auto* image = new CDibImage;
        image->CreateDIB(60, 40, 24);
        image->FillRGB(255, 255, 255);
        // Both ranges are half-open: the last black column is 39 and the last black row 29, which
        // are the corners the test clicks.
        for (int y = 10; y < 30; ++y)
            for (int x = 20; x < 40; ++x)
                image->SetPixelRGB(x, y, RGB(0, 0, 0));
        CSprite* layer = CreateLayerFromImage(nullptr, image, "layer", 100, 0, nullptr, &m_doc);
        m_doc.GetLayerList().AddTop(layer);
        m_doc.SetActiveLayerMember(layer);
        image->SetDocument(&m_doc);
        m_doc.SetSelection(CChannel::NewSelection(60, 40, &m_doc));

        m_view = std::make_unique<CImageObjectView>(&m_doc);
        m_view->resize(240, 180);
        m_view->show();
        m_view->OnInitialUpdate();
        QApplication::processEvents();
        CCmdUI lasso(ID_TOOL_INTELLIGENT_LASSO);
        ASSERT_TRUE(m_view->UpdateCommand(&lasso));
        ASSERT_TRUE(lasso.enabled);
        ASSERT_TRUE(m_view->ExecuteCommand(ID_TOOL_INTELLIGENT_LASSO));
        // With no current tool the comparison sees -1, so a failed switch ends in a failed
        // assertion and not in a null dereference.
        ASSERT_EQ(current_tool ? current_tool->type : -1, TOOL_TYPE_SCISSORS);
    }
    void TearDown() override
    {
        // The view goes while the document it points to still exists. The current tool is global
        // and does not go with the fixture, so it is destroyed explicitly.
        m_view.reset();
        tools_destroy_current();
        g_appSettings = m_saved;
        FreshProfileTest::TearDown();
    }

    // Asks the view for its own mapping, so the clicks hit the intended canvas pixels wherever the
    // canvas lies in the widget.
    QPoint Client(int x, int y) const
    {
        int cx, cy;
        m_view->GetToolView()->ImageToClient(x, y, &cx, &cy, nullptr);
        return QPoint(cx, cy);
    }
    QImage Shot() const { return m_view->Canvas()->grab().toImage(); }

    AppSettings m_saved;
    CImageDoc m_doc;
    // Declared after m_doc: members are destroyed in reverse order, so the view goes before the
    // document even without TearDown.
    std::unique_ptr<CImageObjectView> m_view;
};

TEST_F(ScissorsView, ShiftClicksAroundASquareAndARightClickSelectIt)
{
    const QImage before = Shot();
    QWidget* canvas = m_view->Canvas();
    // Clockwise over the square's own corner pixels. The fourth click does not return to the first
    // corner; closing the outline is left to the right click.
    for (const QPoint corner : {Client(20, 10), Client(39, 10), Client(39, 29), Client(20, 29)})
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::ShiftModifier, corner);
    QApplication::processEvents();
    EXPECT_NE(Shot(), before) << "the outline shows";

    // Lands outside the square, and (5, 5) must stay unselected below: the click finishes the
    // outline without adding its own position to it.
    QTest::mouseClick(canvas, Qt::RightButton, Qt::NoModifier, Client(5, 5));
    CChannel* selection = m_doc.GetSelection();
    selection->InvalidateBounds();
    EXPECT_EQ(selection->GetValueAt(30, 20), 255);
    EXPECT_EQ(selection->GetValueAt(25, 15), 255);
    EXPECT_EQ(selection->GetValueAt(5, 5), 0);
    EXPECT_EQ(selection->GetValueAt(50, 35), 0);
    EXPECT_EQ(m_doc.GetUndoName(), "Intelligent Lasso Select");
    // Zero means that each undo group opened on the way was closed again, so later edits do not
    // end up inside this step.
    EXPECT_EQ(m_doc.GetUndoGroupNesting(), 0);
}

} // namespace

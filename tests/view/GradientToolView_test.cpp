// The gradient tool on a real image view: a mouse drag shows its line while dragging and
// fills the selection when released.

#include <memory>

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "base/settings/app_settings.h"
#include "base/state/frame_globals.h"
#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "image/DibImage.h"
#include "res/command_ids.h"
#include "tests/app/qt_app_support.h"
#include "tests/view/view_test_document.h"
#include "tools/blend_tool.h"
#include "tools/tool_registry.h"
#include "tools/tool_view.h"
#include "view/ImageObjectView.h"

namespace {

// A white 60 x 40 canvas in a 200 x 150 view at 100 %, black to white as the colours, the
// left half selected and the gradient tool current.
class GradientToolView : public testing::Test {
protected:
    void SetUp() override
    {
        TestQtApp();
        m_saved = g_appSettings;
        g_appSettings.fitOnOpen = 0;
        m_fg = g_foregroundColor;
        m_bg = g_backgroundColor;
        g_foregroundColor = RGB(0, 0, 0);
        g_backgroundColor = RGB(255, 255, 255);

        m_layer = AddCanvasLayer(m_doc, NewWhiteImage(60, 40));
        m_doc.SetSelection(CChannel::NewSelection(60, 40, &m_doc));
        CDibImage* mask = m_doc.GetSelection()->GetImage();
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 30; ++x)
                mask->SetPixel(x, y, 255);
        m_doc.GetSelection()->InvalidateBounds();

        m_view = NewTestView<CImageObjectView>(m_doc);
        // The user's way in: the Gradient tool command chooses the blend tool.
        ASSERT_TRUE(m_view->ExecuteCommand(ID_TOOL_GRADIENT));
        ASSERT_EQ(current_tool ? current_tool->type : -1, TOOL_TYPE_BLEND);
    }
    void TearDown() override
    {
        m_view.reset();
        tools_destroy_current();
        blend_options_free();
        g_foregroundColor = m_fg;
        g_backgroundColor = m_bg;
        g_appSettings = m_saved;
    }

    QPoint Client(int x, int y) const
    {
        int cx, cy;
        m_view->GetToolView()->ImageToClient(x, y, &cx, &cy, nullptr);
        return QPoint(cx, cy);
    }
    int Red(int x, int y) const
    {
        COLORREF value = 0;
        m_layer->GetImage()->GetPixelRGB(x, y, &value);
        return GetRValue(value);
    }
    QImage Shot() const { return m_view->Canvas()->grab().toImage(); }

    AppSettings m_saved;
    COLORREF m_fg = 0, m_bg = 0;
    CImageDoc m_doc;
    CSprite* m_layer = nullptr;
    std::unique_ptr<CImageObjectView> m_view;
};

TEST_F(GradientToolView, DragShowsTheLineAndFillsTheSelection)
{
    QWidget* canvas = m_view->Canvas();
    const QImage before = Shot();
    const QPoint start = Client(0, 20), end = Client(29, 20), below = Client(15, 30);
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(canvas, end);
    // While dragging, the line shows over the image, which is still white.
    const QImage dragging = Shot();
    EXPECT_NE(dragging.pixel(Client(15, 20)), before.pixel(Client(15, 20)));
    EXPECT_EQ(dragging.pixel(below), before.pixel(below));
    EXPECT_EQ(Red(15, 20), 255);

    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, end);
    EXPECT_EQ(Red(0, 10), 0);
    EXPECT_EQ(Red(15, 10), static_cast<int>(15.0 / 29 * 255));
    EXPECT_EQ(Red(29, 10), 255);
    EXPECT_EQ(Red(35, 10), 255); // outside the selection
    EXPECT_EQ(m_doc.GetUndoName(), "Gradient");

    const QImage after = Shot();
    EXPECT_EQ(qRed(after.pixel(Client(0, 30))), 0);
    EXPECT_EQ(qRed(after.pixel(Client(45, 30))), 255);
    EXPECT_LT(qRed(after.pixel(Client(10, 30))), qRed(after.pixel(Client(20, 30))));
}

} // namespace

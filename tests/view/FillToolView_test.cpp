// The bucket fill tool on a real image view: the Fill Tool command chooses it and a click
// fills the connected area, which the view then shows.

#include <memory>

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "base/settings/app_settings.h"
#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "image/DibImage.h"
#include "platform/command_router.h"
#include "platform/registry.h"
#include "res/command_ids.h"
#include "tests/app/qt_app_support.h"
#include "tests/view/view_test_document.h"
#include "tools/bucket_tool.h"
#include "tools/patterns.h"
#include "tools/tool_registry.h"
#include "tools/tool_view.h"
#include "view/ImageObjectView.h"

namespace {

// A white 60 x 40 canvas split by a black bar over columns 30 to 34, in a 200 x 150 view at
// 100 %; red foreground; the fill tool chosen through its command.
class FillToolView : public testing::Test {
protected:
    void SetUp() override
    {
        TestQtApp();
        RegistryDelete(HKEY_CURRENT_USER, "Software\\Corvanti", nullptr);
        m_saved = g_appSettings;
        g_appSettings.fitOnOpen = 0;
        m_fg = g_foregroundColor;
        g_foregroundColor = RGB(255, 0, 0);

        CDibImage* image = NewWhiteImage(60, 40);
        image->FillRect(30, 0, 5, 40, RGB(0, 0, 0));
        m_layer = AddCanvasLayer(m_doc, image);

        m_view = NewTestView<CImageObjectView>(m_doc);
    }
    void TearDown() override
    {
        m_view.reset();
        tools_destroy_current();
        bucket_options_free();
        patterns_free_all();
        g_foregroundColor = m_fg;
        g_appSettings = m_saved;
        RegistryDelete(HKEY_CURRENT_USER, "Software\\Corvanti", nullptr);
    }

    QPoint Client(int x, int y) const
    {
        int cx, cy;
        m_view->GetToolView()->ImageToClient(x, y, &cx, &cy, nullptr);
        return QPoint(cx, cy);
    }
    COLORREF Pixel(int x, int y) const
    {
        COLORREF value = 0;
        m_layer->GetImage()->GetPixelRGB(x, y, &value);
        return value;
    }
    QImage Shot() const { return m_view->Canvas()->grab().toImage(); }

    AppSettings m_saved;
    COLORREF m_fg = 0;
    CImageDoc m_doc;
    CSprite* m_layer = nullptr;
    std::unique_ptr<CImageObjectView> m_view;
};

TEST_F(FillToolView, ClickFillsTheConnectedAreaAndTheViewShowsIt)
{
    CCmdUI ui(ID_TOOL_FILL);
    ASSERT_TRUE(m_view->UpdateCommand(&ui));
    EXPECT_TRUE(ui.enabled);
    ASSERT_TRUE(m_view->ExecuteCommand(ID_TOOL_FILL));
    ASSERT_EQ(current_tool ? current_tool->type : -1, TOOL_TYPE_BUCKET_FILL);

    QTest::mouseClick(m_view->Canvas(), Qt::LeftButton, Qt::NoModifier, Client(10, 20));
    EXPECT_EQ(Pixel(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(Pixel(29, 39), RGB(255, 0, 0));
    EXPECT_EQ(Pixel(32, 20), RGB(0, 0, 0));
    EXPECT_EQ(Pixel(40, 20), RGB(255, 255, 255));
    EXPECT_EQ(m_doc.GetUndoName(), "Fill");

    const QImage shown = Shot();
    EXPECT_EQ(shown.pixel(Client(5, 5)), qRgb(255, 0, 0));
    EXPECT_EQ(shown.pixel(Client(50, 5)), qRgb(255, 255, 255));

    // The pattern choice tiles the current pattern over the other side.
    patterns_load_all();
    WriteProfileInt("fill", "fill", BUCKET_CHOICE_PATTERN);
    QTest::mouseClick(m_view->Canvas(), Qt::LeftButton, Qt::NoModifier, Client(50, 20));
    COLORREF want = 0;
    current_pattern_image()->GetPixelRGB(40, 7, &want);
    EXPECT_EQ(Pixel(40, 7), want);
    EXPECT_EQ(Pixel(10, 7), RGB(255, 0, 0));
}

} // namespace

// The transform tools on a real image view: the toolbox commands choose them, a drag on a
// corner shows the outline, and a Shift release applies the transformation to the layer.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>

#include "base/settings/app_settings.h"
#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "canvas/DrawCore.h"
#include "canvas/ViewOverlay.h"
#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "document/transform/transform_resample.h"
#include "image/DibImage.h"
#include "platform/command_router.h"
#include "platform/registry.h"
#include "res/command_ids.h"
#include "tests/app/qt_app_support.h"
#include "tests/view/view_test_document.h"
#include "tools/tool_registry.h"
#include "tools/tool_view.h"
#include "tools/transform/transform_tool.h"
#include "view/ImageObjectView.h"
#include "view/ViewToolId.h"

namespace {

// A white 60 x 40 canvas with a black block in a 200 x 150 view at 100 %.
class TransformToolView : public testing::Test {
protected:
    void SetUp() override
    {
        TestQtApp();
        RegistryDelete(HKEY_CURRENT_USER, "Software\\Corvanti", nullptr);
        m_saved = g_appSettings;
        g_appSettings.fitOnOpen = 0;
        CDibImage* image = NewWhiteImage(60, 40);
        image->FillRect(10, 10, 20, 10, RGB(0, 0, 0));
        m_layer = AddCanvasLayer(m_doc, image);

        m_view = NewTestView<CImageObjectView>(m_doc);
    }
    void TearDown() override
    {
        m_view.reset();
        tools_destroy_current();
        SetViewToolId(VIEW_TOOL_NONE);
        g_appSettings = m_saved;
        RegistryDelete(HKEY_CURRENT_USER, "Software\\Corvanti", nullptr);
    }

    QPoint Client(int x, int y) const
    {
        int cx, cy;
        m_view->GetToolView()->ImageToClient(x, y, &cx, &cy, nullptr);
        return QPoint(cx, cy);
    }
    QImage Shot() const { return m_view->Canvas()->grab().toImage(); }
    bool Enabled(UINT id)
    {
        CCmdUI ui(id);
        m_view->UpdateCommand(&ui);
        return ui.enabled;
    }

    AppSettings m_saved;
    CImageDoc m_doc;
    CSprite* m_layer = nullptr;
    std::unique_ptr<CImageObjectView> m_view;
};

TEST_F(TransformToolView, EachToolCommandChoosesItsMode)
{
    const struct {
        UINT command;
        int type;
    } tools[] = {
        {ID_TOOL_ROTATE, TOOL_TYPE_ROTATE},
        {ID_TOOL_SCALE, TOOL_TYPE_SCALE},
        {ID_TOOL_SKEW, TOOL_TYPE_SKEW},
        {ID_TOOL_STRAIGHTEN, TOOL_TYPE_STRAIGHTEN},
        {ID_TOOL_CONTENT_AWARE_SCALE, TOOL_TYPE_CONTENT_SCALE},
        {ID_TOOL_PERSPECTIVE_CORRECTION, TOOL_TYPE_PERSPECTIVE},
    };
    for (const auto& t : tools) {
        EXPECT_TRUE(Enabled(t.command)) << t.command;
        ASSERT_TRUE(m_view->ExecuteCommand(t.command));
        ASSERT_NE(current_tool, nullptr);
        EXPECT_EQ(current_tool->type, t.type) << t.command;
    }
}

TEST_F(TransformToolView, RotateDragShowsTheOutlineAndShiftReleaseTurnsTheLayer)
{
    ASSERT_TRUE(m_view->ExecuteCommand(ID_TOOL_ROTATE));
    QWidget* canvas = m_view->Canvas();
    const QImage before = Shot();
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, Client(59, 39));
    QTest::mouseMove(canvas, Client(40, 45));
    const Matrix3 matrix = transform_tool_state(current_tool)->transform;
    EXPECT_NE(matrix.m[0][1], 0);
    // The turned frame shows over the untouched layer.
    const QImage dragging = Shot();
    EXPECT_NE(dragging, before);
    EXPECT_EQ(m_layer->GetImage()->GetWidth(), 60);

    CDibImage* image = m_layer->GetImage();
    if (g_appSettings.interpolation != INTERP_NEAREST) {
        ASSERT_TRUE(image->CreateAlpha(255));
    }
    int x = 0, y = 0;
    std::unique_ptr<CDibImage> expected(transform_image(image, image, 0, 0, &matrix, 0,
                                                        g_appSettings.interpolation, 3, 0,
                                                        TOOL_TYPE_ROTATE, &x, &y, FALSE));
    ASSERT_NE(expected, nullptr);
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::ShiftModifier, Client(40, 45));

    int ox = 0, oy = 0;
    image = m_layer->GetImage();
    image->GetOffset(ox, oy);
    EXPECT_EQ(ox, x);
    EXPECT_EQ(oy, y);
    ASSERT_EQ(image->GetWidth(), expected->GetWidth());
    ASSERT_EQ(image->GetHeight(), expected->GetHeight());
    for (int py = 0; py < image->GetHeight(); ++py)
        for (int px = 0; px < image->GetWidth(); ++px) {
            COLORREF a = 0, b = 0;
            image->GetPixelRGB(px, py, &a);
            expected->GetPixelRGB(px, py, &b);
            ASSERT_EQ(a, b) << px << ", " << py;
        }
    EXPECT_EQ(m_doc.GetUndoName(), "Rotate");
    // The fit-canvas command comes once the release is handled.
    QApplication::processEvents();
    EXPECT_NE(Shot(), dragging);
}

TEST_F(TransformToolView, TheFreeRotationFrameTurnsTowardsThePointer)
{
    m_doc.SetSelection(CChannel::NewSelection(60, 40, &m_doc));
    m_doc.GetSelection()->CombineRect(CHANNEL_OP_REPLACE, 10, 10, 20, 10);
    const QPoint topLeft = Client(10, 10);
    // Straight to the right the frame lies as the selection does.
    std::vector<POINT> frame = m_view->RotationOutline(POINT{topLeft.x() + 50, topLeft.y()});
    ASSERT_EQ(frame.size(), 5u);
    EXPECT_EQ(frame[0].x, topLeft.x());
    EXPECT_EQ(frame[0].y, topLeft.y());
    EXPECT_EQ(frame[2].x - frame[0].x, 20);
    EXPECT_EQ(frame[2].y - frame[0].y, 10);
    // Straight down it stands upright about the same centre.
    frame = m_view->RotationOutline(POINT{topLeft.x(), topLeft.y() + 50});
    EXPECT_EQ(std::abs(frame[2].x - frame[0].x), 10);
    EXPECT_EQ(std::abs(frame[2].y - frame[0].y), 20);
    EXPECT_EQ((frame[0].x + frame[2].x) / 2, topLeft.x() + 10);

    SetViewToolId(VIEW_TOOL_ROTATION_OUTLINE);
    const auto overlay = m_view->RubberBandOverlay();
    QWidget* canvas = m_view->Canvas();
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, Client(40, 30));
    ASSERT_EQ(overlay->Shapes().size(), 1u);
    QTest::mouseMove(canvas, Client(20, 35));
    ASSERT_EQ(overlay->Shapes().size(), 1u);
    const std::vector<POINT> shown = overlay->Shapes()[0].points;
    const std::vector<POINT> wanted =
        m_view->RotationOutline(POINT{Client(20, 35).x(), Client(20, 35).y()});
    ASSERT_EQ(shown.size(), wanted.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].x, wanted[i].x);
        EXPECT_EQ(shown[i].y, wanted[i].y);
    }
}

TEST_F(TransformToolView, WithPreviewTheTurnedPixelsShowMidDrag)
{
    WriteProfileInt("rotate", "preview", 1);
    ASSERT_TRUE(m_view->ExecuteCommand(ID_TOOL_ROTATE));
    QWidget* canvas = m_view->Canvas();
    const QImage before = Shot();
    ASSERT_EQ(qRed(before.pixel(Client(35, 5))), 255);
    // A quarter turn about the centre (30, 20) puts the black block at (30..40, 0..20).
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, Client(59, 39));
    QTest::mouseMove(canvas, Client(11, 49));
    const QImage dragging = Shot();
    EXPECT_LT(qRed(dragging.pixel(Client(35, 5))), 64);
    EXPECT_EQ(m_layer->GetImage()->GetWidth(), 60);
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, Client(11, 49));
    // Without Shift nothing is applied and the preview stays.
    EXPECT_EQ(m_doc.GetUndoStepCount(), 0);
    EXPECT_LT(qRed(Shot().pixel(Client(35, 5))), 64);
}

} // namespace

namespace {

TEST_F(TransformToolView, StraightenTurnsByTheDraggedLineAndEscDropsIt)
{
    ASSERT_TRUE(m_view->ExecuteCommand(ID_TOOL_STRAIGHTEN));
    QWidget* canvas = m_view->Canvas();
    const QImage before = Shot();
    // A line falling about 10 degrees from the horizontal, in image pixels.
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, Client(5, 10));
    QTest::mouseMove(canvas, Client(30, 14));
    QTest::mouseMove(canvas, Client(55, 19));
    EXPECT_NEAR(transform_tool_state(current_tool)->params[0] * 180 / M_PI, 10, 1.5);
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, Client(55, 19));
    EXPECT_NE(Shot(), before);

    QTest::keyClick(m_view.get(), Qt::Key_Escape);
    EXPECT_EQ(transform_tool_state(current_tool)->params[0], 0) << "Esc drops the pending turn";
    EXPECT_EQ(current_tool->view, m_view->GetToolView()) << "and starts over on the layer";
    EXPECT_EQ(m_layer->GetImage()->GetWidth(), 60);
    // Inside the layer, away from the frame the tool draws again, the picture is as before.
    const QImage after = Shot();
    for (const QRect& area : {QRect(12, 11, 12, 7), QRect(40, 25, 15, 10)})
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                ASSERT_EQ(after.pixel(Client(x, y)), before.pixel(Client(x, y))) << x << "," << y;
}

} // namespace

namespace {

TEST_F(TransformToolView, AfterStraightenAtFitToWindowOnlyTheNewFrameShows)
{
    // Straightened at Fit to Window with the canvas grown to fit: the view's mapping changes
    // after the frame of the result went on, and the frame must still come off whole.
    ASSERT_TRUE(m_view->ExecuteCommand(ID_VIEW_FIT_TO_WINDOW));
    ASSERT_TRUE(m_view->ExecuteCommand(ID_TOOL_STRAIGHTEN));
    QWidget* canvas = m_view->Canvas();
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, Client(5, 10));
    QTest::mouseMove(canvas, Client(30, 14));
    QTest::mouseMove(canvas, Client(55, 19));
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::ShiftModifier, Client(55, 19));
    EXPECT_EQ(m_doc.GetUndoName(), "Straighten");
    QApplication::processEvents(); // the canvas grows to fit the result
    ASSERT_GT(m_doc.GetWidth(), 60);

    // The overlay holds the frame of the result once, drawn where the view shows it now.
    const std::shared_ptr<ViewOverlay> overlay = transform_tool_state(current_tool)->core->dc;
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->Shapes().size(), 1u);
    // Taken off, nothing of it stays: the view shows the picture as without the tool.
    transform_tool_halt(current_tool, m_view->GetToolView());
    EXPECT_TRUE(overlay->IsEmpty());
    const QImage halted = Shot();
    tools_destroy_current();
    EXPECT_TRUE(halted == Shot()) << "marks of an earlier frame stayed on the view";
}

} // namespace

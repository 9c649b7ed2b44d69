// The rotate tool's image preview in the running program: its frame carries what the view
// shows under it, with the turned pixels over that.

#include <QAction>
#include <QApplication>
#include <QMouseEvent>

#include "base/settings/profile.h"
#include "canvas/DrawCore.h"
#include "canvas/ViewOverlay.h"
#include "res/command_ids.h"
#include "running_app.h"
#include "tools/tool_registry.h"
#include "tools/transform/transform_tool.h"
#include "view/ImageObjectView.h"
#include "view/ViewToolId.h"

namespace {

TEST_F(RunningAppTest, RotatePreviewFrameShowsTheImageUnderTheTurnedPixels)
{
    WriteProfileInt("rotate", "preview", 1);
    StartProgram();
    CMainFrame* frame = app->GetMainFrame();
    ASSERT_NE(Open(Bmp("turn.bmp", 60, 40)), nullptr);
    auto* view = dynamic_cast<CImageObjectView*>(frame->MDIGetActive()->GetActiveView());
    ASSERT_NE(view, nullptr);
    QWidget* canvas = view->Canvas();
    QApplication::processEvents();

    frame->UpdateCommandStates();
    QAction* rotate = nullptr;
    for (QAction* action : frame->Actions().ActionsFor(ID_TOOL_ROTATE))
        if (action->isEnabled())
            rotate = action;
    ASSERT_NE(rotate, nullptr);
    rotate->trigger();
    ASSERT_NE(current_tool, nullptr);
    TransformToolState* state = transform_tool_state(current_tool);
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(state->image_preview);

    const auto client = [&](int x, int y) {
        int cx = 0, cy = 0;
        view->Mapping().ImageToClient(x, y, &cx, &cy);
        return QPointF(cx, cy);
    };
    const auto send = [&](QEvent::Type type, int x, int y) {
        const QPointF at = client(x, y);
        QMouseEvent event(type, at, canvas->mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &event);
    };
    // A drag about the middle turns the box by about 20 degrees.
    send(QEvent::MouseButtonPress, 59, 20);
    send(QEvent::MouseMove, 58, 31);

    const ViewOverlay* overlay = state->core->dc.get();
    ASSERT_NE(overlay, nullptr);
    const OverlayShape* picture = nullptr;
    for (const OverlayShape& shape : overlay->Shapes())
        if (shape.kind == OverlayShape::Kind::Image)
            picture = &shape;
    ASSERT_NE(picture, nullptr);
    // The canvas's top-left pixel lies outside the turned box but inside the frame: the frame
    // shows the image's own colour there.
    const QPointF corner = client(0, 0);
    const int x = int(corner.x()) - picture->points[0].x;
    const int y = int(corner.y()) - picture->points[0].y;
    ASSERT_GE(x, 0);
    ASSERT_GE(y, 0);
    const unsigned char* p = cairo_image_surface_get_data(picture->image.get()) +
                             y * cairo_image_surface_get_stride(picture->image.get()) + x * 4;
    EXPECT_EQ(p[3], 255);
    EXPECT_EQ(p[0], 120); // blue, green, red of the image's colour
    EXPECT_EQ(p[1], 80);
    EXPECT_EQ(p[2], 40);
    send(QEvent::MouseButtonRelease, 58, 31);
    tools_destroy_current();
    SetViewToolId(VIEW_TOOL_NONE);
}

} // namespace

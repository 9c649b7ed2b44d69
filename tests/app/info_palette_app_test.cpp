// The Info palette in the running program follows the pointer over the image as it moves.

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>

#include "palettes/ImageInfo.h"
#include "palettes/PalettePanes.h"
#include "res/palette_controls.h"
#include "running_app.h"
#include "view/ImageObjectView.h"

namespace {

TEST_F(RunningAppTest, InfoPaletteFollowsThePointerOverTheImage)
{
    StartProgram();
    CMainFrame* frame = app->GetMainFrame();
    ASSERT_NE(Open(Bmp("info.bmp", 60, 40)), nullptr);
    auto* view = dynamic_cast<CImageObjectView*>(frame->MDIGetActive()->GetActiveView());
    ASSERT_NE(view, nullptr);
    ASSERT_NE(g_pInfoPalette, nullptr);
    QWidget* canvas = view->Canvas();
    QApplication::processEvents();

    // Only moves: no press, key or command asks for the idle pass that reads the cursor.
    const auto moveTo = [&](int x, int y) {
        int cx = 0, cy = 0;
        view->Mapping().ImageToClient(x, y, &cx, &cy);
        const QPointF at(cx, cy);
        const QPoint global = canvas->mapToGlobal(at.toPoint());
        QCursor::setPos(global);
        QMouseEvent event(QEvent::MouseMove, at, QPointF(global), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(canvas, &event);
        QApplication::processEvents();
    };
    const auto shown = [](UINT id) {
        return g_pInfoPalette->Readout().Text(id);
    };
    moveTo(12, 7);
    EXPECT_EQ(shown(IDC_INFO_X), "12");
    EXPECT_EQ(shown(IDC_INFO_Y), "7");
    moveTo(30, 21);
    EXPECT_EQ(shown(IDC_INFO_X), "30");
    EXPECT_EQ(shown(IDC_INFO_Y), "21");
}

} // namespace

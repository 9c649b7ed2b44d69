#pragma once
// The running program with one image open, for the adjustment dialogs' end-to-end tests.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

#include "app/shell/DockChildWnd.h"
#include "app/shell/MainFrame.h"
#include "app/shell/ZentroApp.h"
#include "base/state/program_state.h"
#include "document/ImageDoc.h"
#include "image/DibImage.h"
#include "image/ImageFormatRegistry.h"
#include "platform/command_router.h"
#include "platform/message_box.h"
#include "platform/registry.h"
#include "qt_app_support.h"
#include "temp_home.h"
#include "tools/tool_registry.h"
#include "view/ImageObjectView.h"

inline void SendMouse(QWidget* widget, QEvent::Type type, QPoint at,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::LeftButton, held,
                      modifiers);
    QCoreApplication::sendEvent(widget, &event);
}

class AdjustDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestQtApp();
        RegistryDelete(HKEY_CURRENT_USER, "Software\\Corvanti", nullptr);
        app = std::make_unique<CZentroApp>();
        ASSERT_TRUE(app->InitInstance({"velmora"}));
        SetMessagePrompter(prompter);
    }
    void TearDown() override
    {
        tools_destroy_current();
        app.reset();
        SetMessagePrompter(nullptr);
        RegistryDelete(HKEY_CURRENT_USER, "Software\\Corvanti", nullptr);
    }

    static bool Enabled(UINT id) { return TheCommandRouter().Update(id).enabled; }
    static bool Run(UINT id) { return TheCommandRouter().Execute(id); }

    // Opens an image whose pixel x of every row is grey x * 255 / (width - 1).
    void OpenRamp(int width = 16, int height = 4)
    {
        CDibImage image;
        ASSERT_TRUE(image.CreateDIB(width, height, 24));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                BYTE* p = image.GetPixelPtr(x, y);
                p[0] = p[1] = p[2] = static_cast<BYTE>(x * 255 / (width - 1));
            }
        const std::string path = folder / "ramp.bmp";
        ASSERT_NE(image.SaveToFile(path.c_str(), kSaveFormatBmp), 0);
        g_pProgramState->currentFileName = path;
        g_pProgramState->secondFileName = path;
        m_doc = dynamic_cast<CImageDoc*>(app->GetMainFrame()->OpenCurrentFile(FALSE, 0));
        ASSERT_NE(m_doc, nullptr);
        m_view = dynamic_cast<CImageObjectView*>(
            app->GetMainFrame()->MDIGetActive()->GetActiveView());
        ASSERT_NE(m_view, nullptr);
    }

    // A closed dialog leaves no window active offscreen, where the window system would
    // activate the main window again; the commands reach the image window only then.
    void ReactivateMainWindow()
    {
        app->GetMainFrame()->activateWindow();
        QCoreApplication::processEvents();
    }

    // The opened image's document and view (the dialogs take the activation from its
    // window).
    CImageDoc* Doc() const { return m_doc; }
    CImageObjectView* View() const { return m_view; }
    // The active image's blue, green and red bytes, row by row.
    std::vector<BYTE> Pixels() const
    {
        CDibImage* image = Doc()->GetActiveImage();
        std::vector<BYTE> bytes;
        for (int y = 0; y < image->GetHeight(); ++y)
            for (int x = 0; x < image->GetWidth(); ++x) {
                const BYTE* p = image->GetPixelPtr(x, y);
                bytes.insert(bytes.end(), p, p + 3);
            }
        return bytes;
    }

    // The ramp's first row (grey x * 17) as one byte per pixel.
    std::vector<BYTE> RampFirstRow() const
    {
        const std::vector<BYTE> all = Pixels();
        std::vector<BYTE> row;
        for (int x = 0; x < Doc()->GetActiveImage()->GetWidth(); ++x)
            row.push_back(all[3 * x]);
        return row;
    }

    // The shown dialog window of the view class; null when there is none.
    template <class DialogView> static DialogView* ShownDialog()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* view = dynamic_cast<DialogView*>(widget); view && view->isVisible())
                return view;
        return nullptr;
    }
    // The command, enabled once the image is open, run; its dialog.
    template <class DialogView> DialogView* RunForDialog(UINT command)
    {
        EXPECT_TRUE(Enabled(command));
        EXPECT_TRUE(Run(command));
        return ShownDialog<DialogView>();
    }

    std::shared_ptr<RecordingPrompter> prompter = std::make_shared<RecordingPrompter>();
    std::unique_ptr<CZentroApp> app;
    TempFolder folder;

private:
    CImageDoc* m_doc = nullptr;
    CImageObjectView* m_view = nullptr;
};

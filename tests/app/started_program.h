#pragma once
// The program started with its own document template (real image views), a prompter that
// records every message box, and a private folder for the images a test opens.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QTest>

#include "app/shell/MainFrame.h"
#include "app/shell/ZentroApp.h"
#include "base/state/program_state.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "image/DibImage.h"
#include "image/ImageFormatRegistry.h"
#include "platform/command_router.h"
#include "platform/message_box.h"
#include "platform/registry.h"
#include "qt_app_support.h"
#include "temp_home.h"
#include "view/ImageObjectView.h"
#include "view/ImageViewWidget.h"

class StartedProgramTest : public ::testing::Test {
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
        app.reset();
        SetMessagePrompter(nullptr);
        RegistryDelete(HKEY_CURRENT_USER, "Software\\Corvanti", nullptr);
    }

    // The main window in front with the keyboard, as the user works in it.
    void ActivateFrame()
    {
        CMainFrame* frame = app->GetMainFrame();
        frame->show();
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    }
    static bool Enabled(UINT id) { return TheCommandRouter().Update(id).enabled; }
    static bool Run(UINT id) { return TheCommandRouter().Execute(id); }
    // Whether the command's first menu entry is enabled once the frame updated its entries.
    bool MenuEnabled(UINT id)
    {
        app->GetMainFrame()->UpdateCommandStates();
        const std::vector<QAction*> actions = app->GetMainFrame()->Actions().ActionsFor(id);
        return !actions.empty() && actions.front()->isEnabled();
    }
    // The active layer's pixels, row by row.
    static std::vector<COLORREF> LayerPixels(CImageDoc* doc)
    {
        std::vector<COLORREF> pixels;
        const CDibImage* image = doc->GetActiveLayer()->GetImage();
        for (int y = 0; y < image->GetHeight(); ++y)
            for (int x = 0; x < image->GetWidth(); ++x) {
                COLORREF c = 0;
                image->GetPixelRGB(x, y, &c);
                pixels.push_back(c);
            }
        return pixels;
    }
    // Chooses the command's first enabled menu entry, as a user does.
    void ChooseFromMenu(UINT id)
    {
        app->GetMainFrame()->UpdateCommandStates();
        for (QAction* action : app->GetMainFrame()->Actions().ActionsFor(id))
            if (action->isEnabled()) {
                action->trigger();
                return;
            }
        ADD_FAILURE() << "no enabled entry for " << id;
    }
    // The shown window of the class `View`; null when none is shown.
    template <class View> static View* ShownDialog()
    {
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* view = dynamic_cast<View*>(widget); view && view->isVisible())
                return view;
        return nullptr;
    }
    // The document's image window as it is on screen; null image without a window.
    static QImage Shot(CImageDoc* doc)
    {
        auto* view = dynamic_cast<CImageObjectView*>(doc->GetImageView());
        if (!view)
            return {};
        view->Canvas()->repaint();
        return view->Canvas()->grab().toImage();
    }

    // Saves `image` as a BMP named `name` and opens it the way File > Open does.
    CImageDoc* OpenAsBmp(CDibImage& image, const std::string& name)
    {
        const std::string path = folder / name;
        EXPECT_NE(image.SaveToFile(path.c_str(), kSaveFormatBmp), 0);
        g_pProgramState->currentFileName = path;
        g_pProgramState->secondFileName = path;
        return dynamic_cast<CImageDoc*>(app->GetMainFrame()->OpenCurrentFile(FALSE, 0));
    }

    std::shared_ptr<RecordingPrompter> prompter = std::make_shared<RecordingPrompter>();
    std::unique_ptr<CZentroApp> app;
    TempFolder folder;
};

#pragma once
// A started program for tests that drive it end to end: image documents in image windows
// (with a blank view), BMP files in a private folder, and a prompter that records every
// question and answers from a script.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>

#include "app/shell/DockChildWnd.h"
#include "app/shell/MainFrame.h"
#include "app/shell/ZentroApp.h"
#include "base/state/program_state.h"
#include "document/ImageDoc.h"
#include "formats/bmp/BmpFile.h"
#include "image/DibImage.h"
#include "platform/message_box.h"
#include "platform/registry.h"
#include "qt_app_support.h"
#include "temp_home.h"

class RunningAppTest : public ::testing::Test {
protected:
    class BlankView : public CView {
    public:
        using CView::CView;
    };

    void SetUp() override
    {
        TestQtApp();
        RegistryDelete(HKEY_CURRENT_USER, "Software\\Corvanti", nullptr);
    }
    void TearDown() override
    {
        app.reset();
        SetMessagePrompter(nullptr);
        RegistryDelete(HKEY_CURRENT_USER, "Software\\Corvanti", nullptr);
    }

    CMainFrame* Start(const std::vector<std::string>& commandLine = {"velmora"})
    {
        app = std::make_unique<CZentroApp>();
        app->UseDocTemplate(std::make_unique<CMultiDocTemplate>(
            460, [] { return std::make_unique<CImageDoc>(); },
            [](CDocument* document) { return new BlankView(document); }));
        EXPECT_TRUE(app->InitInstance(commandLine));
        // Start-up put up the window side's message boxes; the test answers instead.
        prompts = std::make_shared<RecordingPrompter>();
        SetMessagePrompter(prompts);
        return app->GetMainFrame();
    }

    // The program as a user starts it, with its own image windows.
    CMainFrame* StartProgram()
    {
        app = std::make_unique<CZentroApp>();
        EXPECT_TRUE(app->InitInstance({"velmora"}));
        SetMessagePrompter(prompts);
        return app->GetMainFrame();
    }

    std::string Bmp(const std::string& name, int width = 6, int height = 4)
    {
        CDibImage image;
        EXPECT_TRUE(image.CreateDIB(width, height, 24));
        image.FillRGB(40, 80, 120);
        const std::string path = folder / name;
        EXPECT_TRUE(WriteBmpFile(image.GetHandle(), path.c_str(), nullptr));
        return path;
    }

    // A modified document whose file is gone: only a save brings the file back.
    std::string OpenModified(const std::string& name, int width = 6, int height = 4)
    {
        const std::string path = Bmp(name, width, height);
        CImageDoc* doc = Open(path);
        EXPECT_NE(doc, nullptr);
        doc->SetModifiedFlag(TRUE);
        std::filesystem::remove(path);
        return path;
    }

    // Opens `path` the way the Open command does; null when it did not open.
    CImageDoc* Open(const std::string& path)
    {
        g_pProgramState->currentFileName = path;
        g_pProgramState->secondFileName = path;
        return dynamic_cast<CImageDoc*>(app->GetMainFrame()->OpenCurrentFile(FALSE, 0));
    }

    std::vector<std::string> PromptTexts() const
    {
        std::vector<std::string> texts;
        for (const RecordingPrompter::Entry& entry : prompts->prompts)
            texts.push_back(entry.text);
        return texts;
    }

    // Lets closed windows go.
    static void Settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    TempFolder folder;
    std::shared_ptr<RecordingPrompter> prompts = std::make_shared<RecordingPrompter>();
    std::unique_ptr<CZentroApp> app;
};

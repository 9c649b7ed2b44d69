#pragma once
// A main window with the tool options pane docked at its top, made on a fresh profile, so
// that every page reads its settings from an empty store.

#include <memory>

#include <QMainWindow>

#include "app/qt_app_support.h"
#include "platform/message_box.h"
#include "settings_test_support.h"
#include "tooloptions/MyToolDockBar.h"
#include "tooloptions/ToolDlg.h"
#include "tooloptions/ToolOptionPage.h"

class ToolBarFixture : public FreshProfileTest {
protected:
    void SetUp() override
    {
        FreshProfileTest::SetUp();
        TestQtApp();
        SetMessagePrompter(prompter);
        window = std::make_unique<QMainWindow>();
        window->setCentralWidget(new QWidget);
        pane = new CMyToolDockBar(QStringLiteral("Tool Options"), window.get());
        ASSERT_EQ(pane->OnCreate(), 0);
        window->addDockWidget(Qt::TopDockWidgetArea, pane);
    }

    void TearDown() override
    {
        window.reset();
        SetMessagePrompter(nullptr);
        FreshProfileTest::TearDown();
    }

    template <class Page = ToolOptionPage>
    Page* PageOf(UINT pageId)
    {
        return dynamic_cast<Page*>(g_pToolDlg->PageWindow(pageId));
    }

    std::shared_ptr<RecordingPrompter> prompter = std::make_shared<RecordingPrompter>();
    std::unique_ptr<QMainWindow> window;
    CMyToolDockBar* pane = nullptr;
};

// File > New in the running program: the New Image dialog typed into, and the new image
// window it makes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "app/shell/DockChildWnd.h"
#include "app/shell/MainFrame.h"
#include "app/shell/ZentroApp.h"
#include "dialogs/NewImageDlgView.h"
#include "document/ImageDoc.h"
#include "platform/command_router.h"
#include "platform/registry.h"
#include "qt_app_support.h"
#include "res/command_ids.h"

namespace {

// Each test makes the program itself, after SetUp has cleared the stored settings, so the dialog
// comes up with its defaults whatever an earlier run left behind.
class NewImageCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestQtApp();
        RegistryDelete(HKEY_CURRENT_USER, "Software\\Corvanti", nullptr);
    }
    void TearDown() override
    {
        // The program goes first, so that anything it stores while shutting down is deleted with
        // the rest.
        app.reset();
        RegistryDelete(HKEY_CURRENT_USER, "Software\\Corvanti", nullptr);
    }

    std::unique_ptr<CZentroApp> app;
};

TEST_F(NewImageCommand, TypedSizeMakesAWhiteImageWindow)
{
    app = std::make_unique<CZentroApp>();
    ASSERT_TRUE(app->InitInstance({"velmora"}));
    ASSERT_TRUE(TheCommandRouter().Update(ID_FILE_NEW_IMAGE).enabled);

    bool typed = false;
    // Queued before the command, because Execute blocks while the dialog is open; the dialog's own
    // event loop then runs this.
    QTimer::singleShot(0, [&typed] {
        auto* view = dynamic_cast<NewImageDlgView*>(QApplication::activeModalWidget());
        if (!view)
            return;
        for (QLineEdit* edit : {view->WidthEdit(), view->HeightEdit()}) {
            // With the preset number selected, the typed digits replace it instead of being added
            // to it.
            edit->selectAll();
            QTest::keyClicks(edit, edit == view->WidthEdit() ? "120" : "90");
        }
        typed = true;
        view->accept();
    });
    EXPECT_TRUE(TheCommandRouter().Execute(ID_FILE_NEW_IMAGE));
    ASSERT_TRUE(typed);

    CDockChildWnd* window = app->GetMainFrame()->MDIGetActive();
    ASSERT_NE(window, nullptr);
    auto* doc = dynamic_cast<CImageDoc*>(window->GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetWidth(), 120);
    EXPECT_EQ(doc->GetHeight(), 90);
    EXPECT_EQ(doc->GetTitle(), "Untitled-1");
    // Handling layout and paint events can queue more of them, so several rounds are run before
    // the picture is taken.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();

    auto* viewWidget = dynamic_cast<QWidget*>(window->GetActiveView());
    ASSERT_NE(viewWidget, nullptr);
    const QImage shot = viewWidget->grab().toImage();
    // The whole view is counted, surroundings included, so the exact total of 10800 also shows
    // that nothing outside the canvas is pure white.
    int white = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            white += shot.pixel(x, y) == qRgb(255, 255, 255);
    // The canvas shows at its actual size: 120 x 90 white pixels.
    EXPECT_EQ(white, 120 * 90);
}

} // namespace

TEST_F(NewImageCommand, MarkedLabelsShowTheirKeysAndReachTheirFields)
{
    app = std::make_unique<CZentroApp>();
    ASSERT_TRUE(app->InitInstance({"velmora"}));
    bool looked = false;
    QTimer::singleShot(0, [&looked] {
        auto* view = dynamic_cast<NewImageDlgView*>(QApplication::activeModalWidget());
        if (!view)
            return;
        looked = true;
        for (QLabel* label : view->findChildren<QLabel*>()) {
            // Qt treats '&' in a label as a shortcut mark only when the label has a buddy, so only
            // marked labels need one.
            if (!label->text().contains('&'))
                continue;
            SCOPED_TRACE(label->text().toStdString());
            EXPECT_NE(label->buddy(), nullptr) << "the mark would show as a literal '&'";
            if (label->text() == "&Name:")
                EXPECT_EQ(label->buddy(), view->NameEdit());
            if (label->text() == "&Width:")
                EXPECT_EQ(label->buddy(), view->WidthEdit());
        }
        view->reject();
    });
    TheCommandRouter().Execute(ID_FILE_NEW_IMAGE);
    // If the timer had not found the dialog, no label would have been checked and the test would
    // pass for nothing.
    EXPECT_TRUE(looked);
}

#include "app/shell/single_instance.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>

#include "base/settings/profile.h"
#include "app/shell/MainFrame.h"
#include "app/shell/ZentroApp.h"
#include "formats/bmp/BmpFile.h"
#include "image/DibImage.h"
#include "platform/message_box.h"
#include "platform/registry.h"
#include "qt_app_support.h"
#include "saved_over_own_files.h"
#include "temp_home.h"

namespace {

// The first instance runs in this process; the second is the program itself, started with
// the same settings folder and a private socket name.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestQtApp();
        qputenv("VELMORA_INSTANCE_NAME",
                QStringLiteral("velmora-test-%1").arg(QCoreApplication::applicationPid()).toUtf8());
        RegistryDelete(HKEY_CURRENT_USER, "Software\\Corvanti", nullptr);
    }
    void TearDown() override
    {
        app.reset();
        SetMessagePrompter(nullptr);
        RegistryDelete(HKEY_CURRENT_USER, "Software\\Corvanti", nullptr);
        qunsetenv("VELMORA_INSTANCE_NAME");
    }

    CMainFrame* StartFirst()
    {
        app = std::make_unique<CZentroApp>();
        EXPECT_TRUE(app->InitInstance({"velmora"}));
        return app->GetMainFrame();
    }

    // Starts the program and lets this process serve it until it ends or `waitMs` pass.
    static std::unique_ptr<QProcess> StartSecond(const QStringList& args,
                                                 const QString& folder = QString())
    {
        auto process = std::make_unique<QProcess>();
        if (!folder.isEmpty())
            process->setWorkingDirectory(folder);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("ASAN_OPTIONS", "detect_leaks=0");
        process->setProcessEnvironment(env);
        process->start(QStringLiteral(VELMORA_EXECUTABLE), args);
        EXPECT_TRUE(process->waitForStarted(10000));
        return process;
    }

    static bool ServeUntilFinished(QProcess& process, int waitMs)
    {
        QElapsedTimer clock;
        clock.start();
        while (process.state() != QProcess::NotRunning && clock.elapsed() < waitMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return process.state() == QProcess::NotRunning;
    }

    std::unique_ptr<CZentroApp> app;
};

TEST_F(SingleInstanceTest, SecondStartHandsItsCommandLineToTheFirstAndEnds)
{
    WriteProfileInt("Options", "One Instance", 1);
    CMainFrame* frame = StartFirst();
    auto prompts = std::make_shared<RecordingPrompter>();
    SetMessagePrompter(prompts);

    auto second = StartSecond({"some photo.jpg", "/StartupTrayIcon"});
    ASSERT_TRUE(ServeUntilFinished(*second, 30000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    const std::string handedOver = frame->LastHandedOverCommandLine();
    const std::string missing = QDir::current().absoluteFilePath("some photo.jpg").toStdString();
    EXPECT_NE(handedOver.find("\"" + missing + "\" /StartupTrayIcon"), std::string::npos)
        << handedOver;
    // The first instance says that the handed-over file is not there.
    ASSERT_EQ(prompts->prompts.size(), 1u);
    EXPECT_EQ(prompts->prompts[0].text, "This file or folder " + missing + " does not exist.");
    SetMessagePrompter(nullptr);

    // Without a file name the first instance is only brought to the front.
    auto activateOnly = StartSecond({"/StartupTrayIcon"});
    ASSERT_TRUE(ServeUntilFinished(*activateOnly, 30000));
    EXPECT_EQ(activateOnly->exitCode(), 0);
    EXPECT_EQ(frame->LastHandedOverCommandLine(), handedOver);
}

TEST_F(SingleInstanceTest, FilesNamedFromAnotherFolderOpenInTheRunningProgramAndSaveThere)
{
    WriteProfileInt("Options", "One Instance", 1);
    CMainFrame* frame = StartFirst();
    auto prompts = std::make_shared<RecordingPrompter>();
    SetMessagePrompter(prompts);
    TempFolder folder;
    // The second start's folder and the files' own names hold quotes, blanks and backslashes.
    const std::filesystem::path start = folder / "say \"cheese\"";
    const char* names[] = {"here.bmp", "it's \"there\".bmp", "tabs/la\\ter \"\".bmp"};
    CDibImage image;
    ASSERT_TRUE(image.CreateDIB(5, 3, 24));
    image.FillRGB(40, 80, 120);
    for (const char* name : names) {
        std::filesystem::create_directories((start / name).parent_path());
        ASSERT_TRUE(WriteBmpFile(image.GetHandle(), (start / name).c_str(), nullptr));
    }

    // Named relative to the second start's own folder, which the first one does not share,
    // before and after a full name.
    auto second = StartSecond({names[0], QString::fromStdString(start / names[1]), names[2]},
                              QString::fromStdString(start.string()));
    ASSERT_TRUE(ServeUntilFinished(*second, 30000));
    EXPECT_EQ(second->exitCode(), 0);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    const std::vector<CDocument*> docs = app->GetOpenDocuments();
    ASSERT_EQ(docs.size(), 3u);
    for (std::size_t i = 0; i < docs.size(); ++i)
        EXPECT_EQ(docs[i]->GetPathName(), start / names[i]);
    EXPECT_NE(frame->MDIGetActive(), nullptr);
    ExpectEachSavedOverItsFile(*frame, docs, start);
    EXPECT_TRUE(prompts->prompts.empty());
}

TEST_F(SingleInstanceTest, WithoutTheSettingASecondStartRunsOnItsOwn)
{
    CMainFrame* frame = StartFirst();
    auto second = StartSecond({"other.jpg"});
    EXPECT_FALSE(ServeUntilFinished(*second, 3000)) << "the second instance should keep running";
    EXPECT_TRUE(frame->LastHandedOverCommandLine().empty());
    second->kill();
    second->waitForFinished(5000);
}

TEST_F(SingleInstanceTest, MalformedHandOverIsRefused)
{
    // A client that announces more than a command line can be gets disconnected unheard.
    std::vector<std::string> received;
    InstanceServer server(InstanceServerName(),
                          [&](const std::string& line) { received.push_back(line); });
    ASSERT_TRUE(server.Listen());
    QLocalSocket socket;
    socket.connectToServer(InstanceServerName());
    ASSERT_TRUE(socket.waitForConnected(3000));
    socket.write(QByteArray("C\xff\xff\xff\x7f", 5));
    socket.flush();
    QElapsedTimer clock;
    clock.start();
    while (socket.state() == QLocalSocket::ConnectedState && clock.elapsed() < 3000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        socket.waitForDisconnected(10);
    }
    EXPECT_NE(socket.state(), QLocalSocket::ConnectedState);
    EXPECT_TRUE(received.empty());
    // Nobody listening: the hand-over fails and start-up goes on as the first instance.
    EXPECT_FALSE(HandOverToRunningInstance(QStringLiteral("velmora-nobody-listens"), "x", 300));
}

}  // namespace

TEST_F(SingleInstanceTest, WithoutTheSettingTheNewWindowComesUpOnTopAndActive)
{
    // Another window has the focus when the program starts, as the running copy would.
    QWidget running;
    running.resize(300, 200);
    running.show();
    running.activateWindow();
    QCoreApplication::processEvents();
    CMainFrame* frame = StartFirst();
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(QApplication::activeWindow(), frame);
}

// The desktop's close of the main window while the program is busy (loading, saving): it is
// asked again once the command and all it asks have ended, in the program's own event loop,
// never inside a question of the command; a close asked while the program is saving for its
// own close is the same request. The questions are real message boxes, answered by clicks.

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include "app/shell/busy_work.h"
#include "app/shell/qt_platform.h"
#include "controls/open_dialog.h"
#include "document/SpriteList.h"
#include "res/command_ids.h"
#include "running_app.h"
#include "while_busy.h"

namespace {

namespace fs = std::filesystem;

// Answers each message box the program shows with a click on the scripted button, running
// the step's extra action (the user's next click) just after; a box with no script left is
// closed with Escape and noted. Each box's text is kept with the depth of event loops it ran
// in, to tell a box asked inside another from one asked after it.
class BoxAnswerer : public QObject {
public:
    struct Step {
        QMessageBox::StandardButton button;
        std::function<void()> then;
    };
    struct Seen {
        std::string text;
        int loopLevel;
    };

    explicit BoxAnswerer(std::vector<Step> script) : m_script(std::move(script))
    {
        connect(&m_timer, &QTimer::timeout, this, &BoxAnswerer::AnswerShownBox);
        m_timer.start(5);
    }

    std::vector<Seen> seen;
    // Restarted at each answer: the script's user is still at work.
    std::function<void()> onAnswer;

    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const Seen& box : seen)
            texts.push_back(box.text);
        return texts;
    }

private:
    void AnswerShownBox()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box == m_answered)
            return;
        m_answered = box;
        seen.push_back({box->text().toStdString(), QThread::currentThread()->loopLevel()});
        if (onAnswer)
            onAnswer();
        if (m_script.empty()) {
            seen.back().text += " (unscripted)";
            box->reject();
            return;
        }
        const Step step = m_script.front();
        m_script.erase(m_script.begin());
        box->button(step.button)->click();
        if (step.then)
            step.then();
    }

    std::vector<Step> m_script;
    QPointer<QMessageBox> m_answered;
    QTimer m_timer;
};

class HeldClose : public RunningAppTest {
protected:
    void SetUp() override
    {
        RunningAppTest::SetUp();
        // Every report of a busy command lets events through, whatever the machine's speed.
        m_pumpInterval = std::exchange(BusyWork::pumpIntervalMs, 0);
    }
    void TearDown() override
    {
        BusyWork::pumpIntervalMs = m_pumpInterval;
        RunningAppTest::TearDown();
    }

    // The program with its own message boxes, its frame shown.
    CMainFrame* StartShown()
    {
        CMainFrame* frame = Start();
        SetMessagePrompter(std::make_shared<QtMessagePrompter>());
        frame->resize(900, 600);
        frame->show();
        return frame;
    }

    // Runs the program's event loop from `start` until the program has gone quiet (the
    // boxes answered and a moment passed) or has closed.
    static void RunProgramLoop(BoxAnswerer& answerer, const std::function<void()>& start)
    {
        QEventLoop loop;
        QTimer quiet;
        quiet.setSingleShot(true);
        QObject::connect(&quiet, &QTimer::timeout, &loop, &QEventLoop::quit);
        answerer.onAnswer = [&quiet] { quiet.start(400); };
        QTimer::singleShot(0, &loop, start);
        quiet.start(400);
        loop.exec();
        answerer.onAnswer = nullptr;
        Settle();
    }

    static std::string Question(const std::string& path)
    {
        return "Save changes to " + fs::path(path).filename().string() + "?";
    }

private:
    int m_pumpInterval = 0;
};

} // namespace

// Two modified images; the program's close or File > Close All; Yes for the first image and
// the close box again while it saves. Under the program's own close, the second image is asked
// once, as that close asks it. Under Close All, Cancel for the second ends Close All, and only
// then is the program's close asked: its question is a box of its own, not one inside Close
// All's. The last answer decides what closes and what is saved.
TEST_F(HeldClose, ACloseDuringASaveIsAskedOnceAndNeverInsideAnotherQuestion)
{
    const struct {
        const char* name;
        std::function<void(CMainFrame*)> start;
        // Close All's Cancel for the second image comes before the close's question.
        bool closeAll;
    } ways[] = {
        {"the close box", [](CMainFrame* frame) { DesktopClose(frame->windowHandle()); }, false},
        {"File > Close All", [](CMainFrame*) { TheCommandRouter().Execute(ID_FILE_CLOSE_ALL); },
         true},
    };
    const struct {
        const char* name;
        QMessageBox::StandardButton button;
    } lastAnswers[] = {
        {"Cancel", QMessageBox::Cancel},
        {"No", QMessageBox::No},
        {"Yes", QMessageBox::Yes},
    };
    for (const auto& way : ways) {
        for (const auto& last : lastAnswers) {
            SCOPED_TRACE(std::string(way.name) + ", " + last.name);
            CMainFrame* frame = StartShown();
            const std::string first = OpenModified("first.bmp", 300, 200);
            const std::string second = OpenModified("second.bmp", 300, 200);
            CloseWhileBusy closeBox(frame->windowHandle());
            std::vector<BoxAnswerer::Step> script = {
                {QMessageBox::Yes, [&closeBox] { closeBox.Arm(); }}};
            std::vector<std::string> questions = {Question(first), Question(second)};
            if (way.closeAll) {
                script.push_back({QMessageBox::Cancel, nullptr});
                questions.push_back(Question(second));
            }
            script.push_back({last.button, nullptr});
            BoxAnswerer answerer(script);

            RunProgramLoop(answerer, [&way, frame] { way.start(frame); });

            EXPECT_TRUE(closeBox.deliveredWhileBusy);
            EXPECT_EQ(answerer.Texts(), questions);
            for (const BoxAnswerer::Seen& box : answerer.seen)
                EXPECT_EQ(box.loopLevel, answerer.seen.front().loopLevel)
                    << "asked inside another question: " << box.text;
            const bool closes = last.button != QMessageBox::Cancel;
            EXPECT_TRUE(fs::exists(first));
            EXPECT_EQ(fs::exists(second), last.button == QMessageBox::Yes);
            EXPECT_EQ(frame->isVisible(), !closes);
            EXPECT_EQ(CDockChildWnd::OpenWindowCount(), closes ? 0 : 2);
            app.reset();
            RegistryDelete(HKEY_CURRENT_USER, "Software\Corvanti", nullptr);
        }
    }
}

// Open as Layers with no image open, a damaged file among the files, the close box while the
// first file opens: the command fills its image and tells of the one bad file, and then the
// close asks for the new image.
TEST_F(HeldClose, ACloseDuringOpenAsLayersWaitsForTheCommandsMessages)
{
    const struct {
        const char* name;
        QMessageBox::StandardButton atClose;
        bool closes;
    } rows[] = {
        {"Cancel", QMessageBox::Cancel, false},
        {"No", QMessageBox::No, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CMainFrame* frame = StartShown();
        const std::vector<std::string> files = {Bmp("large.bmp", 1200, 900),
                                                folder.Write("damaged.bmp", "not a picture"),
                                                Bmp("good.bmp", 300, 200)};
        SetOpenDialogRunner([&files](const OpenDialogRequest&) {
            OpenDialogAnswer answer;
            answer.ok = true;
            answer.files = files;
            return answer;
        });
        CloseWhileBusy closeBox(frame->windowHandle());
        int layersWhenTold = -1;
        BoxAnswerer answerer({{QMessageBox::Ok, nullptr},
                              {QMessageBox::Ok,
                               [this, &layersWhenTold] {
                                   if (CImageDoc* doc = app->ActiveImageDocument())
                                       layersWhenTold = doc->GetLayerList().GetCount();
                               }},
                              {row.atClose, nullptr}});

        RunProgramLoop(answerer, [&closeBox] {
            closeBox.Arm();
            TheCommandRouter().Execute(ID_FILE_OPEN_AS_LAYERS);
        });
        SetOpenDialogRunner(nullptr);

        EXPECT_TRUE(closeBox.deliveredWhileBusy);
        ASSERT_EQ(answerer.seen.size(), 3u);
        EXPECT_EQ(answerer.seen[0].text, "Failed to load image object");
        EXPECT_EQ(answerer.seen[1].text, "Failed to load 1 image(s).");
        EXPECT_EQ(layersWhenTold, 2) << "the image was closed while the command filled it";
        EXPECT_EQ(answerer.seen[2].text, "Save changes to large.bmp?");
        EXPECT_EQ(frame->isVisible(), !row.closes);
        EXPECT_EQ(CDockChildWnd::OpenWindowCount(), row.closes ? 0 : 1);
        app.reset();
        RegistryDelete(HKEY_CURRENT_USER, "Software\\Corvanti", nullptr);
    }
}

// File > Open and a close box while the file loads: the file opens, then the close goes on as
// the close box's does, asking for the modified document first.
TEST_F(HeldClose, ACloseWhileAFileLoadsEndsTheProgramOnceTheFileIsOpen)
{
    const struct {
        const char* name;
        bool modified; // another image with changes is open
        std::vector<BoxAnswerer::Step> script;
        bool closes;
    } rows[] = {
        {"nothing to save", false, {}, true},
        {"Save changes? Cancel", true, {{QMessageBox::Cancel, nullptr}}, false},
        {"Save changes? No", true, {{QMessageBox::No, nullptr}}, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CMainFrame* frame = StartShown();
        const std::string photo = row.modified ? OpenModified("photo.bmp", 300, 200) : "";
        const std::string path = Bmp("large.bmp", 1200, 900);
        CloseWhileBusy closeBox(frame->windowHandle());
        BoxAnswerer answerer(row.script);
        bool visibleAfterLoad = false;

        RunProgramLoop(answerer, [&] {
            closeBox.Arm();
            EXPECT_NE(Open(path), nullptr);
            visibleAfterLoad = frame->isVisible();
        });

        EXPECT_TRUE(closeBox.deliveredWhileBusy);
        EXPECT_TRUE(visibleAfterLoad) << "closed in the middle of the load";
        EXPECT_EQ(answerer.Texts(), row.modified ? std::vector<std::string>{Question(photo)}
                                                 : std::vector<std::string>{});
        EXPECT_EQ(frame->isVisible(), !row.closes);
        EXPECT_EQ(CDockChildWnd::OpenWindowCount(), row.closes ? 0 : 2);
        app.reset();
        RegistryDelete(HKEY_CURRENT_USER, "Software\\Corvanti", nullptr);
    }
}

// A file named on the command line, the close box while it loads during the start: the
// program's loop, once it runs, ends the program.
TEST_F(HeldClose, ACloseWhileTheStartLoadsAFileEndsTheProgramOnceItsLoopRuns)
{
    const std::string path = Bmp("large.bmp", 1200, 900);
    CloseWhileBusy closeBox([this] { return app->GetMainFrame()->windowHandle(); });
    closeBox.Arm();
    CMainFrame* frame = Start({"velmora", path});
    ASSERT_TRUE(closeBox.deliveredWhileBusy);
    EXPECT_TRUE(frame->isVisible()) << "closed before the program's loop ran";
    EXPECT_EQ(CDockChildWnd::OpenWindowCount(), 1);
    BoxAnswerer answerer({});

    RunProgramLoop(answerer, [] {});

    EXPECT_EQ(answerer.Texts(), std::vector<std::string>{});
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(CDockChildWnd::OpenWindowCount(), 0);
}

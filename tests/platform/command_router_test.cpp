/*
 * Tests how a command id finds its handler along a chain of receivers, and how update rules decide
 * whether it may run. The fixture builds one receiver per stage, all writing to a shared log, and
 * the router asks for the chain through a callback. Execute and Update walk the chain in the order
 * panes, view, document, child, frame, application, and the first match wins. The last test is
 * separate: it checks status texts and nested wait cursors through a recording sink.
 */
#include "platform/command_router.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/status.h"

namespace {

// A receiver that records which commands reached it.
class Receiver : public CommandTarget {
public:
    Receiver(std::string name, std::vector<std::string>* log) : m_name(std::move(name)), m_log(log) {}
    void Handle(UINT id)
    {
        // The stored function captures this, so a receiver must not be moved or copied while its
        // handlers are in use.
        OnCommand(id, [this, id] { m_log->push_back(m_name + ":" + std::to_string(id)); });
    }

private:
    std::string m_name;
    std::vector<std::string>* m_log;
};

struct RouterFixture : ::testing::Test {
    // Declared before the receivers, which keep its address.
    std::vector<std::string> log;
    Receiver pane{"pane", &log}, view{"view", &log}, document{"document", &log},
        child{"child", &log}, frame{"frame", &log}, app{"app", &log};
    CommandChain chain;
    CommandRouter router;

    void SetUp() override
    {
        chain = {{&pane}, &view, &document, &child, &frame, &app};
        // The function reads the fixture's chain when it is called, so a test can change chain
        // afterwards without registering it again.
        router.SetChainSource([this] { return chain; });
    }
};

TEST_F(RouterFixture, CommandGoesToTheFirstReceiverThatHandlesItInChainOrder)
{
    // Receiver k handles ids 100 .. 100+k, so id 100+k is first handled by receiver k.
    Receiver* order[] = {&pane, &view, &document, &child, &frame, &app};
    for (int k = 0; k < 6; ++k)
        for (int id = 100; id <= 100 + k; ++id)
            order[k]->Handle(static_cast<UINT>(id));
    for (UINT id = 100; id <= 105; ++id)
        EXPECT_TRUE(router.Execute(id));
    EXPECT_EQ(log, (std::vector<std::string>{"pane:100", "view:101", "document:102", "child:103",
                                             "frame:104", "app:105"}));

    // Hidden panes are left out of the chain by the frame: the view is first again.
    log.clear();
    // The view also handles 100, so with no panes left the same command falls through to it.
    chain.panes.clear();
    EXPECT_TRUE(router.Execute(100));
    EXPECT_EQ(log, std::vector<std::string>{"view:100"});
}

TEST_F(RouterFixture, MissingStagesAreSkipped)
{
    app.Handle(7);
    chain = {{}, nullptr, nullptr, nullptr, &frame, &app};
    EXPECT_TRUE(router.Execute(7));
    EXPECT_EQ(log, std::vector<std::string>{"app:7"});
    EXPECT_FALSE(router.Execute(8));
}

TEST_F(RouterFixture, UnhandledCommandIsDisabledAndHandledOneEnabled)
{
    frame.Handle(10);
    EXPECT_TRUE(router.Update(10).enabled);
    EXPECT_FALSE(router.Update(11).enabled);
    EXPECT_FALSE(router.Execute(11));
    // A router without a chain source must answer "disabled" and "not run".
    CommandRouter noChain;
    EXPECT_FALSE(noChain.Update(10).enabled);
    EXPECT_FALSE(noChain.Execute(10));
}

TEST_F(RouterFixture, FirstUpdateHandlerInTheChainDecides)
{
    app.Handle(20);
    // The document's rule disables the command that the application would run.
    document.OnUpdateCommand(20, [](CCmdUI* ui) { ui->Enable(FALSE); });
    frame.OnUpdateCommand(20, [](CCmdUI* ui) { ui->Enable(TRUE); });
    // The document comes before the frame, so its FALSE stands and the frame's TRUE has no effect.
    // Execute follows the same rule, and the application's handler must not run.
    EXPECT_FALSE(router.Update(20).enabled);
    EXPECT_FALSE(router.Execute(20));
    EXPECT_TRUE(log.empty());

    // Registering again replaces the document's rule. The new one never calls Enable, and the
    // command is enabled because the application handles it.
    document.OnUpdateCommand(20, [](CCmdUI* ui) {
        ui->SetCheck(1);
        ui->SetText("Renamed");
    });
    const CCmdUI ui = router.Update(20);
    EXPECT_TRUE(ui.enabled);
    EXPECT_EQ(ui.checked, 1);
    EXPECT_EQ(ui.text.value_or(""), "Renamed");
    EXPECT_TRUE(router.Execute(20));
    EXPECT_EQ(log, std::vector<std::string>{"app:20"});

    // A rule cannot enable a command that nobody would run.
    document.OnUpdateCommand(21, [](CCmdUI* ui) {
        ui->Enable(TRUE);
        ui->SetCheck(1);
    });
    const CCmdUI orphan = router.Update(21);
    EXPECT_FALSE(orphan.enabled);
    EXPECT_EQ(orphan.checked, 1);
    EXPECT_FALSE(router.Execute(21));
}

TEST_F(RouterFixture, RangesCoverEveryIdAndTellWhichOneRan)
{
    std::vector<UINT> ran;
    UINT current = 32842;
    // Both ends belong to the range: 32844 runs and 32845 does not. One handler serves the whole
    // range, so it is passed the id.
    frame.OnCommandRange(32834, 32844, [&](UINT id) {
        ran.push_back(id);
        current = id;
    });
    frame.OnUpdateCommandRange(32834, 32844, [&](CCmdUI* ui) { ui->SetRadio(ui->m_nID == current); });
    EXPECT_TRUE(router.Update(32842).radio);
    EXPECT_FALSE(router.Update(32841).radio);
    EXPECT_TRUE(router.Execute(32841));
    EXPECT_TRUE(router.Execute(32844));
    EXPECT_FALSE(router.Execute(32845));
    EXPECT_EQ(ran, (std::vector<UINT>{32841, 32844}));
    EXPECT_TRUE(router.Update(32844).radio);
    // Setting the radio state also sets the check state.
    EXPECT_EQ(router.Update(32844).checked, 1);
}

TEST_F(RouterFixture, HandlerMayReplaceItsOwnTable)
{
    // A handler that rebinds its own id must not run a destroyed function object.
    int runs = 0;
    frame.OnCommand(30, [&] {
        ++runs;
        frame.OnCommand(30, [&] { runs += 10; });
    });
    // The first call adds 1 and installs the replacement, and the second adds 10, which makes 11.
    // A total of 2 would mean the old handler was still bound.
    EXPECT_TRUE(router.Execute(30));
    EXPECT_TRUE(router.Execute(30));
    EXPECT_EQ(runs, 11);
}

class RecordingSink : public StatusSink {
public:
    void SetStatusText(const std::string& text) override { texts.push_back(text); }
    void ShowWaitCursor(bool on) override { cursor.push_back(on); }
    std::vector<std::string> texts;
    std::vector<bool> cursor;
};

TEST(Status, TextAndNestedWaitCursorReachTheSink)
{
    // The test keeps its own reference, so the recorded values can be read after the sink has been
    // detached.
    auto sink = std::make_shared<RecordingSink>();
    SetStatusSink(sink);
    SetStatusText("Ready");
    SetStatusText(111u);
    {
        // The sink hears only the change from 0 to 1 and back, so two nested objects give one true
        // and one false.
        CWaitCursor outer;
        CWaitCursor inner;
        EXPECT_EQ(WaitCursorDepth(), 2);
    }
    EndWaitCursor();  // unmatched: ignored
    // If the unmatched call had taken the depth to -1, this one would bring it to 0 and the second
    // true would be missing.
    BeginWaitCursor();
    EndWaitCursor();
    SetStatusSink(nullptr);
    SetStatusText("not shown");
    EXPECT_EQ(sink->texts, (std::vector<std::string>{"Ready", "Default"}));
    EXPECT_EQ(sink->cursor, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(WaitCursorDepth(), 0);
}

}  // namespace

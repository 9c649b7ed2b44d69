// The document's commands that open the filters and styles browser and the batch dialog: off
// until the program installs the windows, then opening them on the document.

#include <gtest/gtest.h>

#include <vector>

#include "document/CommandLock.h"
#include "document/DocumentDialogs.h"
#include "effect_doc.h"
#include "platform/command_router.h"
#include "res/command_ids.h"
#include "settings_test_support.h"

namespace {

struct Opened {
    CImageDoc* doc;
    BOOL styles;
};
// Global because the hooks installed below capture nothing. One entry is added for each window
// opened, so the sizes count the openings.
std::vector<Opened> g_browsers;
std::vector<std::vector<CImageDoc*>> g_batches;

class BrowserAndBatchCommands : public FreshProfileTest {
protected:
    void TearDown() override
    {
        // The hook table outlives the test. Back at its default it has no windows installed, which
        // is the state the first checks of the test rely on.
        TheDocumentDialogs() = DocumentDialogs{};
        g_browsers.clear();
        g_batches.clear();
        // The lock is shared as well, and a lock left on would disable these commands in later
        // tests.
        SetCommandLock(FALSE);
        FreshProfileTest::TearDown();
    }
    static void Install()
    {
        TheDocumentDialogs().openFilterBrowser = [](CImageDoc* doc, BOOL styles) {
            g_browsers.push_back({doc, styles});
        };
        TheDocumentDialogs().openBatch = [](const std::vector<CImageDoc*>& docs) {
            g_batches.push_back(docs);
        };
    }
    static bool Enabled(CImageDoc& doc, UINT id)
    {
        // UpdateCommand leaves its answer in the CCmdUI object, so nothing is executed by asking.
        CCmdUI ui(id);
        doc.UpdateCommand(&ui);
        return ui.enabled;
    }
};

TEST_F(BrowserAndBatchCommands, OpenTheirWindowsOnTheDocument)
{
    AdjustDocument d{20, 20, varied_pixel, false};
    for (UINT id : {ID_FILTERS_BROWSER, ID_STYLES_BROWSER, ID_FILE_BATCH_ACTIVE_IMAGE})
        EXPECT_FALSE(Enabled(d.doc, id)) << "no window installed: " << id;
    Install();
    EXPECT_TRUE(Enabled(d.doc, ID_FILTERS_BROWSER));
    EXPECT_TRUE(Enabled(d.doc, ID_FILE_BATCH_ACTIVE_IMAGE));
    EXPECT_FALSE(Enabled(d.doc, ID_STYLES_BROWSER)) << "the layer has no alpha";

    d.doc.ExecuteCommand(ID_FILTERS_BROWSER);
    d.doc.ExecuteCommand(ID_FILE_BATCH_ACTIVE_IMAGE);
    // The styles command is executed although it has just been reported as disabled. The document
    // then refuses by itself with this single message, and the count of one browser below shows
    // that no window opened.
    ScopedPrompter prompter;
    d.doc.ExecuteCommand(ID_STYLES_BROWSER);
    EXPECT_EQ(prompter.Texts(),
              std::vector<std::string>{"The style layer needs alpha channel to create. "});
    ASSERT_EQ(g_browsers.size(), 1u);
    EXPECT_EQ(g_browsers[0].doc, &d.doc);
    EXPECT_FALSE(g_browsers[0].styles);
    ASSERT_EQ(g_batches.size(), 1u);
    EXPECT_EQ(g_batches[0], std::vector<CImageDoc*>{&d.doc});

    AdjustDocument layered{20, 20, varied_pixel, true};
    EXPECT_TRUE(Enabled(layered.doc, ID_STYLES_BROWSER));
    layered.doc.ExecuteCommand(ID_STYLES_BROWSER);
    ASSERT_EQ(g_browsers.size(), 2u);
    EXPECT_TRUE(g_browsers[1].styles);

    // This layer has alpha and both hooks are installed, so the lock is the only reason left for
    // the three commands to be off.
    SetCommandLock(TRUE);
    for (UINT id : {ID_FILTERS_BROWSER, ID_STYLES_BROWSER, ID_FILE_BATCH_ACTIVE_IMAGE})
        EXPECT_FALSE(Enabled(layered.doc, id)) << "locked: " << id;
}

} // namespace

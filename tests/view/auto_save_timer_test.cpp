// The active view saves its document into the auto-save folder on its timer.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "base/files/DataFolders.h"
#include "base/settings/app_settings.h"
#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/SpriteList.h"
#include "image/DibImage.h"
#include "platform/timers.h"
#include "temp_home.h"
#include "tests/app/qt_app_support.h"
#include "view/ImageObjectView.h"

namespace {

namespace fs = std::filesystem;

// Puts one view on an 8 x 6 document with a single layer and lets the test move time by hand: the
// view's timer runs on m_clock, so minutes pass only through Advance().
class AutoSaveTimerTest : public testing::Test {
protected:
    void SetUp() override
    {
        TestQtApp();
        SetTimerClock(m_clock);
        m_saved = g_appSettings;
        g_appSettings.autoSaveMinutes = 2;
        m_doc.SetCanvasSize(8, 6);
        auto* image = new CDibImage;
        image->CreateDIB(8, 6, 24);
        CSprite* layer = CreateLayerFromImage(nullptr, image, "layer", 100, 0, nullptr, &m_doc);
        m_doc.GetLayerList().AddTop(layer);
        m_doc.SetActiveLayer(layer);
        m_doc.SetModifiedFlag(TRUE);
        m_view = std::make_unique<CImageObjectView>(&m_doc);
        m_copy = fs::path(GetAutoSaveFolder()) /
                 ("ZJAuto" + std::to_string(m_doc.GetSerialNumber()) + ".zjw");
    }
    void TearDown() override
    {
        // The view goes first, while its document and the manual clock are still in place.
        m_view.reset();
        g_appSettings = m_saved;
        SetTimerClock(nullptr);
    }

    // Members are destroyed in reverse order, so the temporary home outlasts the document and the
    // view.
    TempHome m_home;
    std::shared_ptr<ManualTimerClock> m_clock = std::make_shared<ManualTimerClock>();
    AppSettings m_saved;
    CImageDoc m_doc;
    std::unique_ptr<CImageObjectView> m_view;
    fs::path m_copy;
};

TEST_F(AutoSaveTimerTest, SavesEveryPeriodWhileActiveAndOnlyWithTheSettingOn)
{
    g_appSettings.autoSave = 0;
    m_view->OnActivateView(TRUE);
    m_clock->Advance(2 * 60000);
    EXPECT_FALSE(fs::exists(m_copy)); // off: the timer runs but saves nothing
    EXPECT_EQ(m_clock->RunningCount(), 1);

    // The setting is read at each tick, not when the timer starts: switched on at minute 2, it
    // takes effect at the next tick, minute 4.
    g_appSettings.autoSave = 1;
    m_clock->Advance(60000);
    EXPECT_FALSE(fs::exists(m_copy));
    m_clock->Advance(60000);
    ASSERT_TRUE(fs::exists(m_copy));
    // Writing the auto-save copy does not count as saving the document, which stays modified.
    EXPECT_TRUE(m_doc.IsModified());

    // With the copy gone, a save by the inactive view during the next ten minutes, five periods,
    // would show.
    fs::remove(m_copy);
    m_view->OnActivateView(FALSE);
    EXPECT_EQ(m_clock->RunningCount(), 0);
    m_clock->Advance(10 * 60000);
    EXPECT_FALSE(fs::exists(m_copy));
}

} // namespace

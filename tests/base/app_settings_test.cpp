/*
 * Checks how settings travel between the stored profile and the running program: the defaults an
 * empty profile gives, the names and text forms a save writes, and what the next start reads back.
 * A test stages the profile with the WriteProfile functions or a save, calls Start and compares
 * the results. These land partly in the fixture's own `state` and partly in process-wide objects
 * such as g_appSettings and GetUndoSettings(), which outlive a single test. The one-instance flag
 * and the document tab settings are loaded by calls of their own, without Start.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "base/settings/app_settings.h"
#include "base/settings/mdi_tab_settings.h"
#include "base/settings/profile.h"
#include "base/state/program_state.h"
#include "base/state/screen_metrics.h"
#include "base/settings/UndoSettings.h"
#include "platform/global_blocks.h"
#include "platform/registry.h"
#include "platform/registry_store.h"
#include "platform/string_table.h"
#include "settings_test_support.h"

namespace {

class SettingsStoreTest : public FreshProfileTest {
protected:
    void TearDown() override
    {
        // Also reached by tests that never call Start, so it has to cope with the member of a
        // newly built ProgramState.
        FreeLockedGlobal(state.customPalette);
        FreshProfileTest::TearDown();
    }

    // A start as the program makes it: start-up load, then the first idle pass.
    void Start()
    {
        // A test may start twice. The old palette block must be released before the assignment
        // below overwrites the only pointer to it.
        FreeLockedGlobal(state.customPalette);
        // Only this member is reset. The process-wide settings keep their earlier values until the
        // load overwrites them.
        state = ProgramState();
        LoadSettings(state);
        LoadDeferredSettings(state);
    }

    ProgramState state;
};

// Lists the names in one section in stored order. Comparing the result with a vector therefore
// checks the order and also that no other name was written.
std::vector<std::string> ValueNames(const char* section)
{
    return RegistryStore::Instance().ValueNames(
        {"HKEY_CURRENT_USER", "Software", "Corvanti", "Velmora", "5.0", section});
}

} // namespace

TEST_F(SettingsStoreTest, AFreshProfileGivesEveryDefault)
{
    // Must come before Start, which derives the screen resolution and the text font height from
    // these metrics.
    SetScreenMetrics(ScreenMetrics{{0, 0, 1920, 1080}, 96, 96, FALSE});
    Start();
    const AppSettings& a = g_appSettings;
    // The table copies the values when it is built, so it has to follow Start. `name` is only a
    // label for failure messages and looks nothing up. The font size of -11 is 8 points at 96
    // pixels per inch: 8 * 96 / 72 = 10.67, rounded to 11 and negative because it gives the
    // character height without internal leading.
    const struct {
        const char* name;
        long long actual;
        long long expected;
    } ints[] = {
        {"Frame/MDI", g_bMaximizeChildren, 1},
        {"Options/Start Partial", a.startPartial, 0},
        {"Options/Start C:", a.startInDefaultDir, 1},
        {"Options/Reload", a.reloadOnStart, 0},
        {"Raw/White Balance", a.rawWhiteBalance, 0},
        {"Raw/Camera Matrix", a.rawCameraMatrix, 1},
        {"Raw/Highlight", a.rawHighlight, 0},
        {"Raw/Quality", a.rawQuality, 3},
        {"Raw/Auto Exposure", a.rawAutoExposure, 1},
        {"Options/Last Project", a.lastProject, 0},
        {"Options/Notify Change", a.notifyChange, 0},
        {"Options/Auto Reload", a.autoReload, 0},
        {"display/type", a.fitOnOpen, 0},
        {"Default/rotate", a.transformTool, 0},
        {"Default/text font size", state.textLogFont.lfHeight, -11},
        {"Default/tool options", g_bShowToolOptions, 1},
        {"Default/grid", a.showGrid, 0},
        {"Default/guide", a.showGuides, 1},
        {"Default/ruler", a.showRulers, 1},
        {"Default/snap", a.snap, 1},
        {"Options/Clear History", a.clearHistory, 0},
        {"Options/Auto Save 5", a.autoSave, 0},
        {"Options/Auto Save Time", a.autoSaveMinutes, 10},
        {"trans/color1", a.checkerColor1, 0xFFFFFF},
        {"trans/color2", a.checkerColor2, 0xC0C0C0},
        {"background/color", a.workspaceColor, 0xC0C0C0},
        {"ruler/unit", a.rulerUnit, 0},
        {"grid/unit", a.gridUnit, 0},
        {"grid/style", a.gridStyle, 0},
        {"grid/color", a.gridColor, 0x800000},
        {"alpha/tolerance", a.transparencyTolerance, 0},
        {"channel/opacity", a.channelOpacity, 50},
        {"channel/color", a.channelColor, 0},
        {"Default/interpolation", a.interpolation, 2},
        {"Default/undo level", GetUndoSettings().level, 40},
        {"Default/undo", GetUndoSettings().limit, 1},
        {"dithering", a.dithering, 0},
        {"palette type", a.paletteType, 2},
        {"Default/print header", state.printHeader, 1},
        {"Default/print option", state.imageParams.printMode, 3701},
        {"print orientation", state.printOrientation, 1},
        {"print copies", state.printCopies, 1},
        {"screen dpi x", state.screenDpiX, 96},
        {"screen dpi y", state.screenDpiY, 96},
        {"palette device", state.displayHasPalette, 0},
        {"palette size", state.paletteSize, 256},
    };
    // All rows share one EXPECT line, so the trace is what tells which setting failed.
    for (const auto& row : ints) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.actual, row.expected);
    }
    // The expected values 10, 1 and 0.5 are exact in binary, so the strict comparison holds for
    // members of either floating-point width.
    const struct {
        const char* name;
        double actual;
        double expected;
    } reals[] = {
        {"grid/fsize", a.gridSpacing, 10.0},
        {"print x scale", state.imageParams.printScaleX, 1.0},
        {"print y scale", state.imageParams.printScaleY, 1.0},
        {"print top", state.printMarginTop, 1.0},
        {"print bottom", state.printMarginBottom, 1.0},
        {"print left", state.printMarginLeft, 0.5},
        {"print right", state.printMarginRight, 0.5},
    };
    for (const auto& row : reals) {
        SCOPED_TRACE(row.name);
        EXPECT_DOUBLE_EQ(row.actual, row.expected);
    }
    // The default comes from the string resources, so the test compares with the resource and does
    // not repeat its text.
    EXPECT_EQ(a.filePatterns, LoadResString(329));
    EXPECT_STREQ(state.textLogFont.lfFaceName, "Courier New");
    // Weight 0 leaves the choice to the font system (FW_DONTCARE).
    EXPECT_EQ(state.textLogFont.lfWeight, 0);
    // Start-up allocates the palette's memory block but creates no palette handle yet.
    EXPECT_NE(state.customPalette, nullptr);
    EXPECT_EQ(state.customPaletteHandle, nullptr);
}

TEST_F(SettingsStoreTest, TextFontHeightFollowsTheScreenResolution)
{
    // The two resolutions differ so that the result shows which one is used: 8 * 144 / 72 = 16
    // from the vertical one, where the horizontal 120 would give about 13.
    SetScreenMetrics(ScreenMetrics{{0, 0, 1920, 1080}, 120, 144, FALSE});
    Start();
    EXPECT_EQ(state.textLogFont.lfHeight, -16); // 8 points at 144 pixels per inch
    EXPECT_EQ(state.screenDpiX, 120);
    // Replaces the metrics with default ones, so that the odd resolution does not reach later
    // tests.
    SetScreenMetrics(ScreenMetrics{});
}

TEST_F(SettingsStoreTest, SaveWritesTheKeysInTheirOrder)
{
    Start();
    // The frame's values are passed by the caller and are not part of `state`. The 0x808080 given
    // here is what the check of "foreground color" expects below.
    SaveSettings(state, FrameSettings{TRUE, TRUE, FALSE, 0x808080, 0xFFFFFF});

    EXPECT_EQ(ValueNames("Frame"), std::vector<std::string>{"MDI"});
    EXPECT_EQ(ValueNames("APP"), std::vector<std::string>{"Tray Icon"});
    EXPECT_EQ(ValueNames("Default"), (std::vector<std::string>{"grid",
                                                               "guide",
                                                               "ruler",
                                                               "snap",
                                                               "print option",
                                                               "print x scale",
                                                               "print y scale",
                                                               "print top",
                                                               "print bottom",
                                                               "print left",
                                                               "print right",
                                                               "undo level",
                                                               "undo",
                                                               "text font size",
                                                               "text font name",
                                                               "image buttons",
                                                               "shortcuts",
                                                               "dithering",
                                                               "palette type",
                                                               "foreground color",
                                                               "background color"}));
    EXPECT_EQ(ValueNames("Raw"),
              (std::vector<std::string>{"Auto Exposure", "White Balance", "Camera Matrix",
                                        "Highlight", "Quality"}));
    EXPECT_EQ(ValueNames("grid"), (std::vector<std::string>{"fsize", "unit", "style", "color"}));
    EXPECT_EQ(ValueNames("ruler"), std::vector<std::string>{"unit"});

    // Numbers are stored with two decimals and padded with blanks on the right to six characters,
    // so "1.00" carries two trailing blanks. The font name is stored as it is.
    const struct {
        const char* key;
        const char* text;
    } margins[] = {{"print top", "1.00  "},     {"print bottom", "1.00  "},
                   {"print left", "0.50  "},    {"print right", "0.50  "},
                   {"print x scale", "1.00  "}, {"text font name", "Courier New"}};
    for (const auto& m : margins) {
        SCOPED_TRACE(m.key);
        EXPECT_EQ(GetProfileString("Default", m.key), m.text);
    }
    // Five characters are taken by the number, which leaves one blank of padding.
    EXPECT_EQ(GetProfileString("grid", "fsize"), "10.00 ");
    // The last argument is the value for a missing key. It differs from the expected one in each
    // of these checks, so a key that was not written fails them.
    EXPECT_EQ(GetProfileInt("APP", "Tray Icon", 0), 1);
    EXPECT_EQ(GetProfileInt("Default", "foreground color", 0), 0x808080);
    EXPECT_EQ(GetProfileInt("Default", "palette type", 0), 2);
}

TEST_F(SettingsStoreTest, StoredValuesComeBackAtTheNextStart)
{
    // Written by hand without the padding a save would add; the load has to accept both forms.
    WriteProfileString("grid", "fsize", "12.5");
    WriteProfileInt("Options", "Auto Save 5", 1);
    // A save writes this name in small letters, so finding it here shows that names are matched
    // without regard to case.
    WriteProfileString("Default", "TEXT FONT NAME", "DejaVu Sans");
    // An empty text counts as no value: the margin becomes the default 1.0 and not 0.
    WriteProfileString("Default", "print top", "");
    WriteProfileString("Default", "print left", "0.25");
    WriteProfileInt("Default", "undo level", 12);
    Start();
    EXPECT_DOUBLE_EQ(g_appSettings.gridSpacing, 12.5);
    EXPECT_EQ(g_appSettings.autoSave, 1);
    EXPECT_STREQ(state.textLogFont.lfFaceName, "DejaVu Sans");
    EXPECT_FLOAT_EQ(state.printMarginTop, 1.0f);
    EXPECT_FLOAT_EQ(state.printMarginLeft, 0.25f);
    EXPECT_EQ(GetUndoSettings().level, 12);

    // Changed only in memory, so it takes the save below to carry it to the next start.
    g_appSettings.showRulers = 0;
    SaveSettings(state, FrameSettings{});
    // The save rewrites the hand-written "12.5" in its own form.
    EXPECT_EQ(GetProfileString("grid", "fsize"), "12.50 ");
    EXPECT_EQ(GetProfileString("Default", "print left"), "0.25  ");
    Start();
    EXPECT_EQ(g_appSettings.showRulers, 0);
    // The undo settings live outside the fixture, so the level of 12 would otherwise stay for
    // later tests.
    GetUndoSettings() = UndoSettings{};
}

// A face name longer than the record's 31 characters is cut before the character that would
// not fit, never inside a UTF-8 sequence.
TEST_F(SettingsStoreTest, LongFaceNamesAreCutAtACharacter)
{
    // The 30 letters leave one byte of the 31 free. The next character takes two bytes in UTF-8,
    // so it is dropped whole and the name ends after the letters.
    const std::string face = std::string(30, 'a') + "\xC3\xA9" + "tail";
    WriteProfileString("Default", "Text font name", face.c_str());
    Start();
    EXPECT_EQ(std::string(state.textLogFont.lfFaceName), std::string(30, 'a'));
}

TEST_F(SettingsStoreTest, ADamagedStoreFileGivesTheDefaults)
{
    // A valid level other than the default, so that finding 40 at the end shows it is no longer in
    // use.
    WriteProfileInt("Default", "undo level", 3);
    RegistryStore& store = RegistryStore::Instance();
    // The literal is split because a hex escape takes all hex digits that follow, and the "E"
    // would become part of it. The temporary stream closes at the end of the statement, so the
    // text is on disk before Reload reads it.
    std::ofstream(store.File(), std::ios::binary | std::ios::trunc) << "\x7f"
                                                                       "ELF garbage\n[[[";
    store.Reload();
    Start();
    EXPECT_EQ(GetUndoSettings().level, 40);
    EXPECT_EQ(g_appSettings.rawQuality, 3);
    // The operator += extends the file name itself, giving a neighbour of the store file that ends
    // in ".bad". Removing it is no error if it does not exist.
    std::filesystem::path kept = store.File();
    kept += ".bad";
    std::filesystem::remove(kept);
}

TEST_F(SettingsStoreTest, OneInstanceIsReadOnItsOwn)
{
    // Needs no Start. The function returns the flag and also leaves it in g_appSettings.
    EXPECT_EQ(LoadOneInstanceSetting(), 0);
    WriteProfileInt("Options", "One Instance", 1);
    EXPECT_EQ(LoadOneInstanceSetting(), 1);
    EXPECT_EQ(g_appSettings.oneInstance, 1);
}

TEST_F(SettingsStoreTest, DocumentTabSettings)
{
    // A newly built object and one loaded from an empty profile are not the same: the border size
    // is 2 before Load and 1 after it.
    MdiTabSettings tabs;
    EXPECT_EQ(tabs.tabBorderSize, 2);
    EXPECT_EQ(tabs.showTabs, 2);
    EXPECT_EQ(tabs.tabsStyle, 4);
    EXPECT_EQ(tabs.customTooltips, 0);
    tabs.Load();
    EXPECT_EQ(tabs.tabBorderSize, 1);

    tabs.showTabs = 0;
    tabs.tabsAutoColor = 1;
    tabs.Save();
    // Save writes all thirteen values, not just the two that were changed.
    EXPECT_EQ(ValueNames("Workspace"),
              (std::vector<std::string>{
                  "ShowMDITabs1", "TabsOnTop", "ActiveTabCloseButton", "TabsStyle", "TabsAutoColor",
                  "MDITabsIcons", "MDITabsDocMenu1", "DragMDITabs", "MDITabsContextMenu",
                  "MDITabsBorderSize", "DisableMDIChildRedraw", "FlatFrame", "CustomTooltips"}));
    // A second object, so the changed values can only have come from the profile.
    MdiTabSettings reread;
    reread.Load();
    EXPECT_EQ(reread.showTabs, 0);
    EXPECT_EQ(reread.tabsAutoColor, 1);
}

// The preferences sheet on screen: which pages apply at OK, what each writes at once, what
// waits for the close of the main window, and the values it refuses.

#include "dialogs/PreferencesSheetView.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include "app/qt_app_support.h"
#include "res/association_dialog.h"
#include "base/files/ProgramShortcuts.h"
#include "base/settings/UndoSettings.h"
#include "base/settings/app_settings.h"
#include "base/settings/profile.h"
#include "base/state/program_state.h"
#include "platform/global_blocks.h"
#include "dialogs/BrowseForFolderDlg.h"
#include "controls/ColorSwatchButton.h"
#include "dialogs/PreferencePageView.h"
#include "dialogs/modal_script.h"
#include "image/DibImage.h"
#include "image/TransparencyTile.h"
#include "platform/help_topic.h"
#include "platform/message_box.h"
#include "res/preference_pages.h"
#include "tests/settings_test_support.h"
#include "tests/temp_home.h"

namespace {

// Fallbacks for reading the profile. No test stores these values, so getting one back means that
// the key was not written, which differs from a stored 0 or empty text.
constexpr const char* kAbsent = "(absent)";
constexpr int kNoInt = -12345;

std::string Stored(const char* section, const char* key)
{
    return GetProfileString(section, key, kAbsent);
}

int StoredInt(const char* section, const char* key)
{
    return GetProfileInt(section, key, kNoInt);
}

// The chooser's answer: white.
int PickWhite(QColorDialog& chooser)
{
    chooser.setCurrentColor(Qt::white);
    return IDOK;
}

// Fixture that keeps a sheet and its window together. The tests change process-wide settings as
// well as the profile, so both the application and the undo settings are copied before each test
// and put back after it.
class Preferences : public FreshProfileTest {
protected:
    // Page numbers in tab order, used both as tab indexes and to look up a page's view.
    enum { General, ImageEditor, Grid, Comment };

    void SetUp() override
    {
        FreshProfileTest::SetUp();
        TestQtApp();
        saved = g_appSettings;
        savedUndo = GetUndoSettings();
        SetMessagePrompter(prompts);
    }
    void TearDown() override
    {
        SetMessagePrompter(nullptr);
        g_appSettings = saved;
        GetUndoSettings() = savedUndo;
        // Applying the Image Editor page makes this global tile; it is dropped so that the next
        // test does not find one in old colours.
        DestroyTransparencyTile();
        FreshProfileTest::TearDown();
    }

    // A fresh sheet and its window, on page `first`.
    void Open(int first = General)
    {
        // The old window refers to the old sheet, so it has to go before the sheet is replaced.
        view.reset();
        // The sheet asks this callback for the active image view. It answers that there is none
        // and counts the questions, which shows whether a page tried to reach an open image.
        sheet = std::make_unique<CPreferencesSheet>(nullptr, [this]() -> CImageObjectView* {
            ++activeViewAsked;
            return nullptr;
        });
        view = std::make_unique<PreferencesSheetView>(*sheet);
        view->Tabs()->setCurrentIndex(first);
    }
    template <class Widget> Widget* Item(int page, int id)
    {
        auto* widget = dynamic_cast<Widget*>(view->PageView(page)->Item(id));
        EXPECT_NE(widget, nullptr) << id;
        return widget;
    }
    // accept() can be refused by a page, so the result, not the call, tells whether the sheet
    // closed with OK.
    bool Accepted() const { return view->result() == QDialog::Accepted; }

    AppSettings saved;
    UndoSettings savedUndo;
    std::shared_ptr<RecordingPrompter> prompts = std::make_shared<RecordingPrompter>();
    std::unique_ptr<CPreferencesSheet> sheet;
    // Declared after the sheet so that it is destroyed first, as it refers to it.
    std::unique_ptr<PreferencesSheetView> view;
    int activeViewAsked = 0;
};

} // namespace

TEST_F(Preferences, TheSheetHasFourPagesAndOnlyTheShownOnesApply)
{
    g_appSettings.autoSaveMinutes = 10;
    g_appSettings.gridColor = RGB(4, 5, 6);
    Open();
    EXPECT_EQ(view->windowTitle(), "Preferences");
    ASSERT_EQ(view->Tabs()->count(), 4);
    const char* titles[] = {"General", "Image Editor", "Grid/Rulers/Guides", "Image Comment"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(view->Tabs()->tabText(i), titles[i]);

    view->accept();
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(StoredInt("Options", "Auto Save Time"), 10) << "the General page wrote its options";
    // One key from each group the unvisited Image Editor page would write. Finding none shows that
    // OK skipped the page and did not write defaults for it.
    for (auto [section, key] : {std::pair{"trans", "color1"}, {"display", "type"}, {"Default", "interpolation"}})
        EXPECT_EQ(StoredInt(section, key), kNoInt) << section << "/" << key;
    EXPECT_EQ(Stored("comment", "string"), kAbsent);
    EXPECT_EQ(g_appSettings.gridColor, RGB(4, 5, 6));
    // The unvisited Grid page did not apply, so the active view was not asked for.
    EXPECT_EQ(activeViewAsked, 0);

    // Cancel after visiting every page changes nothing either.
    ClearProfile();
    Open();
    for (int page : {ImageEditor, Grid, Comment})
        view->Tabs()->setCurrentIndex(page);
    Item<QPlainTextEdit>(Comment, IDC_DEFAULT_COMMENT)->setPlainText("mine");
    view->reject();
    EXPECT_EQ(Stored("comment", "string"), kAbsent);
    // Even the General page, which was shown and would have written at OK, leaves no key behind.
    EXPECT_EQ(StoredInt("Options", "Auto Save Time"), kNoInt);
}

TEST_F(Preferences, GeneralWritesItsOptionsAndKeepsTheHiddenOnes)
{
    g_appSettings.lastProject = 1;
    g_appSettings.autoSaveMinutes = 10;
    g_appSettings.filePatterns = "*.zjw;*.png;";
    Open();
    EXPECT_TRUE(Item<QLineEdit>(General, IDC_START_FOLDER)->isHidden());
    EXPECT_EQ(Item<QCheckBox>(General, IDC_LAST_PROJECT)->isChecked(), true);
    EXPECT_EQ(Item<QLineEdit>(General, IDC_AUTO_SAVE_MINUTES)->text(), "10");
    Item<QCheckBox>(General, IDC_AUTO_SAVE)->setChecked(true);
    Item<QLineEdit>(General, IDC_AUTO_SAVE_MINUTES)->setText("5");
    view->accept();
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(StoredInt("Options", "Auto Save 5"), 1);
    EXPECT_EQ(StoredInt("Options", "Auto Save Time"), 5);
    EXPECT_EQ(StoredInt("Options", "Last Project"), 1);
    EXPECT_EQ(StoredInt("APP", "Show Splash Screen"), 1);
    // Unchanged patterns are left out of the profile; the end of this test shows that changed ones
    // are stored.
    EXPECT_EQ(Stored("APP", "filters"), kAbsent) << "patterns equal to the current ones";
    EXPECT_EQ(g_appSettings.autoSaveMinutes, 5);

    // A later start reads the option back.
    g_appSettings = saved;
    ProgramState state{};
    // The global settings were put back to their old state just before, so the values checked
    // below can only come from the profile that OK wrote.
    LoadSettings(state);
    // Loading leaves a palette block in this local state, and the test has to free it.
    FreeLockedGlobal(state.customPalette);
    EXPECT_EQ(g_appSettings.autoSave, 1);
    EXPECT_EQ(g_appSettings.autoSaveMinutes, 5);

    // Reset puts the built-in patterns back, and changed patterns are written.
    Open();
    // A different text goes in first, so that Reset has something to replace.
    Item<QLineEdit>(General, IDC_FILE_PATTERNS)->setText("*.png;");
    Item<QPushButton>(General, IDC_RESET_FILE_PATTERNS)->click();
    EXPECT_TRUE(Item<QLineEdit>(General, IDC_FILE_PATTERNS)->text().startsWith("*.zjw;*.bmp;*.dib;"));
    Item<QLineEdit>(General, IDC_FILE_PATTERNS)->setText("*.png;");
    view->accept();
    EXPECT_EQ(Stored("APP", "filters"), "*.png;");
    EXPECT_EQ(g_appSettings.filePatterns, "*.png;");
}

TEST_F(Preferences, NumbersOutsideTheirRangeKeepTheSheetOpenOnTheirPage)
{
    const struct {
        int page;
        int id;
        const char* typed;
        const char* message;
    } cases[] = {
        {General, IDC_AUTO_SAVE_MINUTES, "101", "Enter an integer between 0 and 100."},
        {General, IDC_AUTO_SAVE_MINUTES, "soon", "Enter an integer."},
        {ImageEditor, IDC_UNDO_LEVEL, "-1", "Enter an integer between 0 and 100."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Profile and messages are emptied for each case, so the missing key and the message count
        // below belong to this case alone.
        ClearProfile();
        prompts->prompts.clear();
        Open(c.page);
        Item<QLineEdit>(c.page, c.id)->setText(c.typed);
        // Neither another page nor OK takes the value.
        view->Tabs()->setCurrentIndex(Comment);
        EXPECT_EQ(view->Tabs()->currentIndex(), c.page);
        view->accept();
        EXPECT_NE(view->result(), QDialog::Accepted);
        EXPECT_EQ(view->Tabs()->currentIndex(), c.page);
        // One message for the refused change of tab and one for the refused OK; the one checked
        // next comes from OK.
        ASSERT_EQ(prompts->prompts.size(), 2u);
        EXPECT_EQ(prompts->prompts[1].text, c.message);
        // A refused OK writes nothing at all, not even the General options when the bad number is
        // on the Image Editor page.
        EXPECT_EQ(StoredInt("Options", "Auto Save Time"), kNoInt);
    }
}

TEST_F(Preferences, DesktopPlacesAreMadeAtEveryOkAndRemovedWhenCleared)
{
    // Redirects the home folder, so the shortcuts are made there and not on the desktop of whoever
    // runs the tests. The path below is asked for after this.
    TempHome home;
    ::unsetenv("VELMORA_NO_DESKTOP_INTEGRATION");
    const std::string desktop = DesktopShortcutPath();
    // The second round starts with the shortcut deleted by hand, so it passes only if OK makes the
    // file again.
    for (int round = 0; round < 2; ++round) {
        Open();
        Item<QCheckBox>(General, IDC_DESKTOP_ICON)->setChecked(true);
        view->accept();
        EXPECT_TRUE(std::filesystem::exists(desktop));
        std::filesystem::remove(desktop);
    }
    Open();
    // The file was removed outside the dialog and the box is clear: it shows what is on the
    // desktop, not the last choice.
    EXPECT_FALSE(Item<QCheckBox>(General, IDC_DESKTOP_ICON)->isChecked());
    Item<QCheckBox>(General, IDC_START_MENU_ICON)->setChecked(true);
    view->accept();
    Open();
    EXPECT_TRUE(Item<QCheckBox>(General, IDC_START_MENU_ICON)->isChecked());
    Item<QCheckBox>(General, IDC_START_MENU_ICON)->setChecked(false);
    view->accept();
    // Clearing the box and pressing OK removes the shortcut that the earlier OK had made.
    EXPECT_FALSE(HasStartMenuShortcut());
    ::setenv("VELMORA_NO_DESKTOP_INTEGRATION", "1", 1);
}

TEST_F(Preferences, ImageEditorColoursOpenTheChooserAtTheirColourAndDefaultRestoresTheBuiltIns)
{
    g_appSettings.checkerColor2 = RGB(10, 20, 30);
    g_appSettings.interpolation = 0;
    Open(ImageEditor);
    {
        COLORREF shown = 0;
        // Set up before the click, because the click does not return until the chooser is closed.
        // This script notes the colour the chooser opened with and cancels, so nothing is taken
        // over.
        ModalScript<QColorDialog> script([&shown](QColorDialog& chooser) {
            const QColor colour = chooser.currentColor();
            shown = RGB(colour.red(), colour.green(), colour.blue());
            return IDCANCEL;
        });
        Item<ColorSwatchButton>(ImageEditor, IDC_CHECKER_COLOR2)->click();
        EXPECT_EQ(shown, RGB(10, 20, 30));
    }
    // Changed from the default first, so the 40 expected after the button is pressed shows a real
    // reset.
    Item<QLineEdit>(ImageEditor, IDC_UNDO_LEVEL)->setText("7");
    Item<QPushButton>(ImageEditor, IDC_IMAGE_DEFAULTS)->click();
    EXPECT_EQ(Item<QLineEdit>(ImageEditor, IDC_UNDO_LEVEL)->text(), "40");
    EXPECT_EQ(Item<ColorSwatchButton>(ImageEditor, IDC_CHECKER_COLOR2)->Color(), RGB(192, 192, 192));
    view->accept();
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(StoredInt("trans", "color1"), static_cast<int>(RGB(255, 255, 255)));
    EXPECT_EQ(StoredInt("trans", "color2"), static_cast<int>(RGB(192, 192, 192)));
    EXPECT_EQ(StoredInt("background", "color"), static_cast<int>(RGB(192, 192, 192)));
    EXPECT_EQ(StoredInt("display", "type"), 0);
    // The test began with 0, so the 2 comes from the Default button.
    EXPECT_EQ(StoredInt("Default", "interpolation"), 2);
    EXPECT_EQ(g_appSettings.checkerColor2, RGB(192, 192, 192));
    // The palettes' transparency tile is made again in the new colours.
    ASSERT_NE(g_pTransparencyTile, nullptr);
    EXPECT_EQ(g_pTransparencyTile->GetWidth(), kTransparencyTileSide);
    // The points at x = 5 and x = 15 lie in neighbouring squares of the checker pattern, so the
    // two checks read one colour each.
    EXPECT_EQ(g_pTransparencyTile->GetPixelValue(5, 5), static_cast<LONG>(RGB(255, 255, 255)));
    EXPECT_EQ(g_pTransparencyTile->GetPixelValue(15, 5), static_cast<LONG>(RGB(192, 192, 192)));
    // The undo level takes effect in memory at OK, while its profile key is still missing.
    EXPECT_EQ(GetUndoSettings().level, 40);
    EXPECT_EQ(StoredInt("Default", "undo level"), kNoInt) << "written when the main window closes";

    // A colour taken in the chooser, and unlimited undo.
    Open(ImageEditor);
    {
        ModalScript<QColorDialog> script(PickWhite);
        Item<ColorSwatchButton>(ImageEditor, IDC_WORKSPACE_COLOR)->click();
    }
    // Index 0 of this radio group is unlimited undo and index 1 the limited one, as the check
    // after Default shows.
    view->PageView(ImageEditor)->SetRadioIndex(IDC_UNDO_UNLIMITED, 0);
    Item<QLineEdit>(ImageEditor, IDC_UNDO_LEVEL)->setText("7");
    view->accept();
    EXPECT_EQ(g_appSettings.workspaceColor, RGB(255, 255, 255));
    EXPECT_EQ(GetUndoSettings().limit, FALSE);
    // The typed level is kept even though unlimited undo does not use it.
    EXPECT_EQ(GetUndoSettings().level, 7);

    // Default brings back the limit of 40 levels, not only the number.
    Open(ImageEditor);
    Item<QPushButton>(ImageEditor, IDC_IMAGE_DEFAULTS)->click();
    EXPECT_EQ(view->PageView(ImageEditor)->GetRadioIndex(IDC_UNDO_UNLIMITED), 1);
    view->accept();
    EXPECT_EQ(GetUndoSettings().limit, TRUE);
    EXPECT_EQ(GetUndoSettings().level, 40);
}

TEST_F(Preferences, GridValuesAreTakenOnlyWithTheGridShown)
{
    g_appSettings.showGrid = 0;
    g_appSettings.gridColor = RGB(0, 0, 128);
    g_appSettings.gridSpacing = 10.0;
    g_appSettings.gridStyle = 3;
    Open(Grid);
    EXPECT_EQ(Item<QComboBox>(Grid, IDC_GRID_STYLE)->currentIndex(), 1) << "styles above 1 are dots";
    // The colour button follows the style: it is off for dots, index 1, and comes on when style 0
    // is chosen, although the grid itself is hidden.
    EXPECT_FALSE(Item<ColorSwatchButton>(Grid, IDC_GRID_COLOR)->isEnabled());
    Item<QComboBox>(Grid, IDC_GRID_STYLE)->setCurrentIndex(0);
    EXPECT_TRUE(Item<ColorSwatchButton>(Grid, IDC_GRID_COLOR)->isEnabled());
    EXPECT_EQ(Item<QLineEdit>(Grid, IDC_GRID_SIZE)->text(), "10.00");
    {
        ModalScript<QColorDialog> script(PickWhite);
        Item<ColorSwatchButton>(Grid, IDC_GRID_COLOR)->click();
    }
    Item<QLineEdit>(Grid, IDC_GRID_SIZE)->setText("2.5");
    Item<QComboBox>(Grid, IDC_RULER_UNIT)->setCurrentIndex(2);
    Item<QCheckBox>(Grid, IDC_SNAP_TO_GUIDES)->setChecked(false);
    view->accept();
    // White was picked and 2.5 typed, but with the grid hidden both are dropped at OK and the old
    // values stay.
    EXPECT_EQ(g_appSettings.gridColor, RGB(0, 0, 128));
    EXPECT_EQ(g_appSettings.gridSpacing, 10.0);
    // The ruler unit and the snap option do not depend on the grid being shown, so they are taken
    // in the same OK that drops the grid values.
    EXPECT_EQ(g_appSettings.rulerUnit, 2);
    EXPECT_EQ(g_appSettings.snap, 0);
    // Applying this page asks for the active view once; with none open the settings are still
    // taken.
    EXPECT_EQ(activeViewAsked, 1);
    EXPECT_EQ(StoredInt("ruler", "unit"), kNoInt) << "written when the main window closes";

    Open(Grid);
    Item<QCheckBox>(Grid, IDC_SHOW_GRID)->setChecked(true);
    Item<QLineEdit>(Grid, IDC_GRID_SIZE)->setText("2.5");
    Item<QComboBox>(Grid, IDC_GRID_UNIT)->setCurrentIndex(1);
    view->accept();
    EXPECT_EQ(g_appSettings.showGrid, 1);
    EXPECT_EQ(g_appSettings.gridSpacing, 2.5);
    EXPECT_EQ(g_appSettings.gridUnit, 1);
    // Style 3 was shown as index 1 and is stored as shown. It also proves that the style 0 chosen
    // while the grid was hidden was not kept, or this would be 0.
    EXPECT_EQ(g_appSettings.gridStyle, 1);
}

TEST_F(Preferences, TheCommentPageStoresTheCommentForNewImages)
{
    Open(Comment);
    // The profile is empty here, so this is the built-in text.
    EXPECT_EQ(Item<QPlainTextEdit>(Comment, IDC_DEFAULT_COMMENT)->toPlainText(), "Created with Velmora");
    Item<QPlainTextEdit>(Comment, IDC_DEFAULT_COMMENT)->setPlainText("Shot on the coast\nby me");
    view->accept();
    // The line break has to survive being stored and read back.
    EXPECT_EQ(Stored("comment", "string"), "Shot on the coast\nby me");
}

TEST_F(Preferences, F1AsksForTheImageEditorTopicOnItsTwoPages)
{
    std::vector<int> topics;
    // Stands in for the help viewer and collects the topics asked for, so an empty list means that
    // F1 did nothing on that page.
    SetHelpHandler([&topics](int topic) { topics.push_back(topic); });
    Open();
    const struct {
        int page;
        std::vector<int> asked;
    } cases[] = {{General, {}}, {ImageEditor, {92}}, {Grid, {92}}, {Comment, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        topics.clear();
        view->Tabs()->setCurrentIndex(c.page);
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        // Sent straight to the window and handled before the call returns, so neither focus nor an
        // event loop is needed.
        QApplication::sendEvent(view.get(), &f1);
        EXPECT_EQ(topics, c.asked);
    }
    // The handler refers to the local list, so it has to be removed before the list goes out of
    // scope.
    SetHelpHandler(nullptr);
}

TEST_F(Preferences, DesktopOptionsNameThisDesktopsPlaces)
{
    Open(General);
    EXPECT_EQ(Item<QCheckBox>(General, IDC_LOAD_AT_SESSION_START)->text(), "&Load at login");
    EXPECT_EQ(Item<QCheckBox>(General, IDC_START_MENU_ICON)->text(), "Create Icon in Application &Menu");
    // Covers check boxes, radio buttons and push buttons alike, at any depth below the window, and
    // so not only those of the General page.
    for (QAbstractButton* option : view->findChildren<QAbstractButton*>()) {
        EXPECT_FALSE(option->text().contains("Windows")) << option->text().toStdString();
        EXPECT_FALSE(option->text().contains("Start Menu")) << option->text().toStdString();
    }
    EXPECT_NE(std::string(kAssociationPrompt).find("as your default image editing program"), std::string::npos);
}

TEST_F(Preferences, TheHiddenFolderButtonChoosesTheStartFolder)
{
    g_appSettings.startInDefaultDir = 1;
    // Stored before the sheet is opened, because the page fills its folder field from the profile.
    WriteProfileString("Options", "Default Dir", "/pictures/old/");
    Open(General);
    // Hidden but still enabled, so the click() calls below work on it as on a visible button.
    EXPECT_TRUE(Item<QPushButton>(General, IDC_BROWSE_START_FOLDER)->isHidden());
    EXPECT_TRUE(Item<QCheckBox>(General, IDC_START_PARTIAL)->isEnabled());
    std::string startedAt;
    {
        // Takes the place of the user in the folder dialog. It notes the folder the dialog started
        // in and cancels, after which the field has to keep its old text.
        ModalScript<CBrowseForFolderDlg> script([&startedAt](CBrowseForFolderDlg& dlg) {
            startedAt = dlg.m_strInitialFolder;
            EXPECT_EQ(dlg.m_strTitle, "Select Folder");
            dlg.OnCancel();
            return IDCANCEL;
        });
        Item<QPushButton>(General, IDC_BROWSE_START_FOLDER)->click();
    }
    EXPECT_EQ(startedAt, "/pictures/old/");
    EXPECT_EQ(Item<QLineEdit>(General, IDC_START_FOLDER)->text(), "/pictures/old/") << "cancelled";
    {
        ModalScript<CBrowseForFolderDlg> script([](CBrowseForFolderDlg& dlg) {
            // Sets the result directly instead of walking through folders; with IDOK the page
            // copies it to the field, and only the sheet's OK stores it.
            dlg.m_strResult = "/pictures/new";
            return IDOK;
        });
        Item<QPushButton>(General, IDC_BROWSE_START_FOLDER)->click();
    }
    EXPECT_EQ(Item<QLineEdit>(General, IDC_START_FOLDER)->text(), "/pictures/new");
    view->accept();
    EXPECT_EQ(Stored("Options", "Default Dir"), "/pictures/new");

    // Without a stored folder the pictures folder (or home) is offered.
    ClearProfile();
    Open(General);
    // The expected folder depends on the machine, so it is asked from the program and not written
    // out here.
    EXPECT_EQ(Item<QLineEdit>(General, IDC_START_FOLDER)->text().toStdString(), DefaultStartFolder());
}

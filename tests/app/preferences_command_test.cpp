// Preferences from the File menu: always available, and what the sheet changes reaches the
// open image window at once.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTabWidget>

#include "app/shell/DockChildWnd.h"
#include "base/settings/app_settings.h"
#include "dialogs/PreferencePageView.h"
#include "dialogs/PreferencesSheetView.h"
#include "dialogs/modal_script.h"
#include "res/command_ids.h"
#include "res/preference_pages.h"
#include "started_program.h"
#include "view/ImageObjectView.h"
#include "view/RulerSplitter.h"
#include "view/RulerView.h"

namespace {

// The same index picks the tab and the page view behind it.
constexpr int kGridPage = 2;

// The texts keep the order of the ruler's marks, which lets the test name a label by its position.
std::vector<std::string> LabelTexts(const CRulerView& ruler)
{
    std::vector<std::string> texts;
    for (const RulerLabel& label : ruler.Marks().labels)
        texts.push_back(label.text);
    return texts;
}

} // namespace

TEST_F(StartedProgramTest, PreferencesOpenWithoutImagesAndANewRulerUnitShowsAtOnce)
{
    EXPECT_TRUE(Enabled(ID_FILE_PREFERENCES));
    {
        // The sheet lives only while the command runs, so the script notes its parent for the
        // check afterwards. The inner block ends this script before the next one for the same
        // sheet type is made.
        QWidget* parent = nullptr;
        ModalScript<CPreferencesSheet> script([&parent](CPreferencesSheet& sheet) {
            parent = dynamic_cast<QWidget*>(sheet.GetParent());
            return IDCANCEL;
        });
        ASSERT_TRUE(Run(ID_FILE_PREFERENCES));
        EXPECT_EQ(parent, app->GetMainFrame());
    }

    CDibImage image;
    ASSERT_TRUE(image.CreateDIB(3000, 200, 24));
    CImageDoc* doc = OpenAsBmp(image, "wide.bmp");
    ASSERT_NE(doc, nullptr);
    // At 100 pixels per inch the two units are easy to tell apart: the label after zero reads 100
    // in pixels and 1 in inches.
    doc->SetResolution(100, 100);
    CDockChildWnd* window = app->GetMainFrame()->MDIGetActive();
    window->showNormal();
    window->resize(600, 400);
    QApplication::processEvents();
    CRulerView* top = window->RulerSplitter()->TopRuler();
    ASSERT_GE(top->Marks().labels.size(), 3u);
    EXPECT_EQ(LabelTexts(*top)[1], "100");

    // The script works the real widgets of the sheet's view and passes on the view's own result,
    // so a sheet that refused to close with OK would count as cancelled.
    ModalScript<CPreferencesSheet> script([](CPreferencesSheet& sheet) {
        PreferencesSheetView view(sheet);
        view.Tabs()->setCurrentIndex(kGridPage);
        auto* unit = qobject_cast<QComboBox*>(view.PageView(kGridPage)->Item(IDC_RULER_UNIT));
        unit->setCurrentIndex(1); // inches
        view.accept();
        return view.result() == QDialog::Accepted ? IDOK : IDCANCEL;
    });
    ASSERT_TRUE(Run(ID_FILE_PREFERENCES));
    EXPECT_EQ(g_appSettings.rulerUnit, 1);
    // The ruler fetched before the command is read again, without reopening the window: the new
    // unit must reach a ruler already on screen.
    const std::vector<std::string> inches = LabelTexts(*top);
    ASSERT_GE(inches.size(), 2u);
    EXPECT_EQ(inches[0], "0");
    EXPECT_EQ(inches[1], "1") << "one label per inch of 100 pixels";
}

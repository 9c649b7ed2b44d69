// "Convert and Optimize": what each file type shows, the lists, the quality pair, and
// Optimize and Close against the document's settings and undo.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTest>

#include "app/qt_app_support.h"
#include "base/state/program_state.h"
#include "controls/MySliderControl.h"
#include "controls/dialog_items.h"
#include "dialogs/OptimizeDlgLayout.h"
#include "dialogs/OptimizeDlgView.h"
#include "document/ImageDoc.h"
#include "document/OptimizeDlg.h"
#include "image/DibImage.h"
#include "platform/message_box.h"
#include "platform/registry.h"
#include "res/save_dialogs.h"

namespace {

namespace fs = std::filesystem;

// Checks the layout table without a window. The forced index mode is -1 where the user may choose,
// 0 where the mode is held off and 1 where it is held on. The shrunk layout goes with the types
// that show neither the JPEG nor the palette group.
TEST(OptimizeLayout, EachFileTypeShowsItsOptions)
{
    struct Row {
        int type;
        bool indexShown;
        int forced;
        bool jpeg, palette, shrunk;
    } rows[] = {
        {OPTIMIZE_TYPE_JPG, false, 0, true, false, false},
        {OPTIMIZE_TYPE_PNG, true, -1, false, true, false},
        {OPTIMIZE_TYPE_GIF, false, 1, false, true, false},
        {OPTIMIZE_TYPE_TIFF, true, -1, false, true, false},
        {OPTIMIZE_TYPE_BMP, true, -1, false, false, true},
        {OPTIMIZE_TYPE_TGA, true, -1, false, false, true},
        {OPTIMIZE_TYPE_NONE, true, -1, false, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        const OptimizeFormatLayout layout = FormatLayoutOf(row.type);
        EXPECT_EQ(layout.indexModeShown, row.indexShown);
        EXPECT_EQ(layout.forcedIndexMode, row.forced);
        EXPECT_EQ(layout.jpegGroupShown, row.jpeg);
        EXPECT_EQ(layout.paletteGroupShown, row.palette);
        EXPECT_EQ(layout.shrunk, row.shrunk);
    }
    // The group caption is "TIF", although the file type list calls the same format "TIFF".
    EXPECT_STREQ(PaletteGroupCaption(OPTIMIZE_TYPE_TIFF), "TIF");
    EXPECT_EQ(OptimizeFileTypeNames(),
              (std::vector<std::string>{"JPG (*.jpg)", "PNG (*.png)", "GIF (*.gif)", "BMP (*.bmp)",
                                        "TIFF (*.tif)", "PCX (*.pcx)", "TGA (*.tga)"}));
    // Choice 0 gives the second argument, capped at 256: 1000 becomes 256 and 12 stays 12. Choice
    // 4 gives 16 for the same 1000.
    EXPECT_EQ(ColorCountOfChoice(0, 1000), 256);
    EXPECT_EQ(ColorCountOfChoice(0, 12), 12);
    EXPECT_EQ(ColorCountOfChoice(4, 1000), 16);
}

// The extension is matched without regard to case and removed from the name. "old.pal.bak" is left
// out because .pal is not its last extension.
TEST(OptimizeLayout, PaletteFilesAreListedByName)
{
    const fs::path folder = fs::temp_directory_path() / "velmora-optimize-palettes";
    fs::create_directories(folder);
    for (const char* name : {"warm.PAL", "old.pal.bak", "notes.txt"})
        std::ofstream(folder / name) << "x";
    EXPECT_EQ(PaletteFileNames(folder.string()), std::vector<std::string>{"warm"});
    fs::remove_all(folder);
}

// Opens the optimize window over a small opaque document. The document owns the settings and the
// settings hold the window, so the tests can compare all three.
class OptimizeWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestQtApp();
        // The program state is created before the document and destroyed after it, so it exists
        // for the document's whole life.
        ASSERT_TRUE(CreateProgramState());
        SetMessagePrompter(prompts);
        auto* image = new CDibImage;
        ASSERT_TRUE(image->CreateDIB(40, 30, 24));
        doc = std::make_unique<CImageDoc>();
        doc->InitFromImage(image, "Background");
        // The undo steps are counted later, so recording must be on before the first Optimize.
        doc->EnableUndo();
        doc->GetOptimizeDlg()->LoadFromProfile();
        // ShowOptimizeDialog opens its window through this hook, so the hook must be installed
        // first. The view is then found through the settings' m_hWindow.
        SetOptimizeWindowShower(&OptimizeDlgView::Show);
        ShowOptimizeDialog(*doc);
        view = dynamic_cast<OptimizeDlgView*>(doc->GetOptimizeDlg()->m_hWindow);
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override
    {
        doc.reset(); // the window goes with the settings
        // Deferred deletions normally wait for an event loop, and none is running here. They are
        // carried out now, before the prompter and the program state go away.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetOptimizeWindowShower(nullptr);
        SetMessagePrompter(nullptr);
        DestroyProgramState();
        RegistryDelete(HKEY_CURRENT_USER, "Software\\Corvanti", nullptr);
    }
    // Chooses a type as the user does, with activated emitted by hand. The OPTIMIZE_TYPE constants
    // are passed as rows, so they have to match the order of the list.
    void ChooseFileType(int index)
    {
        auto* types = static_cast<QComboBox*>(GetDlgItem(view, IDC_OPTIMIZE_FILE_TYPE));
        types->setCurrentIndex(index);
        emit types->activated(index);
    }
    QWidget* Item(int id) const { return GetDlgItem(view, id); }

    std::shared_ptr<RecordingPrompter> prompts = std::make_shared<RecordingPrompter>();
    std::unique_ptr<CImageDoc> doc;
    OptimizeDlgView* view = nullptr;
};

TEST_F(OptimizeWindow, FileTypesShowTheirGroupsAndShrinkWithoutThem)
{
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->windowTitle(), "Convert and Optimize");
    COptimizeDlg& settings = *doc->GetOptimizeDlg();
    // Switched on beforehand, so that the check below shows JPG turning it off.
    settings.m_bDithering = TRUE;
    ChooseFileType(OPTIMIZE_TYPE_JPG);
    EXPECT_FALSE(Item(IDC_OPTIMIZE_INDEX_MODE)->isVisibleTo(view));
    EXPECT_TRUE(Item(IDC_OPTIMIZE_JPEG_GROUP)->isVisibleTo(view));
    EXPECT_FALSE(Item(IDC_OPTIMIZE_PALETTE_GROUP)->isVisibleTo(view));
    EXPECT_FALSE(settings.m_bIndexMode);
    EXPECT_FALSE(settings.m_bDithering);
    // The height with a group shown, used as the measure: BMP has no group and must be lower, and
    // GIF must bring at least this height back.
    const int full = view->height();

    ChooseFileType(OPTIMIZE_TYPE_BMP);
    EXPECT_LT(view->height(), full);
    ChooseFileType(OPTIMIZE_TYPE_GIF);
    // GIF forces the index mode on without a click, and that in turn enables the palette list.
    EXPECT_TRUE(settings.m_bIndexMode);
    EXPECT_TRUE(Item(IDC_OPTIMIZE_PALETTE)->isEnabled());
    EXPECT_EQ(static_cast<QGroupBox*>(Item(IDC_OPTIMIZE_PALETTE_GROUP))->title(), "GIF");
    // An opaque composite has no transparency to keep.
    EXPECT_FALSE(Item(IDC_OPTIMIZE_TRANSPARENCY)->isEnabled());
    EXPECT_GE(view->height(), full);
}

TEST_F(OptimizeWindow, QualityEditAndSliderFollowEachOther)
{
    ChooseFileType(OPTIMIZE_TYPE_JPG);
    auto* quality = static_cast<QLineEdit*>(Item(IDC_OPTIMIZE_QUALITY));
    auto* slider = static_cast<CMySliderControl*>(Item(IDC_OPTIMIZE_QUALITY_SLIDER));
    // Selecting the old text first makes the typed digits replace it, so the entry reads 50 and
    // not a longer number.
    quality->selectAll();
    QTest::keyClicks(quality, "50");
    EXPECT_EQ(slider->value(), 50);
    slider->setValue(80);
    // setValue() doesn't emit sliderReleased, so the end of the drag is signalled by hand. Both
    // the entry and the stored quality must then be 80.
    emit slider->sliderReleased();
    EXPECT_EQ(quality->text(), "80");
    EXPECT_EQ(doc->GetOptimizeDlg()->m_nQuality, 80);
}

TEST_F(OptimizeWindow, OptimizeRecordsOneStepAndCloseForgetsUnconfirmedChanges)
{
    COptimizeDlg& settings = *doc->GetOptimizeDlg();
    auto* interlace = static_cast<QCheckBox*>(Item(IDC_OPTIMIZE_INTERLACE));
    ChooseFileType(OPTIMIZE_TYPE_PNG);
    // The first OK confirms whatever choosing PNG changed. The step count is taken after it, so
    // that the next step can come from the interlace box alone.
    view->OnOK();
    const int steps = int(doc->GetUndoArray().size());
    interlace->click();
    EXPECT_TRUE(settings.m_bInterlace);
    view->OnOK();
    EXPECT_EQ(int(doc->GetUndoArray().size()), steps + 1);
    EXPECT_EQ(doc->GetUndoName(), "Optimize");
    // OK without a change since the last one must add no undo step.
    view->OnOK();
    EXPECT_EQ(int(doc->GetUndoArray().size()), steps + 1) << "nothing changed since";

    // Clears the box without confirming it. Closing then goes back to TRUE, the value at the last
    // OK, not to the value the window was opened with.
    interlace->click();
    EXPECT_FALSE(settings.m_bInterlace);
    view->OnCancel();
    EXPECT_FALSE(view->isVisible());
    EXPECT_TRUE(settings.m_bInterlace) << "the confirmed value comes back";

    // Closing only hid the window for this document, so asking for it again must show the same
    // view.
    ShowOptimizeDialog(*doc);
    EXPECT_TRUE(view->isVisible());
}

} // namespace

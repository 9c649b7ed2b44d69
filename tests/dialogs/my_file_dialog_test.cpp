/*
 * Checks the file dialog in two layers: the logic object, which parses the filter string and
 * renames the file when the type changes, and the Qt view built over it. Both work on the logic
 * object's m_ofn, where the filter index counts from 1 and is written back when the user picks a
 * type. The view tests need the Qt application first, while the logic tests run without a window.
 * The last test replaces the window with a script to check what DoModal passes back.
 */
#include "dialogs/MyFileDialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLineEdit>

#include "app/qt_app_support.h"
#include "dialogs/MyFileDialogView.h"
#include "dialogs/modal_script.h"
#include "platform/message_box.h"

namespace {

// The save dialog's filter list: work file 1, BMP 2, DIB 3, RLE 4, JPG 5, PCX 6, TGA 7,
// TIFF 8, PNG 9, GIF 10, every file 11.
constexpr const char* kSaveFilter =
    "Velmora (*.zjw)|*.zjw|BMP (*.bmp)|*.bmp|DIB (*.dib)|*.dib|RLE (*.rle)|*.rle|"
    "JPG (*.jpg)|*.jpg|PCX (*.pcx)|*.pcx|TGA (*.tga)|*.tga|TIFF (*.tif)|*.tif|"
    "PNG (*.png)|*.png|GIF (*.gif)|*.gif|None (*.*)|*.*||";
// Filter indexes as m_ofn.nFilterIndex counts them, from 1. They must match the order of the pairs
// in kSaveFilter.
constexpr DWORD kJpg = 5;
constexpr DWORD kTiff = 8;
constexpr DWORD kAnyFile = 11;

// Builds a save dialog with the given type already chosen. The index is set on m_ofn after
// construction, and 0 or a number past the list is allowed so that the tests can try them.
MyFileDialog SaveDialog(const char* fileName, DWORD filterIndex, const char* filter = kSaveFilter)
{
    MyFileDialog dlg(FALSE, "", 0, "", fileName, OFN_OVERWRITEPROMPT | OFN_ENABLESIZING, 0, filter,
                     nullptr);
    dlg.m_ofn.nFilterIndex = filterIndex;
    return dlg;
}

// Picks the type at `filterIndex` (from 1) the way the user does.
void ChooseType(QComboBox* types, DWORD filterIndex)
{
    const int row = int(filterIndex) - 1;
    // setCurrentIndex() alone doesn't emit the activated signals, which Qt keeps for choices made
    // by the user, so they are emitted by hand.
    types->setCurrentIndex(row);
    emit types->activated(row);
    emit types->textActivated(types->itemText(row));
}

} // namespace

TEST(MyFileDialog, NameFollowsTheChosenType)
{
    struct Row {
        const char* name;
        const char* box;
        DWORD filter;
        // No value means the name box is to be left as it is, which differs from an empty name.
        std::optional<std::string> expected;
    };
    const Row rows[] = {
        {"jpg to tiff keeps the title", "photo.jpg", kTiff, "photo.tif"},
        {"name without extension gains one", "photo", kJpg, "photo.jpg"},
        {"only the last extension goes", "trip.2024.jpg", kTiff, "trip.2024.tif"},
        {"a typed folder is not part of the title", "sub/photo.jpg", kTiff, "photo.tif"},
        {"every-file pattern leaves the name", "photo.jpg", kAnyFile, std::nullopt},
        {"empty box changes nothing", "", kTiff, std::nullopt},
        {"a name that is all extension changes nothing", ".jpg", kTiff, std::nullopt},
        {"no filter chosen changes nothing", "photo.jpg", 0, std::nullopt},
        {"index past the list changes nothing", "photo.jpg", 12, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MyFileDialog dlg = SaveDialog("", row.filter);
        EXPECT_EQ(dlg.OnTypeChange(row.box), row.expected);
    }

    // A pattern list gives the extension of its last pattern; one without a dot none.
    MyFileDialog list = SaveDialog("", 1, "JPEG|*.jpg;*.jpeg|Any|*||");
    // "*.jpg;*.jpeg" gives "jpeg", the last in the list. Index 2 selects the bare "*", which has
    // no dot, so the old extension is removed and "a" remains. "*.*" in the table above behaves
    // differently and leaves the name alone.
    EXPECT_EQ(list.OnTypeChange("a.png"), "a.jpeg");
    list.m_ofn.nFilterIndex = 2;
    EXPECT_EQ(list.OnTypeChange("a.png"), "a");
}

TEST(MyFileDialog, FilterPiecesEndAtTheEmptyPiece)
{
    // The double bar makes an empty piece, and reading stops there, so "ignored" and "*.c" are not
    // returned.
    MyFileDialog dlg = SaveDialog("", 1, "A|*.a|B|*.b||ignored|*.c|");
    EXPECT_EQ(dlg.FilterPieces(), (std::vector<std::string>{"A", "*.a", "B", "*.b"}));
    EXPECT_TRUE(SaveDialog("", 1, nullptr).FilterPieces().empty());
    // SaveDialog doesn't pass OFN_EXPLORER, so the flag must have been added by the dialog itself.
    EXPECT_EQ(dlg.m_ofn.Flags & OFN_EXPLORER, OFN_EXPLORER);
}

TEST(MyFileDialogView, NameBoxFollowsTheTypeFromTheStartAndOnEachChange)
{
    TestQtApp();
    // The name says JPG but the type is TIFF. The view must settle this while it is constructed,
    // before any choice is made.
    MyFileDialog dlg = SaveDialog("photo.jpg", kTiff);
    dlg.m_ofn.lpstrTitle = "Save Image As";
    dlg.m_ofn.lpstrInitialDir = QDir::tempPath().toStdString();
    MyFileDialogView view(dlg);
    EXPECT_EQ(view.windowTitle(), "Save Image As");
    EXPECT_EQ(view.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_FALSE(view.testOption(QFileDialog::DontConfirmOverwrite));
    ASSERT_NE(view.NameBox(), nullptr);
    EXPECT_EQ(view.NameBox()->text(), "photo.tif");

    // This is the object name Qt gives the type list in its own widget-based dialog. A native
    // dialog would have no such child.
    auto* types = view.findChild<QComboBox*>("fileTypeCombo");
    ASSERT_NE(types, nullptr);
    ASSERT_EQ(types->count(), 11);
    // The every-file type keeps the name, yet its index must still reach m_ofn.
    ChooseType(types, kAnyFile);
    EXPECT_EQ(view.NameBox()->text(), "photo.tif");
    EXPECT_EQ(dlg.m_ofn.nFilterIndex, kAnyFile);

    // The rename starts from what the box holds now, not from the name the dialog was opened with.
    view.NameBox()->setText("beach.png");
    ChooseType(types, kJpg);
    EXPECT_EQ(view.NameBox()->text(), "beach.jpg");

    view.NameBox()->clear();
    ChooseType(types, kTiff);
    EXPECT_EQ(view.NameBox()->text(), "");
    EXPECT_EQ(dlg.m_ofn.nFilterIndex, kTiff);
}

TEST(MyFileDialogView, OpenModeAndTheChoiceGoBackToTheLogic)
{
    TestQtApp();
    MyFileDialog open(TRUE, "", 0, nullptr, nullptr, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST, 0,
                      kSaveFilter, nullptr);
    MyFileDialogView openView(open);
    EXPECT_EQ(openView.acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(openView.fileMode(), QFileDialog::ExistingFiles);

    MyFileDialog save = SaveDialog("", kJpg);
    MyFileDialogView saveView(save);
    saveView.setDirectory(QDir::tempPath());
    saveView.NameBox()->setText("out.jpg");
    // Copies the chosen path and type from the window into the logic object, which until then
    // knows nothing of the typed name.
    saveView.TakeChoice();
    EXPECT_EQ(save.GetPathName(), QDir(QDir::tempPath()).filePath("out.jpg").toStdString());
    EXPECT_EQ(save.m_ofn.nFilterIndex, kJpg);
}

TEST(MyFileDialog, DoModalHandsTheDialogToAnInstalledScript)
{
    MyFileDialog dlg = SaveDialog("photo.jpg", kJpg);
    // The script must exist before DoModal is called. It plays the user by changing the dialog,
    // and its return value becomes the result of DoModal.
    ModalScript<MyFileDialog> script([](MyFileDialog& d) {
        d.m_ofn.nFilterIndex = kTiff;
        d.SetChosenPaths({"pictures/photo.tif"});
        return IDOK;
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetPathName(), "pictures/photo.tif");
    EXPECT_EQ(dlg.m_ofn.nFilterIndex, kTiff);
}

/*
 * Exercises the custom-brush picker at two levels: the dialog object, through OnInitDialog,
 * OnSelect and OnDelete, and its Qt view, through a button click and accept. Each test first
 * writes files into the Brushes folder, then opens a dialog on them and compares rows, files on
 * disk and the chosen name. Messages go to a recording prompter, where they pile up until a test
 * clears them.
 */
#include "dialogs/BrushSelectDlg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "app/qt_app_support.h"
#include "base/files/DataFolders.h"
#include "controls/dialog_items.h"
#include "dialogs/BrushSelectDlgView.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "res/paint_palettes.h"
#include "temp_home.h"

namespace fs = std::filesystem;

namespace {

// A generated-brush file of the given radius in the Brushes folder.
void WriteBrush(const std::string& name, double radius)
{
    // The unnamed stream closes at the end of the statement, so the file is complete before a
    // dialog reads it.
    std::ofstream(fs::path(GetBrushesFolder()) / name)
        << "ZJ-VER\n5.0\n" << name << "\n20.000000\n" << radius << "\n0.5\n1.0\n0.0\n";
}

class BrushSelectTest : public testing::Test {
protected:
    // The prompter must be in place before a dialog is initialised, since an empty folder already
    // prompts in OnInitDialog.
    void SetUp() override
    {
        TestQtApp();
        SetMessagePrompter(m_prompter);
    }
    // The prompter hook is global, so it is cleared to keep later tests off this recorder.
    void TearDown() override { SetMessagePrompter(nullptr); }
    std::vector<std::string> Prompts() const
    {
        std::vector<std::string> texts;
        for (const auto& prompt : m_prompter->prompts)
            texts.push_back(prompt.text);
        return texts;
    }

    TempHome m_home;
    std::shared_ptr<RecordingPrompter> m_prompter = std::make_shared<RecordingPrompter>();
};

} // namespace

TEST_F(BrushSelectTest, ListsLoadableBrushesSortedAndSaysWhenThereAreNone)
{
    CBrushSelectDlg empty(nullptr, 40, 30);
    EXPECT_FALSE(empty.OnInitDialog());
    EXPECT_EQ(Prompts(), std::vector<std::string>{LoadResString(IDS_NO_CUSTOM_BRUSH)});
    EXPECT_EQ(empty.DoModal(), IDCANCEL);

    WriteBrush("zeta.br", 4);
    WriteBrush("alpha.br", 12);
    WriteBrush("Mid.BR", 2);
    // Neither file gets a row: broken.br has the extension but 4.0 in its version line, notes.txt
    // the right version line but another extension.
    std::ofstream(fs::path(GetBrushesFolder()) / "broken.br") << "ZJ-VER\n4.0\nold\n";
    std::ofstream(fs::path(GetBrushesFolder()) / "notes.txt") << "ZJ-VER\n5.0\n";
    CBrushSelectDlg dlg(nullptr, 40, 30);
    ASSERT_TRUE(dlg.OnInitDialog());
    std::vector<std::string> labels;
    for (const BrushChoice& item : dlg.Items())
        labels.push_back(item.label);
    // Capitals sort first ('M' is 77, 'a' is 97), and .BR counts as the extension too.
    EXPECT_EQ(labels, (std::vector<std::string>{"Mid.BR", "alpha.br", "zeta.br"}));
    // Each icon shows its brush, dark in the middle on white.
    const QImage& icon = dlg.Items()[1].preview;
    ASSERT_EQ(icon.size(), QSize(40, 30));
    // The radius is 12 and the corner lies 25 pixels from the middle (20, 15), so it stays white.
    EXPECT_LT(qGray(icon.pixel(20, 15)), 64);
    EXPECT_EQ(qGray(icon.pixel(0, 0)), 255);

    // Select needs a row; with one it names the file.
    m_prompter->prompts.clear();
    EXPECT_FALSE(dlg.OnSelect(-1));
    EXPECT_EQ(Prompts(), std::vector<std::string>{LoadResString(IDS_SELECT_A_BRUSH)});
    EXPECT_TRUE(dlg.OnSelect(2));
    EXPECT_EQ(dlg.GetFileName(), "zeta.br");
}

TEST_F(BrushSelectTest, DeleteRemovesTheFileAndItsRowOrReportsAndKeepsBoth)
{
    WriteBrush("a.br", 3);
    WriteBrush("b.br", 3);
    CBrushSelectDlg dlg(nullptr, 40, 30);
    ASSERT_TRUE(dlg.OnInitDialog());
    BrushSelectDlgView view(dlg, nullptr);
    view.show();
    QListWidget* list = view.List();
    ASSERT_EQ(list->count(), 2);

    list->setCurrentRow(0);
    QTest::mouseClick(static_cast<QPushButton*>(GetDlgItem(&view, IDC_BRUSH_SELECT_DELETE)),
                      Qt::LeftButton);
    EXPECT_FALSE(fs::exists(fs::path(dlg.Folder()) / "a.br"));
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(dlg.Items().size(), 1u);
    EXPECT_EQ(list->item(0)->text(), "b.br");

    // A delete that fails (here a folder full of files stands where the file was): it is
    // reported and the row stays.
    const fs::path b = fs::path(dlg.Folder()) / "b.br";
    fs::remove(b);
    fs::create_directories(b / "inside");
    // Index 0 is b.br by now, because the row of a.br is gone.
    dlg.OnDelete(0);
    EXPECT_EQ(dlg.Items().size(), 1u);
    // One prompt in all also shows that the earlier, successful delete reported nothing.
    ASSERT_EQ(m_prompter->prompts.size(), 1u);
    EXPECT_NE(m_prompter->prompts[0].text.find("b.br"), std::string::npos);
    fs::remove_all(b);

    // Select without a row keeps the dialog open; with one it closes with the name.
    WriteBrush("c.br", 3);
    CBrushSelectDlg again(nullptr, 40, 30);
    ASSERT_TRUE(again.OnInitDialog());
    BrushSelectDlgView window(again, nullptr);
    window.show();
    window.List()->clearSelection();
    window.accept();
    EXPECT_TRUE(window.isVisible());
    // value(0) yields null when nothing matches, so a missing row fails the checks below instead
    // of reading past the list.
    window.List()->setCurrentItem(window.List()->findItems("c.br", Qt::MatchExactly).value(0));
    window.accept();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(again.GetFileName(), "c.br");
}

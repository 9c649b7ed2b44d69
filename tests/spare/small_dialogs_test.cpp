// The default-editor prompt, the wait box and the read-me path.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "app/qt_app_support.h"
#include "base/settings/profile.h"
#include "controls/dialog_items.h"
#include "platform/message_box.h"
#include "res/spare_dialogs.h"
#include "spare/Check.h"
#include "spare/ZavaWait.h"
#include "spare/readme_path.h"

namespace {

// The prompt keeps its check box in the profile, which outlasts a dialog and a test, so the entry
// is cleared before each test.
class CheckPrompt : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestQtApp();
        // A null value removes the entry instead of storing an empty one.
        WriteProfileString(kAssociationSection, kAssociationKey, nullptr);
    }
    // -1 stands for a missing entry, as the stored values are 0 and 1.
    int Stored() const { return GetProfileInt(kAssociationSection, kAssociationKey, -1); }
};

// Three dialogs in a row, each starting from what the one before stored. The tick is saved
// whichever way the prompt is closed, so No and Escape write it just as Yes does.
TEST_F(CheckPrompt, StartsTickedAndNoStillStores)
{
    CheckDlgView dialog;
    EXPECT_EQ(dialog.windowTitle(), "Velmora");
    EXPECT_TRUE(dialog.AlwaysCheck()->isChecked()) << "nothing stored yet";
    dialog.show();
    dialog.AlwaysCheck()->setChecked(false);
    QTest::mouseClick(static_cast<QPushButton*>(GetDlgItem(&dialog, IDCANCEL)), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), IDCANCEL);
    EXPECT_EQ(Stored(), 0);

    CheckDlgView again;
    EXPECT_FALSE(again.AlwaysCheck()->isChecked());
    again.show();
    again.AlwaysCheck()->setChecked(true);
    QTest::mouseClick(static_cast<QPushButton*>(GetDlgItem(&again, IDOK)), Qt::LeftButton);
    EXPECT_EQ(again.result(), IDOK);
    EXPECT_EQ(Stored(), 1);

    // Escape is No.
    CheckDlgView third;
    third.show();
    // The box starts ticked from the stored 1, so clearing it shows that Escape really saved.
    third.AlwaysCheck()->setChecked(false);
    QTest::keyClick(&third, Qt::Key_Escape);
    EXPECT_EQ(third.result(), IDCANCEL);
    EXPECT_EQ(Stored(), 0);
}

TEST(WaitBox, ShowsItsMessageAndKeepsItsCaptionWithoutATitle)
{
    TestQtApp();
    QWidget owner;
    owner.setGeometry(100, 100, 400, 300);
    owner.show();
    CZavaWait plain("Reading the files...", "", &owner);
    // The constructor already shows the box; there is no call to show() here.
    EXPECT_TRUE(plain.isVisible());
    // Modeless, so the caller's work continues while the box is up.
    EXPECT_FALSE(plain.isModal());
    EXPECT_EQ(plain.windowTitle(), "Velmora");
    EXPECT_EQ(plain.Message()->text(), "Reading the files...");
    EXPECT_EQ(GetDlgItem(&plain, IDC_WAIT_MESSAGE), plain.Message());
    EXPECT_FALSE(plain.grab().isNull());

    CZavaWait titled("Saving", "Please wait", &owner);
    EXPECT_EQ(titled.windowTitle(), "Please wait");
}

// Everything after the last slash, backslash or colon is replaced by the file name. "C:prog.exe"
// has just the colon and keeps "C:", and a bare name leaves no folder at all.
TEST(ReadmePath, BesideTheProgram)
{
    struct Case {
        const char* program;
        const char* readme;
    } cases[] = {
        {"C:\\Apps\\prog.exe", "C:\\Apps\\readme.txt"},
        {"/usr/lib/velmora/velmora", "/usr/lib/velmora/readme.txt"},
        {"C:prog.exe", "C:readme.txt"},
        {"/velmora", "/readme.txt"},
        {"velmora", "readme.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadmePathFor(c.program), c.readme) << c.program;

    TestQtApp();
    char buffer[260];
    const QString expected = QDir(QCoreApplication::applicationDirPath()).filePath("readme.txt");
    EXPECT_EQ(GetReadmePath(buffer), buffer);
    // Compared only if the path and its closing zero fit into the 260 characters of the buffer.
    if (expected.size() < 260) {
        EXPECT_EQ(QString(buffer), expected);
    }
}

}  // namespace

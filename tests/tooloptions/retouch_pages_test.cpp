/*
 * Checks the two retouch pages, 30262 and 30264, whose settings depend on a current mode. The mode
 * is kept under "type" in "bss" or "db", and each mode has a section of its own, named by adding
 * its number, such as "bss1". Switching modes therefore swaps the values on show, and a reset
 * touches the current mode alone. The tests also cover a page built from stored values, resetting
 * all pages from another page, and the icon that follows the stored mode.
 */
#include "tooloptions/RetouchPages.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

#include "base/settings/profile.h"
#include "controls/command_images.h"
#include "controls/dialog_items.h"
#include "res/command_ids.h"
#include "tool_bar_fixture.h"

namespace {

constexpr int kMissing = -12345;

class RetouchPagesTest : public ToolBarFixture {
protected:
    void SetUp() override
    {
        ToolBarFixture::SetUp();
        // Shown for every test, since several of them type into the pages or click on them.
        window->show();
    }
    // Looked up on each call and not kept in a member, because one test deletes the pane and
    // builds another, which would leave a kept pointer dangling.
    BssDlg* Bss() { return PageOf<BssDlg>(30262); }
    DbDlg* Db() { return PageOf<DbDlg>(30264); }
    QString Text(ToolOptionPage* page, int id) { return qobject_cast<QLineEdit*>(GetDlgItem(page, id))->text(); }
    void Type(ToolOptionPage* page, int id, const char* text)
    {
        auto* field = qobject_cast<QLineEdit*>(GetDlgItem(page, id));
        field->selectAll();
        QTest::keyClicks(field, text);
    }
    void Click(ToolOptionPage* page, int id)
    {
        QWidget* control = GetDlgItem(page, id);
        QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(5, control->height() / 2));
    }
    bool Checked(ToolOptionPage* page, int id)
    {
        return qobject_cast<QAbstractButton*>(GetDlgItem(page, id))->isChecked();
    }
    static int Stored(const char* section, const char* key) { return GetProfileInt(section, key, kMissing); }
    // QIcon has no equality operator, so icons are compared by the pixels they render at 16 by 16.
    static QImage Picture(const QIcon& icon) { return icon.pixmap(16, 16).toImage(); }
};

}  // namespace

TEST_F(RetouchPagesTest, EachModeKeepsItsOwnStrength)
{
    g_pToolDlg->SetActivePage(30262);
    Bss()->SetMode(0);
    Type(Bss(), 1586, "20");
    EXPECT_EQ(Stored("bss0", "rate value"), 20);

    Bss()->SetMode(1);
    // Nothing was stored for mode 1, so the field shows the default 50 and not the 20 typed for
    // mode 0.
    EXPECT_EQ(Text(Bss(), 1586), "50");
    Type(Bss(), 1586, "70");
    EXPECT_EQ(Stored("bss1", "rate value"), 70);

    Bss()->SetMode(0);
    EXPECT_EQ(Text(Bss(), 1586), "20");
    EXPECT_EQ(Stored("bss1", "rate value"), 70);
    EXPECT_EQ(Stored("bss0", "rate value"), 20);
}

TEST_F(RetouchPagesTest, APageStartsWithTheModeTheViewRemembers)
{
    // The existing pages were made before these values were written. The pane is rebuilt after the
    // writes so that the new pages start from them, and the fixture's pointer is set to the new
    // pane.
    delete pane;
    WriteProfileInt("bss", "type", 2);
    WriteProfileInt("bss2", "rate value", 35);
    WriteProfileInt("db", "type", 1);
    WriteProfileInt("db1", "exposure", 65);
    WriteProfileInt("db1", "mode", 2);
    pane = new CMyToolDockBar(QStringLiteral("Tool Options"), window.get());
    ASSERT_EQ(pane->OnCreate(), 0);

    EXPECT_EQ(Bss()->Mode(), 2);
    EXPECT_EQ(Text(Bss(), 1586), "35");
    EXPECT_EQ(Db()->Mode(), 1);
    EXPECT_EQ(Text(Db(), 1590), "65");
    EXPECT_TRUE(Checked(Db(), 1698));
    // The view sets the icon when it chooses the mode; until then the button has none.
    EXPECT_TRUE(Bss()->ToolIcon().isNull());
    EXPECT_TRUE(Db()->ToolIcon().isNull());
}

TEST_F(RetouchPagesTest, DodgeBurnResetTouchesOnlyTheCurrentMode)
{
    // Mode 0 gets values unlike the defaults, 50 and 0, so a reset that strayed into it would show
    // at the end.
    WriteProfileInt("db0", "exposure", 30);
    WriteProfileInt("db0", "mode", 2);
    g_pToolDlg->SetActivePage(30264);
    Db()->SetMode(1);
    Type(Db(), 1590, "70");
    Click(Db(), 1698);
    EXPECT_EQ(Stored("db1", "exposure"), 70);
    EXPECT_EQ(Stored("db1", "mode"), 2);

    EXPECT_TRUE(Db()->ExecuteCommand(ID_TOOLOPTIONS_RESET));
    EXPECT_EQ(Stored("db1", "exposure"), 50);
    EXPECT_EQ(Stored("db1", "mode"), 0);
    // The reset restores the mode's settings but not the mode itself, which stays 1.
    EXPECT_EQ(Stored("db", "type"), 1);
    EXPECT_EQ(Text(Db(), 1590), "50");
    EXPECT_TRUE(Checked(Db(), 1593));
    EXPECT_EQ(Stored("db0", "exposure"), 30);
    EXPECT_EQ(Stored("db0", "mode"), 2);
}

TEST_F(RetouchPagesTest, ResetAllFromTheZoomPageResetsTheRetouchPagesForTheirModes)
{
    WriteProfileInt("bss0", "rate value", 20);
    WriteProfileInt("bss2", "rate value", 80);
    WriteProfileInt("clone", "align", 1);
    WriteProfileInt("pencil", "build up", 0);
    // Makes mode 2 current, so resetting all pages must restore "bss2" and leave the 20 in "bss0"
    // as it is.
    Bss()->SetMode(2);

    ToolOptionPage* zoom = PageOf(30289);
    EXPECT_FALSE(zoom->ExecuteCommand(ID_TOOLOPTIONS_RESET));  // the zoom page has no reset
    EXPECT_EQ(Stored("bss2", "rate value"), 80);

    EXPECT_TRUE(zoom->ExecuteCommand(ID_TOOLOPTIONS_RESET_ALL));
    EXPECT_EQ(Stored("bss2", "rate value"), 50);
    EXPECT_EQ(Stored("bss0", "rate value"), 20);
    EXPECT_EQ(Stored("clone", "align"), 0);
    EXPECT_EQ(Stored("pencil", "build up"), 1);
    // This test never stored the key, so the 50 shows that the reset writes defaults out as well.
    EXPECT_EQ(Stored("db0", "exposure"), 50);
}

TEST_F(RetouchPagesTest, TheIconFollowsTheRememberedMode)
{
    struct Row {
        const char* section;
        int mode;
        int image;  // -1: no icon
    };
    const Row rows[] = {{"bss", 0, 27}, {"bss", 1, 28}, {"bss", 2, 29}, {"bss", 3, -1},
                        {"db", 0, 30},  {"db", 1, 31},  {"db", 2, -1}};
    for (const Row& row : rows) {
        // The mode goes straight to the store without SetMode, so UpdateToolIcon has to read it
        // from there.
        WriteProfileInt(row.section, "type", row.mode);
        // The two branches have different pointer types, and casting one to the base class lets
        // the other convert to it.
        RetouchModePage* page = std::string(row.section) == "bss" ? static_cast<RetouchModePage*>(Bss())
                                                                  : Db();
        page->UpdateToolIcon();
        if (row.image < 0)
            EXPECT_TRUE(page->ToolIcon().isNull()) << row.section << row.mode;
        else
            EXPECT_EQ(Picture(page->ToolIcon()), Picture(CommandImage(row.image))) << row.section << row.mode;
    }
}

/*
 * Tests a dialog that stacks pages on one placeholder and shows one at a time. The test's page and
 * host classes write each hook call into a shared log, so the tests can compare the exact order of
 * showing, hiding, creating and destroying. The host must be created before pages are added, and
 * the log must outlive both host and pages, since a page writes to it even from its destructor.
 * Pages are chosen by id, and two of them share id 20 to show which one is meant.
 */
#include "controls/StackedDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "app/qt_app_support.h"
#include "controls/dialog_items.h"

namespace {

constexpr UINT kPlaceholder = 1549;
constexpr UINT kNoTemplate = 900; // a page id whose page has no template
constexpr UINT kNoPage = 901;     // a page id the host makes no page for

using Log = std::vector<std::string>;

// A page that logs its hooks and builds an opacity field (1426), a brush label (1578), an
// unlabelled static (-1) and an id without a string (4).
class LoggingPage : public TStackedPage {
public:
    LoggingPage(UINT id, Log& log) : TStackedPage(id), m_log(log) {}
    // TemplateId belongs to the base class, which is still whole while this destructor runs, so
    // the name can be formed here.
    ~LoggingPage() override { m_log.push_back(Name() + " deleted"); }

    void OnPageShown() override { m_log.push_back(Name() + " shown"); }
    void OnPageHidden() override { m_log.push_back(Name() + " hidden"); }
    void OnPageCreated() override { m_log.push_back(Name() + " created"); }
    void OnPageDestroying() override { m_log.push_back(Name() + " destroying"); }

protected:
    BOOL CreateControls() override
    {
        // Failing here makes AddPage give up; the page is then deleted without ever having logged
        // "created".
        if (TemplateId() == kNoTemplate)
            return FALSE;
        // This size is kept when the page is placed: only the position comes from the placeholder,
        // not its 40 by 20.
        resize(120, 40);
        Add(new QLineEdit(this), 1426);
        Add(new QLabel("Brush", this), 1578);
        // The id -1 marks a static that nobody looks up; the tooltip test expects it to stay
        // without one.
        Add(new QLabel("Size:", this), -1);
        Add(new QLineEdit(this), 3);
        return TRUE;
    }

private:
    void Add(QWidget* control, int id) { SetDlgCtrlID(control, id); }
    std::string Name() const { return std::to_string(TemplateId()); }
    Log& m_log;
};

class Host : public TStackedDialog {
public:
    explicit Host(Log& log, bool withPlaceholder = true) : TStackedDialog(kPlaceholder), m_log(log)
    {
        m_withPlaceholder = withPlaceholder;
    }

protected:
    // Called through Create, once the constructor is done, so m_withPlaceholder is already set
    // when it is read.
    BOOL CreateControls() override
    {
        resize(300, 100);
        if (m_withPlaceholder) {
            auto* placeholder = new QWidget(this);
            placeholder->setGeometry(30, 12, 40, 20);
            SetDlgCtrlID(placeholder, kPlaceholder);
        }
        return TRUE;
    }
    TStackedPage* CreatePage(UINT id) override
    {
        // The page is made without a parent and handed over; the host deletes it, also when adding
        // it fails.
        return id == kNoPage ? nullptr : new LoggingPage(id, m_log);
    }
    void OnPageChanged(UINT id, BOOL activated) override
    {
        m_log.push_back("changed " + std::to_string(id) + (activated ? " TRUE" : " FALSE"));
    }

private:
    Log& m_log;
    bool m_withPlaceholder;
};

// A host made and filled with pages 10, 20, 30 and a second page 20.
struct StackedFixture : ::testing::Test {
    StackedFixture()
    {
        TestQtApp();
        host = new Host(log);
        // A gtest ASSERT cannot be used in a constructor, hence EXPECT. Create has to come before
        // AddPage because it builds the placeholder that the pages are put on.
        EXPECT_TRUE(host->Create(nullptr, 30263u, 0u, 8666u));
        for (UINT id : {10u, 20u, 30u, 20u})
            entries.push_back(host->AddPage(id));
        host->show();
        // Drops the entries from creating the four pages, so each test sees only what it causes
        // itself.
        log.clear();
    }
    ~StackedFixture() override { delete host; }

    Log log;
    Host* host = nullptr;
    std::vector<TStackedPageEntry*> entries;
};

} // namespace

TEST_F(StackedFixture, PagesAreCreatedHiddenAtThePlaceholderWithTheirOwnSize)
{
    for (TStackedPageEntry* entry : entries) {
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->created, 1);
        EXPECT_EQ(entry->host, host);
        // Showing a parent also shows its children unless they were hidden explicitly, so this
        // holds only because the pages were hidden before host->show().
        EXPECT_FALSE(entry->page->isVisible());
        EXPECT_TRUE(entry->page->isEnabled());
        EXPECT_EQ(entry->page->geometry(), QRect(30, 12, 120, 40));
    }
    EXPECT_EQ(host->GetActivePageEntry(), nullptr);
    EXPECT_EQ(GetDlgCtrlID(host), 8666);
    EXPECT_EQ(host->TemplateName(), "#30263");
}

TEST_F(StackedFixture, ChoosingPagesHidesTheShownOneFirst)
{
    host->SetActivePage(10);
    // The page's own hook comes before the host's OnPageChanged, and a page being left finishes
    // both before the new one is shown.
    EXPECT_EQ(log, (Log{"10 shown", "changed 10 TRUE"}));
    EXPECT_TRUE(entries[0]->page->isVisible());

    log.clear();
    host->SetActivePage(10); // the shown page again: hidden and shown once more
    EXPECT_EQ(log, (Log{"10 hidden", "changed 10 FALSE", "10 shown", "changed 10 TRUE"}));

    log.clear();
    host->SetActivePage(20); // two entries with id 20: the first is used
    EXPECT_EQ(log, (Log{"10 hidden", "changed 10 FALSE", "20 shown", "changed 20 TRUE"}));
    EXPECT_EQ(host->GetActivePageEntry(), entries[1]);
    EXPECT_EQ(host->FindPageEntry(20), entries[1]);
    EXPECT_FALSE(entries[3]->page->isVisible());

    log.clear();
    host->SetActivePage(77); // unknown: only hides
    EXPECT_EQ(log, (Log{"20 hidden", "changed 20 FALSE"}));
    EXPECT_EQ(host->GetActivePageEntry(), nullptr);
    EXPECT_EQ(host->FindPageEntry(77), nullptr);
    for (TStackedPageEntry* entry : entries)
        EXPECT_FALSE(entry->page->isVisible());
}

TEST_F(StackedFixture, NextPageWrapsToTheFirst)
{
    EXPECT_EQ(host->GetNextPageEntry(), entries[0]); // none active
    host->SetActivePage(30);
    // Page 30 is the third entry, so by position the next is the second page 20.
    EXPECT_EQ(host->GetNextPageEntry(), entries[3]);
    host->ActivateNextPage(); // the page id 20 names the first entry with it
    EXPECT_EQ(host->GetActivePageEntry(), entries[1]);
    // Choosing by id always ends at the first page 20, so the flags are set by hand to make the
    // last entry the active one.
    entries[3]->active = 1;
    entries[1]->active = 0;
    EXPECT_EQ(host->GetNextPageEntry(), entries[0]); // the last is active
    entries[3]->active = 0;
    entries[2]->Activate();
    EXPECT_TRUE(entries[2]->IsActive());
    entries[2]->Deactivate();
    EXPECT_EQ(host->GetActivePageEntry(), nullptr);
}

TEST_F(StackedFixture, EnterAndEscapeCloseNothing)
{
    host->SetActivePage(10);
    QWidget* page = entries[0]->page;
    auto* edit = static_cast<QLineEdit*>(GetDlgItem(page, 1426));
    // A dialog would normally close on Escape and accept on Enter. The keys go to the edit field
    // as well, because a key it does not use is passed on to its parents.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QTest::keyClick(edit, key);
        QTest::keyClick(page, key);
    }
    EXPECT_TRUE(page->isVisible());
    EXPECT_TRUE(host->isVisible());
}

TEST_F(StackedFixture, ControlsShowTheStringOfTheirIdAsTooltip)
{
    const QWidget* page = entries[0]->page;
    EXPECT_EQ(GetDlgItem(page, 1426)->toolTip(), "Sets opacity in percents");
    EXPECT_EQ(GetDlgItem(page, 1578)->toolTip(),
              "Click on brush icon to select from brush palette");
    EXPECT_TRUE(GetDlgItem(page, -1)->toolTip().isEmpty());
    EXPECT_TRUE(GetDlgItem(page, 3)->toolTip().isEmpty());
}

TEST_F(StackedFixture, DestroyingTheHostDestroysPagesInListOrder)
{
    host->SetActivePage(20);
    log.clear();
    delete host;
    // The fixture's destructor deletes host again, which does nothing for a null pointer.
    host = nullptr;
    Log expected;
    // Every page logs "hidden", not just the shown page 20, and each is finished with before the
    // next begins: 4 pages by 3 steps make 12 lines. The host sends no "changed" line on this
    // path.
    for (const char* id : {"10", "20", "30", "20"})
        for (const char* step : {" hidden", " destroying", " deleted"})
            expected.push_back(std::string(id) + step);
    EXPECT_EQ(log, expected);
}

TEST_F(StackedFixture, RemovePageDestroysOnceAndErases)
{
    host->RemovePage(entries[1]);
    EXPECT_EQ(log, (Log{"20 hidden", "20 destroying", "20 deleted"}));
    // The first page 20 has left the list, so its id now finds the second one.
    EXPECT_EQ(host->FindPageEntry(20), entries[3]);
    log.clear();
    host->DestroyPage(entries[0]);
    host->DestroyPage(entries[0]); // already destroyed: nothing
    EXPECT_EQ(log, (Log{"10 hidden", "10 destroying", "10 deleted"}));
    // Unlike RemovePage, DestroyPage leaves the entry in place with a null page, which is how the
    // second call knows there is nothing to do.
    EXPECT_EQ(entries[0]->page, nullptr);
}

TEST(StackedDialog, AddPageWithoutPageTemplateOrPlaceholderAddsNothing)
{
    TestQtApp();
    Log log;
    Host host(log);
    ASSERT_TRUE(host.Create(nullptr, 30263u, 0u, 8666u));
    EXPECT_EQ(host.AddPage(kNoPage), nullptr);
    EXPECT_EQ(host.AddPage(kNoTemplate), nullptr);
    EXPECT_EQ(host.GetFirstPageEntry(), nullptr);
    // Only the page whose controls could not be built was ever made, so it alone leaves a line.
    EXPECT_EQ(log, (Log{"900 deleted"}));

    Host bare(log, false);
    ASSERT_TRUE(bare.Create(nullptr, 30263u, 0u, 8666u));
    EXPECT_EQ(bare.AddPage(10), nullptr);
    EXPECT_EQ(bare.GetFirstPageEntry(), nullptr);
    bare.SetActivePage(10);
    EXPECT_EQ(bare.GetActivePageEntry(), nullptr);
}

// Closing or saving an image from its tab while the tabs stand in groups: the tab's close box
// and the tab menu's Close close that tab's image and ask about that image, the tab menu's Save
// saves it; the image in use in another group stays open and in use unless it is the one closed.

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <QStyle>
#include <QToolButton>

#include "palettes/LayerDlg.h"
#include "palettes/PalettePanes.h"
#include "real_input.h"
#include "res/command_ids.h"
#include "tab_group_fixture.h"
#include "while_busy.h"

namespace {

namespace fs = std::filesystem;

class TabClose : public TabGroupTest {
protected:
    // The photos "a" to "d" (or "e") as tabs in `groups` groups, c in use: with two groups
    // a, b, d | c; with three b, d | a | c, e. Their files are in a folder of their own.
    void OpenInGroups(int groups, const std::string& subfolder)
    {
        fs::create_directory(folder / subfolder);
        docs.clear();
        for (char name = 'a'; name <= (groups == 2 ? 'd' : 'e'); ++name) {
            docs[name] = OpenPhoto(subfolder + "/" + name + ".bmp");
            ASSERT_NE(docs[name], nullptr);
        }
        Settle();
        ChooseFromTabMenu(docs['c'], kVertical);
        if (groups == 3) {
            ChooseFromTabMenu(docs['e'], QStringLiteral("Move to Ne&xt Tab Group"));
            ChooseFromTabMenu(docs['a'], kVertical);
            ClickTab(WindowOf(docs['c']));
        }
    }

    // The image a window shows, by its file's name without the extension.
    static char NameOf(const QMdiSubWindow* window)
    {
        const auto* child = dynamic_cast<const CDockChildWnd*>(window);
        if (!child || !child->GetActiveDocument())
            return '-';
        return fs::path(child->GetActiveDocument()->GetPathName()).stem().string().front();
    }

    // The image in front of each group, in the groups' order.
    std::string Fronts() const
    {
        std::string fronts;
        for (const QMdiArea* group : app->GetMainFrame()->TabGroups())
            fronts += NameOf(group->subWindowList().value(TabsOf(group)->currentIndex()));
        return fronts;
    }

    std::string OpenImages() const
    {
        std::string names;
        for (const CDockChildWnd* window : app->GetMainFrame()->ImageWindows())
            names += NameOf(window);
        std::sort(names.begin(), names.end());
        return names;
    }

    // The image in use is `name`'s: the frame's, the keyboard's and the Layers palette's.
    void ExpectInUse(char name)
    {
        CDockChildWnd* window = app->GetMainFrame()->MDIGetActive();
        EXPECT_EQ(NameOf(window), name);
        EXPECT_EQ(NameOf(CDockChildWnd::ActiveImageWindow()), name);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isAncestorOf(QApplication::focusWidget()))
            << "the keyboard is in " << Title(QApplication::focusWidget());
        EXPECT_EQ(g_pLayerPalette->Document(), window->GetActiveDocument());
    }

    // The close box on the window's tab.
    static QWidget* CloseBoxOf(CDockChildWnd* window)
    {
        const QTabBar* tabs = TabsOf(window->mdiArea());
        const int index = static_cast<int>(window->mdiArea()->subWindowList().indexOf(window));
        const auto side = static_cast<QTabBar::ButtonPosition>(
            tabs->style()->styleHint(QStyle::SH_TabBar_CloseButtonPosition, nullptr, tabs));
        return tabs->tabButton(index, side);
    }

    // The user clicks the close box on the window's tab, as the window system delivers it; a
    // tab beyond the ends of the tabs is first brought into sight with their scroll arrows.
    void ClickCloseBox(CDockChildWnd* window)
    {
        QTabBar* tabs = TabsOf(window->mdiArea());
        QWidget* box = CloseBoxOf(window);
        ASSERT_NE(box, nullptr);
        const int front = tabs->currentIndex();
        for (int i = 0; i < 10 && tabs->childAt(box->geometry().center()) != box; ++i) {
            const Qt::ArrowType towards = box->x() < 0 ? Qt::LeftArrow : Qt::RightArrow;
            QToolButton* arrow = nullptr;
            for (QToolButton* button : tabs->findChildren<QToolButton*>())
                if (button->arrowType() == towards && button->isVisible())
                    arrow = button;
            ASSERT_NE(arrow, nullptr) << "the tab is out of sight without an arrow to it";
            PlatformClick(arrow);
        }
        ASSERT_EQ(tabs->childAt(box->geometry().center()), box);
        ASSERT_EQ(tabs->currentIndex(), front) << "the arrows chose another tab";
        PlatformClick(box);
        Settle();
    }

    std::vector<std::string> Asked() const
    {
        std::vector<std::string> texts;
        for (const RecordingPrompter::Entry& entry : prompter->prompts)
            texts.push_back(entry.text);
        return texts;
    }

    void CloseAll()
    {
        prompter->answers.assign(docs.size(), IDNO);
        ChooseFromMenu(ID_FILE_CLOSE_ALL);
        Settle();
        ASSERT_EQ(CDockChildWnd::OpenWindowCount(), 0);
        prompter->prompts.clear();
    }

    std::map<char, CImageDoc*> docs;
};

enum class Way { CloseBox, TabMenuClose, TabMenuSave };

// Two groups a, b, d | c or three b, d | a | c, e, c in use; the tab of one image closes it,
// its image changed or not, or its menu saves it. Afterwards: which images are open, which is
// in front of each group and which is in use.
TEST_F(TabClose, ATabClosesItsOwnImageAndTheImageInUseStaysInUse)
{
    const struct {
        const char* name;
        int groups;
        char pointed; // the image whose tab the user closes or saves
        Way way;
        bool changed;
        int answer; // to "Save changes?", when the image was changed
        char inUse; // afterwards
        const char* fronts;
    } rows[] = {
        {"two, D's close box, in front of the other group", 2, 'd', Way::CloseBox, false, 0, 'c',
         "bc"},
        {"two, D's close box, changed, No", 2, 'd', Way::CloseBox, true, IDNO, 'c', "bc"},
        {"two, D's close box, changed, Yes", 2, 'd', Way::CloseBox, true, IDYES, 'c', "bc"},
        {"two, D's close box, changed, Cancel", 2, 'd', Way::CloseBox, true, IDCANCEL, 'c', "dc"},
        {"two, A's close box, behind in the other group, changed, No", 2, 'a', Way::CloseBox, true,
         IDNO, 'c', "dc"},
        {"two, A's close box, changed, Cancel", 2, 'a', Way::CloseBox, true, IDCANCEL, 'c', "dc"},
        {"two, C's close box, the image in use, changed, No", 2, 'c', Way::CloseBox, true, IDNO,
         'd', "d"},
        {"two, C's close box, changed, Cancel", 2, 'c', Way::CloseBox, true, IDCANCEL, 'c', "dc"},
        // The right click makes the tab's image the one in use.
        {"two, D's tab menu > Close, changed, No", 2, 'd', Way::TabMenuClose, true, IDNO, 'b',
         "bc"},
        {"two, D's tab menu > Close, changed, Cancel", 2, 'd', Way::TabMenuClose, true, IDCANCEL,
         'd', "dc"},
        {"three, E's close box, behind in the group in use, changed, Cancel", 3, 'e', Way::CloseBox,
         true, IDCANCEL, 'c', "dac"},
        {"three, E's close box, changed, No", 3, 'e', Way::CloseBox, true, IDNO, 'c', "dac"},
        {"three, A's close box, alone in the middle group, changed, Yes", 3, 'a', Way::CloseBox,
         true, IDYES, 'c', "dc"},
        {"three, D's close box, in front of the first group", 3, 'd', Way::CloseBox, false, 0, 'c',
         "bac"},
        {"three, B's close box, behind in the first group", 3, 'b', Way::CloseBox, false, 0, 'c',
         "dac"},
        {"three, C's close box, the image in use, changed, No", 3, 'c', Way::CloseBox, true, IDNO,
         'e', "dae"},
        {"three, B's tab menu > Close, changed, No", 3, 'b', Way::TabMenuClose, true, IDNO, 'd',
         "dac"},
        {"two, D's tab menu > Save", 2, 'd', Way::TabMenuSave, true, 0, 'd', "dc"},
        {"three, B's tab menu > Save, behind in the first group", 3, 'b', Way::TabMenuSave, true, 0,
         'b', "bac"},
    };
    ActivateFrame();
    ChooseFromMenu(ID_VIEW_LAYERS);
    ASSERT_NE(g_pLayerPalette, nullptr);
    int run = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string subfolder = std::to_string(++run);
        OpenInGroups(row.groups, subfolder);
        ASSERT_EQ(NameOf(app->GetMainFrame()->MDIGetActive()), 'c');
        CImageDoc* doc = docs[row.pointed];
        const fs::path path = doc->GetPathName();
        if (row.changed) {
            doc->SetModifiedFlag(TRUE);
            fs::remove(path); // only a save brings it back
            prompter->answers = {row.answer};
        }

        if (row.way == Way::CloseBox)
            ClickCloseBox(WindowOf(doc));
        else
            ChooseFromTabMenu(doc, row.way == Way::TabMenuClose ? QStringLiteral("&Close")
                                                                : QStringLiteral("&Save\tCtrl+S"));

        const bool saves = row.way == Way::TabMenuSave || row.answer == IDYES;
        const bool closes = row.way != Way::TabMenuSave && row.answer != IDCANCEL;
        std::vector<std::string> asked;
        if (row.changed && row.way != Way::TabMenuSave)
            asked.push_back("Save changes to " + path.filename().string() + "?");
        EXPECT_EQ(Asked(), asked);
        std::string open = row.groups == 2 ? "abcd" : "abcde";
        if (closes)
            open.erase(open.find(row.pointed), 1);
        EXPECT_EQ(OpenImages(), open);
        if (row.changed) {
            EXPECT_EQ(fs::exists(path), saves);
        }
        EXPECT_EQ(Fronts(), row.fronts);
        ExpectInUse(row.inUse);
        CloseAll();
    }
}

using TabCloseUnderWindowManager = UnderWindowManager<TabClose>;

// Two groups a, b, d | c, c in use, d changed; a real click on the close box of D's tab, in
// front of the other group, asks about D and closes it, or nothing on Cancel; c stays in use.
TEST_F(TabCloseUnderWindowManager, ARealClickOnTheCloseBoxOfTheTabInFrontOfTheOtherGroup)
{
    const struct {
        const char* name;
        int answer;
        const char* open;
        const char* fronts;
    } rows[] = {
        {"No", IDNO, "abc", "bc"},
        {"Cancel", IDCANCEL, "abcd", "dc"},
    };
    ActivateFrame();
    ChooseFromMenu(ID_VIEW_LAYERS);
    ASSERT_NE(g_pLayerPalette, nullptr);
    int run = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        OpenInGroups(2, std::to_string(++run));
        docs['d']->SetModifiedFlag(TRUE);
        prompter->answers = {row.answer};
        QWidget* box = CloseBoxOf(WindowOf(docs['d']));
        ASSERT_NE(box, nullptr);
        const QPoint at = box->mapToGlobal(box->rect().center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::widgetAt(at) == box; }))
            << "the close box shows there";

        ASSERT_TRUE(RealClick(at));
        ASSERT_TRUE(QTest::qWaitFor([this] {
            return !prompter->prompts.empty() || CDockChildWnd::OpenWindowCount() < 4;
        })) << "the click reached no close box";
        Settle();

        EXPECT_EQ(Asked(), std::vector<std::string>{"Save changes to d.bmp?"});
        EXPECT_EQ(OpenImages(), row.open);
        EXPECT_EQ(Fronts(), row.fronts);
        ExpectInUse('c');
        CloseAll();
    }
}

} // namespace

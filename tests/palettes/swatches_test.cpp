#include "palettes/Swatch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <fstream>

#include <QMenu>
#include <QTest>
#include <QToolButton>

#include "app/qt_app_support.h"
#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "controls/open_dialog.h"
#include "dialogs/MyFileDialog.h"
#include "dialogs/modal_script.h"
#include "platform/help_topic.h"
#include "platform/message_box.h"
#include "res/paint_palettes.h"
#include "temp_home.h"

namespace fs = std::filesystem;

namespace {

// Stands in for the main frame: records the colour messages with their colours.
class FrameListener : public MessageTarget {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM) override
    {
        if (message == WM_FOREGROUND_CHANGED || message == WM_BACKGROUND_CHANGED)
            heard.push_back({message, static_cast<COLORREF>(wParam)});
        return 1;
    }
    std::vector<std::pair<UINT, COLORREF>> heard;
};

class SwatchTest : public testing::Test {
protected:
    void SetUp() override
    {
        TestQtApp();
        SetMessagePrompter(m_prompter);
        m_foreground = g_foregroundColor;
        m_background = g_backgroundColor;
        g_hMainFrame = &m_frame;
        WriteProfileInt("Default", "swatch type", 0);
        WriteProfileString("Default", "swatch file", "");
    }
    void TearDown() override
    {
        SetMessagePrompter(nullptr);
        g_hMainFrame = nullptr;
        g_foregroundColor = m_foreground;
        g_backgroundColor = m_background;
    }
    std::string WriteFile(const std::string& name, const std::string& bytes)
    {
        return m_home.Write(name, bytes);
    }
    static int SwatchType() { return GetProfileInt("Default", "swatch type", -1); }

    TempHome m_home;
    FrameListener m_frame;
    std::shared_ptr<RecordingPrompter> m_prompter = std::make_shared<RecordingPrompter>();

private:
    COLORREF m_foreground = 0;
    COLORREF m_background = 0;
};

} // namespace

TEST_F(SwatchTest, FilesLoadWholeOrNotAtAll)
{
    SwatchTable table;
    table.LoadAtStartup();
    EXPECT_EQ(table.Count(), 256);
    const COLORREF halftone0 = table.Color(0), halftone200 = table.Color(200);

    // Ten bytes: three colours, the tenth byte ignored.
    const std::string ten = WriteFile("ten.pal", std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A", 10));
    ASSERT_TRUE(table.LoadFile(ten));
    EXPECT_EQ(table.Count(), 3);
    EXPECT_EQ(table.Color(1), RGB(4, 5, 6));
    EXPECT_EQ(SwatchType(), 2);
    EXPECT_EQ(GetProfileString("Default", "swatch file", ""), ten);
    // A cell past the count keeps the colour of the longer table before.
    EXPECT_EQ(table.Color(200), halftone200);

    // A file that cannot be opened: reported, nothing changes.
    EXPECT_FALSE(table.LoadFile(m_home / "absent.pal"));
    EXPECT_EQ(m_prompter->prompts.size(), 1u);
    EXPECT_EQ(table.Count(), 3);
    EXPECT_EQ(GetProfileString("Default", "swatch file", ""), ten);
    // A folder in place of the file fails to read: reported, nothing changes.
    fs::create_directories(m_home / "folder.pal");
    EXPECT_FALSE(table.LoadFile(m_home / "folder.pal"));
    EXPECT_EQ(table.Count(), 3);
    EXPECT_EQ(GetProfileString("Default", "swatch file", ""), ten);

    // Saving writes exactly count entries, whole, and remembers the file.
    ASSERT_TRUE(table.SaveFile(m_home / "out.pal"));
    std::ifstream in(m_home / "out.pal", std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(saved, std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09", 9));
    EXPECT_EQ(GetProfileString("Default", "swatch file", ""), m_home / "out.pal");
    // A save into a missing folder: reported, the settings keep the last file.
    m_prompter->prompts.clear();
    EXPECT_FALSE(table.SaveFile(m_home / "missing/out.pal"));
    EXPECT_EQ(m_prompter->prompts.size(), 1u);
    EXPECT_EQ(GetProfileString("Default", "swatch file", ""), m_home / "out.pal");

    // At start-up a named file that is missing gives the halftone colours and type 0.
    WriteProfileString("Default", "swatch file", (m_home / "gone.pal").c_str());
    SwatchTable startup;
    startup.LoadAtStartup();
    EXPECT_EQ(startup.Count(), 256);
    EXPECT_EQ(SwatchType(), 0);
    EXPECT_EQ(startup.Color(0), halftone0);
}

TEST_F(SwatchTest, TableEdits)
{
    SwatchTable table;
    table.LoadWebSafe();
    EXPECT_EQ(table.Count(), 216);
    EXPECT_EQ(table.Color(0), RGB(255, 255, 255));
    EXPECT_EQ(table.Color(215), RGB(0, 0, 0));
    EXPECT_EQ(table.Color(1), RGB(255, 255, 204));
    EXPECT_EQ(SwatchType(), 1);

    // Delete keeps the order of the rest.
    table.Click(1);
    table.CtrlClick(3);
    table.Delete();
    EXPECT_EQ(table.Count(), 214);
    EXPECT_EQ(table.Color(0), RGB(255, 255, 255));
    EXPECT_EQ(table.Color(1), RGB(255, 255, 153));
    EXPECT_EQ(table.Color(2), RGB(255, 255, 51));
    EXPECT_FALSE(table.HasCurrent());
    EXPECT_EQ(table.Color(214), 0u); // the freed places are zeroed

    // Add puts the foreground first, up to 256.
    g_foregroundColor = RGB(1, 2, 3);
    while (table.Count() < 255)
        table.Add();
    EXPECT_TRUE(table.CanAdd());
    table.Add();
    EXPECT_EQ(table.Count(), 256);
    EXPECT_FALSE(table.CanAdd());
    EXPECT_EQ(table.Color(0), RGB(1, 2, 3));

    // Shift to web-safe: web-safe picks go, the others turn web-safe.
    table.LoadWebSafe();
    table.Add(); // RGB(1, 2, 3) at 0, not web-safe
    table.Click(0);
    table.ShiftClick(2); // 0..2: one to convert, two web-safe
    table.ShiftToWebSafe();
    EXPECT_EQ(table.Count(), 215);
    EXPECT_EQ(table.Color(0), RGB(0, 0, 0));
    EXPECT_EQ(table.Color(1), RGB(255, 255, 153));

    // The selection items.
    table.SelectWebSafe(false);
    EXPECT_FALSE(table.IsSelected(0));
    table.SelectAll();
    EXPECT_TRUE(table.IsSelected(214));
    EXPECT_FALSE(table.IsSelected(215));
    table.DeselectAll();
    EXPECT_FALSE(table.IsSelected(0));

    // Sorting by luminance: lightest first.
    table.SortByLuminance();
    auto lightness = [&](int i) {
        const COLORREF c = table.Color(i);
        return (std::max({GetRValue(c), GetGValue(c), GetBValue(c)}) +
                std::min({GetRValue(c), GetGValue(c), GetBValue(c)})) / 2.0;
    };
    for (int i = 0; i + 1 < table.Count(); ++i)
        EXPECT_GE(lightness(i) + 1, lightness(i + 1)) << i;
    EXPECT_EQ(table.Color(214), RGB(0, 0, 0));
}

TEST_F(SwatchTest, PaletteClicksMenuAndNarrowBar)
{
    g_pSwatchPalette = new CSwatch;
    std::unique_ptr<CSwatch> palette(g_pSwatchPalette);
    ASSERT_TRUE(palette->Create(nullptr, 30248, 0, 43022));
    palette->resize(60, 400); // narrower than ten cells
    palette->show();
    SwatchTable& table = palette->Table();
    EXPECT_EQ(table.Columns(), 10);
    palette->resize(200, 400); // a wider bar shows a column per 12 pixels
    EXPECT_EQ(table.Columns(), 16);
    palette->resize(60, 400);
    EXPECT_EQ(table.Columns(), 10);
    EXPECT_EQ(table.CellAt(9 * 12 + 1, 25 * 12 + 1), -1); // cell 259 lies past the table
    EXPECT_EQ(table.CellAt(5 * 12 + 1, 2 * 12 + 1), 25);
    EXPECT_FALSE(palette->Button(IDC_SWATCH_DELETE)->isEnabled());

    // A click makes the cell's colour the foreground colour, told to the frame.
    QWidget* grid = palette->Grid();
    const QImage before = grid->grab().toImage();
    QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(5 * 12 + 5, 2 * 12 + 5));
    EXPECT_EQ(g_foregroundColor, table.Color(25));
    ASSERT_FALSE(m_frame.heard.empty());
    EXPECT_EQ(m_frame.heard.back(), std::make_pair(WM_FOREGROUND_CHANGED, table.Color(25)));
    EXPECT_TRUE(palette->Button(IDC_SWATCH_DELETE)->isEnabled());
    EXPECT_NE(grid->grab().toImage(), before); // the selected cell's white frame

    // A right-click the background colour.
    QTest::mouseClick(grid, Qt::RightButton, {}, QPoint(1 * 12 + 5, 5));
    EXPECT_EQ(g_backgroundColor, table.Color(1));
    EXPECT_EQ(m_frame.heard.back(), std::make_pair(WM_BACKGROUND_CHANGED, table.Color(1)));

    // The More menu's "Load Web Safe Swatches".
    std::unique_ptr<QMenu> menu(palette->BuildMoreMenu());
    for (QAction* action : menu->actions())
        if (action->text() == "Load Web Safe Swatches")
            action->trigger();
    EXPECT_EQ(table.Count(), 216);

    // Load Swatches through the open dialog.
    const std::string three = WriteFile("three.pal", std::string(9, '\x20'));
    SetOpenDialogRunner([&](const OpenDialogRequest&) {
        return OpenDialogAnswer{true, 1, {three}};
    });
    palette->RunCommand(ID_SWATCHES_LOAD);
    SetOpenDialogRunner(nullptr);
    EXPECT_EQ(table.Count(), 3);
    // A cell past the count gives its entry: here a colour of the web-safe set.
    QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(5, 12 + 5)); // cell 10
    EXPECT_EQ(g_foregroundColor, RGB(255, 204, 51));

    // Save Swatches through the save dialog.
    ModalScript<MyFileDialog> script([&](MyFileDialog& dlg) {
        dlg.SetChosenPaths({m_home / "saved.PAL"});
        return IDOK;
    });
    palette->RunCommand(ID_SWATCHES_SAVE);
    EXPECT_EQ(fs::file_size(m_home / "saved.PAL"), 9u);

    // F1 asks for the palette's help topic.
    std::vector<int> topics;
    SetHelpHandler([&](int topic) { topics.push_back(topic); });
    QTest::keyClick(palette.get(), Qt::Key_F1);
    SetHelpHandler(nullptr);
    EXPECT_EQ(topics, std::vector<int>{124});
    g_pSwatchPalette = nullptr;
}

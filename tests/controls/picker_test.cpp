/*
 * Checks the brush, pattern and gradient pickers, from the arithmetic of their drop-down grids to
 * a mouse press that ends in a changed index, a profile entry and a message to the parent. The
 * first two tests need no widget; the others share a fixture that sets up a fresh profile, the Qt
 * application and a shown window, and undoes them afterwards. Mouse input goes to the top-level
 * window, so a point over an open grid is first mapped into the picker's coordinates. The chosen
 * indices and the open dialog runner are globals that outlive a test unless they are put back.
 */
#include "controls/ButtonCombo.h"

#include <memory>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "base/settings/profile.h"
#include "base/state/program_state.h"
#include "controls/open_dialog.h"
#include "image/DibImage.h"
#include "image/ImageFormatRegistry.h"
#include "pixel/brush_mask.h"
#include "res/command_ids.h"
#include "res/picker_controls.h"
#include "tests/app/qt_app_support.h"
#include "tests/settings_test_support.h"
#include "tests/temp_home.h"
#include "tools/brush_table.h"
#include "tools/gradients.h"
#include "tools/patterns.h"
#include "tools/picker_strips.h"

namespace {

TEST(PickerGridLayout, GapsBelongToTheCellBeforeThemAndMarginsToTheFirst)
{
    // Cells lie 9 pixels further apart than their pictures are wide or high, and the window adds 3
    // more: 4 * (28 + 9) + 3 = 151 and 8 * 37 + 3 = 299.
    const PickerGridLayout brush(4, 8, 28, 28, 30, true);
    EXPECT_EQ(brush.WindowSize().cx, 151);
    EXPECT_EQ(brush.WindowSize().cy, 299);
    // Pictures of 48 x 24 put the columns 57 and the rows 33 pixels apart, the steps used in the
    // last three cases.
    const PickerGridLayout gradient(7, 9, 48, 24, 61, true);
    // The first cell takes the margin of 2 and one step of 37, so it covers 0 to 38 and x = 39
    // begins cell 1. The last column runs from 2 + 3 * 37 = 113 to 149, which leaves x = 150
    // without a cell. Point (80, 297) falls in column 2 of row 7, which is place 30, one past the
    // last of 30 cells, and so gives -1.
    const struct {
        const PickerGridLayout* layout;
        int x, y, cell;
    } cases[] = {
        {&brush, 0, 0, 0},
        {&brush, 38, 38, 0},
        {&brush, 39, 0, 1},
        {&brush, 0, 39, 4},
        {&brush, 149, 0, 3},
        {&brush, 150, 0, -1},
        {&brush, 0, 297, 28},
        {&brush, 39, 297, 29},
        {&brush, 80, 297, -1},
        {&brush, -1, 5, -1},
        {&brush, 5, 299, -1},
        // Places 61 and 62 of the gradient grid stay empty.
        {&gradient, 2 + 4 * 57, 2 + 8 * 33, 60},
        {&gradient, 2 + 5 * 57, 2 + 8 * 33, -1},
        {&gradient, 2 + 6 * 57, 2 + 8 * 33, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.layout->CellFromPoint(c.x, c.y), c.cell) << c.x << ", " << c.y;

    PickerGridLayout labelled(7, 9, 28, 28, 63, true);
    // A label height of 13 makes the window 14 pixels higher, 350 in all. The strip then reaches
    // from 2 + 8 * 37 + 36 + 1 = 335 to 350 - 2 = 348, exactly the 13 pixels asked for.
    labelled.SetLabelHeight(13);
    EXPECT_EQ(labelled.WindowSize().cy, 9 * 37 + 3 + 14);
    const RECT strip = labelled.LabelRect();
    EXPECT_EQ(strip.left, 2);
    EXPECT_EQ(strip.top, 2 + 8 * 37 + 36 + 1);
    EXPECT_EQ(strip.bottom, labelled.WindowSize().cy - 2);

    // A semicolon ends a label rather than separating two: the empty one between two semicolons
    // counts, and text after the last semicolon is dropped.
    EXPECT_EQ(PickerLabels("Sky;Ice;;tail"), (std::vector<std::string>{"Sky", "Ice", ""}));
    EXPECT_TRUE(PickerLabels("").empty());
}

TEST(PickerGridLayout, OnlyTheBrushGridIsKeptOnTheScreen)
{
    const RECT screen{0, 0, 800, 600};
    const SIZE grid{151, 299};
    // The grid normally hangs from the button's lower left corner. With keep set, 700 + 151 = 851
    // passes the right edge at 800, so the grid lines up with the button's right side at 740 - 151
    // = 589; 532 + 299 = 831 passes the bottom at 600, so it moves above the button to 500 - 299 =
    // 201. Without keep the same overflow is left alone.
    const struct {
        RECT button;
        bool keep;
        int x, y;
    } cases[] = {
        {{10, 10, 50, 42}, true, 10, 42},
        {{700, 10, 740, 42}, true, 740 - 151, 42},
        {{10, 500, 50, 532}, true, 10, 500 - 299},
        {{700, 500, 740, 532}, false, 700, 532},
    };
    for (const auto& c : cases) {
        const POINT at = PickerGridPosition(c.button, grid, screen, c.keep);
        EXPECT_EQ(at.x, c.x);
        EXPECT_EQ(at.y, c.y);
    }
}

// Records the messages a parent window gets.
template <typename Base> class RecordingParent : public Base, public MessageTarget {
public:
    // Message numbers in order of arrival, without their parameters. Tests compare the whole
    // vector, so a message sent twice fails as surely as a missing one.
    std::vector<UINT> messages;
    LRESULT WindowProc(UINT message, WPARAM, LPARAM) override
    {
        messages.push_back(message);
        return 0;
    }
};

// Gives each test its own profile, program state and window. The helpers return pickers the test
// owns although a window is their Qt parent; being locals of the test body they are destroyed
// before TearDown deletes m_window, so nothing is deleted twice.
class Pickers : public FreshProfileTest {
protected:
    void SetUp() override
    {
        FreshProfileTest::SetUp();
        // No QWidget may be made before the application object exists, so this comes ahead of
        // m_window.
        TestQtApp();
        // A failed ASSERT in SetUp returns at once, and the test body is then not run.
        ASSERT_TRUE(CreateProgramState());
        m_window = std::make_unique<QWidget>();
        m_window->resize(300, 200);
        m_window->show();
    }
    void TearDown() override
    {
        // A grid or menu opened by a press keeps that button held for the tests that follow.
        QTest::mouseRelease(m_window.get(), Qt::LeftButton);
        QTest::mouseRelease(m_window.get(), Qt::RightButton);
        // The runner may be a lambda that refers to locals of a finished test, so it must not stay
        // installed.
        SetOpenDialogRunner(nullptr);
        // The window goes first, while the tables and the program state that its widgets may use
        // still exist.
        m_window.reset();
        patterns_free_all();
        gradients_free_all();
        brushes_free_builtin();
        brush_masks_exit();
        // The index is a global, so a brush chosen by one test would otherwise still be current in
        // the next.
        current_brush_index = 0;
        DestroyProgramState();
        FreshProfileTest::TearDown();
    }

    std::unique_ptr<CButtonCombo1> Brush(UINT id, QWidget* parent, QRect rect = {10, 10, 40, 32})
    {
        // A test may ask for several brush pickers; the masks and brushes are loaded for the first
        // one only. The masks are set up before the brushes are loaded.
        if (!builtin_brushes[0]) {
            brush_masks_init();
            brushes_load_builtin();
        }
        auto picker = std::make_unique<CButtonCombo1>();
        // EXPECT is used because ASSERT needs a function that returns void. A picker that failed
        // to be created is therefore still returned, with the failure recorded.
        EXPECT_TRUE(picker->Create(rect, kBrushPickerColumns, kBrushPickerRows,
                                   CreateBrushStripBitmap(), 30, parent, id, ""));
        return picker;
    }
    std::unique_ptr<CButtonCombo2> Pattern(QWidget* parent, QRect rect = {10, 10, 40, 32})
    {
        // The patterns are loaded before Create, whose strip bitmap and name list are both made
        // from them.
        patterns_load_all();
        auto picker = std::make_unique<CButtonCombo2>();
        EXPECT_TRUE(picker->Create(rect, kPatternPickerColumns, kPatternPickerRows,
                                   CreatePatternStripBitmap(), 63, parent, IDC_PATTERN_PICKER,
                                   patterns_get_name_list(patterns_list)));
        return picker;
    }
    std::unique_ptr<CButtonCombo3> Gradient(QWidget* parent, QRect rect)
    {
        gradients_load_all();
        auto picker = std::make_unique<CButtonCombo3>();
        EXPECT_TRUE(picker->Create(rect, kGradientPickerColumns, kGradientPickerRows,
                                   CreateGradientStripBitmap(), 61, parent, IDC_GRADIENT_PICKER,
                                   gradients_get_name_list()));
        return picker;
    }
    static QPoint CellCentre(CWndCombo* grid, int cell)
    {
        // The result is in the grid's own coordinates, so it needs OverGrid before it can be
        // passed to Mouse.
        const RECT box = grid->Layout().CellBox(cell);
        return QPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    }
    // A point of the open grid in the picker's coordinates.
    static QPoint OverGrid(CButtonCombo* picker, QPoint inGrid)
    {
        // The way leads through global coordinates because the grid is placed on the screen, not
        // inside the picker. The result may be negative or lie far outside the picker. The grid
        // must already be open, or its position means nothing.
        return picker->mapFromGlobal(picker->Grid()->mapToGlobal(inGrid));
    }
    static QPoint OverCell(CButtonCombo* picker, int cell)
    {
        return OverGrid(picker, CellCentre(picker->Grid(), cell));
    }
    // Five pixels from the right edge is on the arrow for each width used here, 40 and 60; a point
    // such as (10, 10) is on the face instead.
    static QPoint Arrow(CButtonCombo* picker) { return QPoint(picker->width() - 5, 10); }
    // The mouse enters through the picker's window, as a user's does, and an open grid takes
    // it from there; QTest's events for a widget would go to the widget itself.
    static void Mouse(QTest::MouseAction action, CButtonCombo* picker, QPoint at,
                      Qt::MouseButton button = Qt::LeftButton)
    {
        // windowHandle() is null until the top-level window has a native window, so the window
        // must be shown before the first event is sent.
        QWidget* window = picker->window();
        QTest::mouseEvent(action, window->windowHandle(), button, Qt::NoModifier,
                          picker->mapTo(window, at));
    }
    // Leaves the left button down, so the caller can drag and release, or leave the release to
    // TearDown.
    static void OpenGrid(CButtonCombo* picker) { Mouse(QTest::MousePress, picker, Arrow(picker)); }
    // Press and release on the arrow.
    static void ClickArrow(CButtonCombo* picker)
    {
        OpenGrid(picker);
        Mouse(QTest::MouseRelease, picker, Arrow(picker));
    }
    // Chooses the menu item of this command once the menu is up.
    static void ChooseFromMenu(UINT command)
    {
        // Must be called before the step that opens the menu. The timer waits for an event loop,
        // and the menu's own loop is what fires it while the caller is still inside that step. The
        // command is captured by value because this function has returned by then.
        QTimer::singleShot(0, [command] {
            // The assertion leaves only this lambda; the test itself goes on with the failure
            // recorded.
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            // Each action carries its command in data(), so the item is found without relying on
            // its text or place. Return then triggers the item made active here.
            for (QAction* action : menu->actions())
                if (action->data().toUInt() == command)
                    menu->setActiveAction(action);
            QTest::keyClick(menu, Qt::Key_Return);
        });
    }

    std::unique_ptr<QWidget> m_window;
};

TEST_F(Pickers, BrushGridFramesPicksAndStoresPerOwner)
{
    // Stored before the picker is made, because the stored index is read at creation. The eraser
    // has no entry in the fresh profile and starts with 5.
    WriteProfileInt("brush", "10853", 7);
    auto first = Brush(IDC_BRUSH_PICKER_PAINTBRUSH, m_window.get());
    EXPECT_EQ(current_brush_index, 7);
    auto second = Brush(IDC_BRUSH_PICKER_ERASER, m_window.get(), {60, 10, 40, 32});
    EXPECT_EQ(current_brush_index, 5);
    // Making the second picker moved the shared index to 5, while the first keeps 7 as its own
    // choice.
    EXPECT_EQ(first->Choice().Value(), 7);

    CWndCombo* grid = first->Grid();
    ClickArrow(first.get());
    ASSERT_TRUE(grid->isVisible());
    EXPECT_EQ(grid->size(), QSize(151, 299));
    EXPECT_EQ(grid->Highlight(), 7);
    // The framed cell shows a black frame just outside its box.
    const RECT box7 = grid->Layout().CellBox(7);
    EXPECT_EQ(grid->grab().toImage().pixel(box7.left - 1, box7.top + 5), qRgb(0, 0, 0));
    // The same spot one step of 37 to the left belongs to cell 6, which is not framed.
    EXPECT_NE(grid->grab().toImage().pixel(box7.left - 1 - 37, box7.top + 5), qRgb(0, 0, 0));

    Mouse(QTest::MouseMove, first.get(), OverCell(first.get(), 12));
    EXPECT_EQ(grid->Highlight(), 12);
    // Over the empty places the last framed cell stays; a release anywhere picks it.
    Mouse(QTest::MouseMove, first.get(), OverGrid(first.get(), QPoint(140, 290)));
    EXPECT_EQ(grid->Highlight(), 12);
    // Set by hand so that the pick can be seen to clear it.
    generated_brush_active = 1;
    Mouse(QTest::MousePress, first.get(), OverGrid(first.get(), QPoint(140, 290)));
    // The press is at place 31 of a grid with 30 cells and the release is outside the window;
    // neither hits a cell, so the framed 12 is taken.
    Mouse(QTest::MouseRelease, first.get(), OverGrid(first.get(), QPoint(-40, 400)));
    EXPECT_FALSE(grid->isVisible());
    EXPECT_FALSE(first->Choice().DroppedDown());
    EXPECT_EQ(current_brush_index, 12);
    EXPECT_EQ(generated_brush_active, 0);
    EXPECT_EQ(GetProfileInt("brush", "10853", -1), 12);
    // The default of -1 comes back: showing 5 at creation made it current but stored nothing for
    // the eraser.
    EXPECT_EQ(GetProfileInt("brush", "10877", -1), -1);

    // A click on the other picker's face makes its own brush current again.
    generated_brush_active = 1;
    Mouse(QTest::MouseClick, second.get(), QPoint(10, 10));
    EXPECT_EQ(current_brush_index, 5);
    EXPECT_EQ(generated_brush_active, 0);
    EXPECT_EQ(GetProfileInt("brush", "10877", -1), 5);
    EXPECT_EQ(GetProfileInt("brush", "10853", -1), 12);
}

TEST_F(Pickers, AClickOnTheArrowLeavesTheGridOpenAndADragPicksWhereItEnds)
{
    // Ties a picker to the global index it drives, so that one loop can check all three. The
    // reference reads the live value after each pick.
    struct Kind {
        const char* name;
        std::unique_ptr<CButtonCombo> picker;
        int& current;
    };
    // Taken before the pickers are made, since creating one may already change its index. TearDown
    // resets only the brush index, so these two are put back at the end.
    const int savedPattern = current_pattern_index, savedGradient = current_gradient_index;
    Kind kinds[] = {
        {"brush", Brush(IDC_BRUSH_PICKER_PAINTBRUSH, m_window.get()), current_brush_index},
        {"pattern", Pattern(m_window.get(), {70, 10, 40, 32}), current_pattern_index},
        {"gradient", Gradient(m_window.get(), {130, 10, 60, 28}), current_gradient_index},
    };
    for (Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        CButtonCombo* picker = kind.picker.get();
        CWndCombo* grid = picker->Grid();
        const int shown = picker->Choice().Value();
        generated_brush_active = 1;

        ClickArrow(picker);
        ASSERT_TRUE(grid->isVisible());
        EXPECT_TRUE(picker->Choice().DroppedDown());
        EXPECT_EQ(picker->Choice().Value(), shown);
        EXPECT_EQ(generated_brush_active, 1) << "opening keeps a generated brush";
        // The next click picks the cell under it.
        Mouse(QTest::MouseMove, picker, OverCell(picker, 9));
        Mouse(QTest::MouseClick, picker, OverCell(picker, 9));
        EXPECT_FALSE(grid->isVisible());
        EXPECT_FALSE(picker->Choice().DroppedDown());
        EXPECT_EQ(picker->Choice().Value(), 9);
        EXPECT_EQ(kind.current, 9);

        // Press on the arrow, drag onto a cell, release there.
        OpenGrid(picker);
        // Here the button is still down, unlike after ClickArrow, so the release below ends a drag
        // rather than a click.
        ASSERT_TRUE(grid->isVisible());
        Mouse(QTest::MouseMove, picker, OverCell(picker, 17));
        Mouse(QTest::MouseRelease, picker, OverCell(picker, 17));
        EXPECT_FALSE(grid->isVisible());
        EXPECT_EQ(picker->Choice().Value(), 17);
        EXPECT_EQ(kind.current, 17);
    }
    current_pattern_index = savedPattern;
    current_gradient_index = savedGradient;
}

TEST_F(Pickers, BrushGridStaysOnTheScreen)
{
    QWidget corner;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // A grid of 151 x 299 fits neither to the right of nor below a button this close to the
    // corner, so both corrections are needed at once.
    corner.setGeometry(screen.right() - 60, screen.bottom() - 60, 50, 50);
    corner.show();
    auto picker = Brush(IDC_BRUSH_PICKER_PENCIL, &corner, {5, 5, 40, 32});
    OpenGrid(picker.get());
    // The position is read back instead of computed, so the check holds even if the window system
    // moved the window.
    const QPoint button = picker->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(picker->Grid()->pos(), QPoint(button.x() + 40 - 151, button.y() - 299));
}

TEST_F(Pickers, FaceShowsTheChosenCellAndADisabledFaceShowsNone)
{
    auto picker = Brush(IDC_BRUSH_PICKER_CLONE, m_window.get());
    // Calls the handler a pick ends in, without opening the grid.
    picker->OnCellPicked(22, 22); // the 10 x 10 square
    const QImage face = picker->grab().toImage();
    EXPECT_EQ(face.pixel(16, 16), qRgb(0, 0, 0));
    picker->setEnabled(false);
    const QImage disabled = picker->grab().toImage();
    EXPECT_NE(disabled.pixel(16, 16), qRgb(0, 0, 0));
    // For a height of 32 this looks at (34, 17), in the arrow's part of the face.
    const int m = picker->height() / 2;
    EXPECT_EQ(disabled.pixel(picker->width() - 6, m + 1), qRgb(255, 255, 255));
}

TEST_F(Pickers, PatternMenuChangesOneCellAndResetsAll)
{
    // Declared first and so destroyed last: the bitmap file stays in place while the picker
    // exists.
    TempHome home;
    CDibImage picture;
    picture.CreateDIB(50, 40, 24);
    picture.FillRGB(250, 10, 10);
    const std::string file = home / "red.bmp";
    ASSERT_NE(picture.SaveToFile(file.c_str(), kSaveFormatBmp), 0);

    RecordingParent<QDialog> dialog;
    // The picker is declared after its parent and is destroyed before it, which takes it off the
    // dialog's list of children.
    auto picker = Pattern(&dialog);
    dialog.show();
    CWndCombo* grid = picker->Grid();
    ASSERT_EQ(grid->Labels().size(), 63u);
    EXPECT_EQ(grid->Labels()[0], "Sky (59, 62)");
    EXPECT_EQ(picker->Choice().Value(), 6);

    ClickArrow(picker.get());
    Mouse(QTest::MouseMove, picker.get(), OverCell(picker.get(), 3));
    // Stands in for the file dialog. The request offers filter 9, and the answer reports 3 as the
    // filter the user left it on, which is the number expected under "open" below.
    SetOpenDialogRunner([&](const OpenDialogRequest& request) {
        EXPECT_EQ(request.title, "Get File Name");
        EXPECT_EQ(request.filterIndex, 9);
        return OpenDialogAnswer{true, 3, {file}};
    });
    ChooseFromMenu(ID_PATTERN_CHANGE);
    Mouse(QTest::MousePress, picker.get(), OverCell(picker.get(), 3), Qt::RightButton);
    EXPECT_EQ(picker->MenuCell(), 3);
    EXPECT_EQ(grid->Labels()[3], "red (50, 40)");
    EXPECT_EQ(current_pattern_index, 3);
    EXPECT_EQ(GetProfileInt("pattern", "index", -1), 3);
    EXPECT_EQ(GetProfileInt("open", "index", -1), 3);
    EXPECT_EQ(GetProfileString("pattern", "custom3"), file);
    EXPECT_EQ(dialog.messages, std::vector<UINT>{WM_PICKER_CHANGED});
    // The strip holds the cells side by side, 28 pixels each, so the centre of cell 3 is at x = 3
    // * 28 + 14 = 98.
    const QImage strip = PickerStripImage(picker->GetStripBitmap());
    EXPECT_EQ(strip.pixel(3 * 28 + 14, 14), qRgb(250, 10, 10));
    EXPECT_EQ(picker->grab().toImage().pixel(16, 16), qRgb(250, 10, 10));

    // A cancelled dialog changes nothing.
    SetOpenDialogRunner([](const OpenDialogRequest&) { return OpenDialogAnswer{}; });
    // Called directly, so no menu has to be answered. The default answer is the cancelled one.
    picker->OnChangePattern();
    EXPECT_EQ(GetProfileInt("open", "index", -1), 3);

    ChooseFromMenu(ID_PATTERN_RESET_ALL);
    // The menu is opened for cell 5, yet cell 3 is restored: the reset does not depend on the cell
    // clicked.
    SendMessage(picker.get(), WM_LIST_RBUTTONDOWN, 5, 0);
    EXPECT_EQ(grid->Labels()[3], "Leaves (50, 50)");
    EXPECT_EQ(current_pattern_index, 6);
    EXPECT_EQ(GetProfileString("pattern", "custom3"), "");
    // The reset takes the global index back to 6 but leaves the picker's own choice at 3.
    EXPECT_EQ(picker->Choice().Value(), 3);
    EXPECT_NE(PickerStripImage(picker->GetStripBitmap()).pixel(3 * 28 + 14, 14), qRgb(250, 10, 10));
}

TEST_F(Pickers, OnlyADialogParentHearsOfAPick)
{
    gradients_load_all();
    RecordingParent<QDialog> dialog;
    // This parent can receive messages just as the dialog can. Its empty list shows that being a
    // QDialog decides, not the ability to listen.
    RecordingParent<QWidget> page;
    for (QWidget* parent : {static_cast<QWidget*>(&dialog), static_cast<QWidget*>(&page)}) {
        // Lives for one pass, so it is gone before its parent is.
        CButtonCombo3 picker;
        ASSERT_TRUE(picker.Create({5, 5, 60, 28}, kGradientPickerColumns, kGradientPickerRows,
                                  CreateGradientStripBitmap(), 61, parent, IDC_GRADIENT_PICKER,
                                  gradients_get_name_list()));
        EXPECT_EQ(SendMessage(&picker, WM_PICKER_PICK, 48, 48), 1);
        EXPECT_EQ(current_gradient_index, 48);
        EXPECT_EQ(GetProfileInt("gradient", "index", -1), 48);
        // A negative value only closes the grid.
        EXPECT_EQ(picker.OnCellPicked(-1, -1), 1);
        EXPECT_EQ(current_gradient_index, 48);
    }
    // A single entry covers both calls of the pass: the pick of 48 sends one message and the
    // negative value none.
    EXPECT_EQ(dialog.messages, std::vector<UINT>{WM_PICKER_CHANGED});
    EXPECT_TRUE(page.messages.empty());
    current_gradient_index = 0;
}

} // namespace

/*
 * Sends key, mouse, pen and focus events to a view and checks what they leave behind: the
 * selection mode in g_selectionOptions, the hidden outline, the context menu and the cursor of the
 * current tool. Mode, tool and menu builder are process-wide, so tests set what they depend on,
 * and the menu tests put the builder back to null. The cursor table and the key names in the menu
 * resource are checked without a view, by calling ToolCursorId() and WindowKeyCommand() directly.
 */
#include <algorithm>
#include <functional>

#include <QCursor>
#include <QFocusEvent>
#include <QMenu>

#include "document/Channel.h"
#include "document/selection/selection_tool_options.h"
#include "res/cursor_ids.h"
#include "res/menus.h"
#include "tests/view/pointer_view_fixture.h"
#include "view/ViewCursors.h"
#include "view/ViewKeys.h"
#include "view/ViewMenuBuilder.h"

namespace {

class ViewKeysTest : public PointerViewTest {
protected:
    // Collects the messages sent to the tool page; tests clear page.messages just before the step
    // whose messages they count.
    RecordingBar m_bar;
};

TEST_F(ViewKeysTest, ModifierKeysSwitchReplaceModeUntilReleased)
{
    // A modifier key's event adds its own modifier: Shift pressed while Ctrl is held.
    struct Case {
        Qt::KeyboardModifiers held;
        int key;
        ChannelOp mode;
    };
    const Case cases[] = {
        {Qt::NoModifier, Qt::Key_Shift, CHANNEL_OP_ADD},
        {Qt::NoModifier, Qt::Key_Control, CHANNEL_OP_SUBTRACT},
        {Qt::ControlModifier, Qt::Key_Shift, CHANNEL_OP_INTERSECT},
    };
    // The switch needs a selection tool: with the brush, at the end of the test, the same Shift
    // press changes nothing.
    SetViewToolId(VIEW_TOOL_RECT_MARQUEE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Emptied for each case, so that the count of two covers this press and release alone.
        m_bar.page.messages.clear();
        Key(QEvent::KeyPress, c.key, c.held);
        EXPECT_EQ(g_selectionOptions.mode, c.mode);
        EXPECT_TRUE(m_view->IsSelectionModeSwitched());
        // No modifier is left in the release, so in the third case Ctrl counts as gone too and the
        // mode returns straight to replace, not to subtract.
        Key(QEvent::KeyRelease, c.key, Qt::NoModifier);
        EXPECT_EQ(g_selectionOptions.mode, CHANNEL_OP_REPLACE);
        // The page's mode buttons follow both changes.
        ASSERT_EQ(m_bar.page.messages.size(), 2u);
        // The size is asserted, not merely expected, so a missing message ends the test before
        // this index reads past the end.
        EXPECT_EQ(m_bar.page.messages[0].message, WM_DOC_IMAGE_CHANGED);
    }

    // Only replace mode switches; Alt and other tools never do.
    g_selectionOptions.mode = CHANNEL_OP_ADD;
    // Starting from add, Ctrl must neither turn the mode into subtract nor, on its release, reset
    // it to replace.
    Key(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
    Key(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(g_selectionOptions.mode, CHANNEL_OP_ADD);
    g_selectionOptions.mode = CHANNEL_OP_REPLACE;
    Key(QEvent::KeyPress, Qt::Key_Shift, Qt::AltModifier);
    EXPECT_EQ(g_selectionOptions.mode, CHANNEL_OP_REPLACE);
    SetViewToolId(VIEW_TOOL_BRUSH);
    Key(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
    EXPECT_EQ(g_selectionOptions.mode, CHANNEL_OP_REPLACE);
    // Replace alone would not prove this, since a switch that was undone also ends in replace; the
    // flag is therefore checked as well.
    EXPECT_FALSE(m_view->IsSelectionModeSwitched());
}

// The releases of keys held while the view loses the keyboard go elsewhere: what the keys
// switched ends then, or at the first press made without them; a mode chosen on the page stays.
TEST_F(ViewKeysTest, AModeTheKeysSwitchedEndsWithTheKeyboardOrAPressWithoutThem)
{
    // Each lose() ends the effect of the held key without sending a key release. The lambdas use
    // the fixture through this, so they are good for the length of the test body.
    const struct {
        const char* name;
        std::function<void()> lose;
    } rows[] = {
        {"focus out",
         [this] {
             // sendEvent() delivers at once and does not take ownership, so the event can live on
             // the stack.
             QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
             QApplication::sendEvent(m_view.get(), &out);
         }},
        {"another window activated", [this] { m_view->OnActivateView(FALSE); }},
        {"press without the keys",
         [this] {
             // The press carries no modifier, which tells the view that Ctrl is no longer down
             // although no release came.
             Mouse(QEvent::MouseButtonPress, 10, 10);
             Mouse(QEvent::MouseButtonRelease, 10, 10);
         }},
        {"pen press without the keys",
         [this] {
             Pen(QEvent::TabletPress, 10, 10, 0.5);
             Pen(QEvent::TabletRelease, 10, 10, 0.5);
         }},
    };
    SetViewToolId(VIEW_TOOL_RECT_MARQUEE);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Starting from replace, Ctrl switches the mode and it has to be put back; starting from
        // add, nothing is switched and add must survive.
        for (ChannelOp chosen : {CHANNEL_OP_REPLACE, CHANNEL_OP_ADD}) {
            g_selectionOptions.mode = chosen;
            Key(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
            // Cleared after the key press, so the message of the switch itself is left out: what
            // remains is one message for the return to replace, or none for add.
            m_bar.page.messages.clear();
            row.lose();
            EXPECT_EQ(g_selectionOptions.mode, chosen);
            EXPECT_FALSE(m_view->IsSelectionModeSwitched());
            EXPECT_EQ(m_bar.page.messages.size(), chosen == CHANNEL_OP_REPLACE ? 1u : 0u);
        }
    }
    // A press with the key still held keeps its mode.
    g_selectionOptions.mode = CHANNEL_OP_REPLACE;
    Key(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
    // This press does carry Shift, so the view can tell that the key is still down and must not
    // end the switch.
    Mouse(QEvent::MouseButtonPress, 10, 10, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(g_selectionOptions.mode, CHANNEL_OP_ADD);
    Mouse(QEvent::MouseButtonRelease, 10, 10, Qt::LeftButton, Qt::ShiftModifier);
    // The flags still contain Shift here, unlike the releases in the first test; the released key
    // has to be discounted for the mode to go back.
    Key(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_EQ(g_selectionOptions.mode, CHANNEL_OP_REPLACE);
}

TEST_F(ViewKeysTest, CtrlAltHidesTheAntsWhileTheViewHasTheKeyboard)
{
    // The selection needs some area before the ants are shown: the mask gets the rectangle (10,
    // 5)-(30, 15).
    m_doc.SetSelection(CChannel::NewSelection(60, 20, &m_doc));
    m_doc.GetSelection()->CombineRect(CHANNEL_OP_ADD, 10, 5, 20, 10);
    m_view->ShowSelectionAnts();
    ASSERT_NE(m_view->GetSelectionAnts(), nullptr);
    // The flags hold Ctrl and the key is Alt; together they make the Ctrl+Alt that hides the
    // outline.
    Key(QEvent::KeyPress, Qt::Key_Alt, Qt::ControlModifier);
    EXPECT_TRUE(m_view->IsOutlineHidden());
    // The count is checked beside the flag, so pausing twice or failing to resume would show even
    // if the flag were right.
    EXPECT_EQ(m_view->GetSelectionAnts()->GetPauseCount(), 1);
    Key(QEvent::KeyRelease, Qt::Key_Alt, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(m_view->IsOutlineHidden());
    EXPECT_EQ(m_view->GetSelectionAnts()->GetPauseCount(), 0);

    // Losing the keyboard shows them again: the releases will not come here.
    Key(QEvent::KeyPress, Qt::Key_Alt, Qt::ControlModifier);
    // Asserted, since the checks after the focus loss would pass for nothing if this second press
    // had not hidden the outline.
    ASSERT_TRUE(m_view->IsOutlineHidden());
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(m_view.get(), &out);
    EXPECT_FALSE(m_view->IsOutlineHidden());
    EXPECT_EQ(m_view->GetSelectionAnts()->GetPauseCount(), 0);
}

TEST_F(ViewKeysTest, ShiftF10OpensTheMenuBarAsOneMenuBesideTheMouse)
{
    // This builder returns an empty QMenu that bears just the popup's text, enough to read the
    // captions back.
    SetViewMenuBuilder([](const MenuItem& popup, QWidget* parent) {
        return new QMenu(QString::fromStdString(popup.text), parent);
    });
    // A known pointer position: the menu is expected 5 pixels right of and below it, at (305,
    // 205).
    QCursor::setPos(300, 200);
    Key(QEvent::KeyPress, Qt::Key_F10, Qt::ShiftModifier);
    QMenu* menu = m_view->ContextMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->pos(), QPoint(305, 205));
    QStringList captions;
    for (QAction* action : menu->actions())
        captions << action->text();
    // The captions are compared in menu-bar order and with their ampersands, which mark the
    // mnemonic letters.
    EXPECT_EQ(captions, (QStringList{"&File", "&Edit", "&View", "&Image", "&Layer", "&Select",
                                     "&Adjust/Enhance", "Filte&rs", "&Toolbox", "&Window",
                                     "&Help"}));
    menu->close();
    SetViewMenuBuilder(nullptr);
}

TEST_F(ViewKeysTest, RightClicksRaiseTheMenuExceptForToolsThatUseThem)
{
    SetViewMenuBuilder([](const MenuItem& popup, QWidget* parent) {
        return new QMenu(QString::fromStdString(popup.text), parent);
    });
    // Of these tools the marquee alone leaves the right button free; for the other four
    // ContextMenu() must stay null.
    for (int tool : {VIEW_TOOL_RECT_MARQUEE, VIEW_TOOL_PATH, VIEW_TOOL_SCISSORS,
                     VIEW_TOOL_POLYGON_LASSO, VIEW_TOOL_PICKER}) {
        SCOPED_TRACE(tool);
        SetViewToolId(tool);
        Mouse(QEvent::MouseButtonPress, 10, 10, Qt::RightButton);
        Mouse(QEvent::MouseButtonRelease, 10, 10, Qt::RightButton);
        QMenu* menu = m_view->ContextMenu();
        EXPECT_EQ(menu != nullptr, tool == VIEW_TOOL_RECT_MARQUEE);
        if (menu) {
            // The marquee comes first in the list, so its menu must be gone before the next tools
            // are expected to have none.
            menu->close();
            delete menu;
        }
    }
    SetViewMenuBuilder(nullptr);
}

TEST_F(ViewKeysTest, TheCursorFollowsTheTool)
{
    struct Case {
        int tool;
        // The expected cursor id; 0 means that the canvas gets no cursor of its own.
        int cursor;
    };
    const Case cases[] = {
        {VIEW_TOOL_RECT_MARQUEE, IDC_RECT_MARQUEE},
        {VIEW_TOOL_ZOOM, IDC_ZOOM_IN},
        {VIEW_TOOL_HAND, IDC_HAND1},
        {VIEW_TOOL_LINE, IDC_SYSTEM_CROSS},
        {VIEW_TOOL_SCALE, IDC_SYSTEM_ARROW},
        {VIEW_TOOL_CLONE, IDC_CLONE_WITHOUT_SOURCE},
        {VIEW_TOOL_CURVES, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        SetViewToolId(c.tool);
        // The cursor is looked at after a mouse move, here one without a button held.
        Mouse(QEvent::MouseMove, 20, 10, Qt::NoButton);
        EXPECT_EQ(m_view->GetToolCursorId(), c.cursor);
        if (c.cursor > 0) {
            // The id alone would not show that the canvas really received the cursor, so the
            // pictures are compared.
            EXPECT_EQ(m_view->Canvas()->cursor().pixmap().toImage(),
                      LoadViewCursor(c.cursor).pixmap().toImage());
        }
    }
    // This relies on the curves tool being the last row of the table, as the canvas still shows
    // the state that row left.
    EXPECT_FALSE(m_view->Canvas()->testAttribute(Qt::WA_SetCursor)); // none: the default

    // Alt turns the zoom tool's cursor to zooming out; the colour-pick request wins.
    SetViewToolId(VIEW_TOOL_ZOOM);
    Mouse(QEvent::MouseMove, 21, 10, Qt::NoButton, Qt::AltModifier);
    EXPECT_EQ(m_view->GetToolCursorId(), IDC_ZOOM_OUT);
    m_view->SetColorPickRequest(TRUE);
    Mouse(QEvent::MouseMove, 22, 10, Qt::NoButton);
    EXPECT_EQ(m_view->GetToolCursorId(), IDC_COLOR_PICKER);
}

TEST_F(ViewKeysTest, TheRedEyePointerShowsOnlyWhereItCanWork)
{
    SetViewToolId(VIEW_TOOL_RED_EYE);
    // The mask starts empty, and an empty selection does not restrict the tool: (20, 10) is
    // accepted in the first case.
    m_doc.SetSelection(CChannel::NewSelection(60, 20, &m_doc));
    const struct {
        int x, y;
        bool selected; // a selection (10, 5)-(30, 15) is set
        int cursor;
    } cases[] = {
        {20, 10, false, IDC_RED_EYE},
        {70, 10, false, IDC_RED_EYE_REFUSED}, // off the layer
        {20, 10, true, IDC_RED_EYE},
        {40, 10, true, IDC_RED_EYE_REFUSED}, // outside the selection
    };
    // The order of the cases matters: the rectangle is never taken away again, so the ones without
    // a selection have to come first.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        if (c.selected)
            m_doc.GetSelection()->CombineRect(CHANNEL_OP_REPLACE, 10, 5, 20, 10);
        Mouse(QEvent::MouseMove, c.x, c.y, Qt::NoButton);
        EXPECT_EQ(m_view->GetToolCursorId(), c.cursor);
    }
}

TEST(ViewCursors, PaintToolsShowTheirOwnCursorOnlyForFreeStrokes)
{
    struct Case {
        int tool;
        ToolCursorState state;
        int cursor;
    };
    // Designated initializers leave the other fields of the state at their defaults, so a row
    // names just the setting that decides its result.
    const Case cases[] = {
        {VIEW_TOOL_BRUSH, {}, IDC_PAINT_BRUSH},
        {VIEW_TOOL_BRUSH, {.brushType = 1}, IDC_SYSTEM_ARROW},
        {VIEW_TOOL_BRUSH, {.brushType = 3}, IDC_SYSTEM_CROSS},
        {VIEW_TOOL_BLUR_SHARPEN_SMUDGE, {.bssMode = 2}, IDC_SMUDGE},
        {VIEW_TOOL_BLUR_SHARPEN_SMUDGE, {.bssMode = 3}, 0},
        {VIEW_TOOL_DODGE_BURN, {.dbMode = 1}, IDC_BURN},
        {VIEW_TOOL_HEAL, {.healSource = true}, IDC_HEAL_WITH_SOURCE},
        {VIEW_TOOL_NONE, {}, 0},
        {VIEW_TOOL_HISTOGRAM, {}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToolCursorId(c.tool, c.state), c.cursor) << c.tool;
}

} // namespace

namespace {

// Every "(Shift+X)" a menu item names, with the command of the item.
void CollectNamedKeys(const std::vector<MenuItem>& items, std::vector<std::pair<char, UINT>>& keys)
{
    for (const MenuItem& item : items) {
        // Submenus append to the same vector, so one call on the top level gathers the keys of the
        // entire tree.
        CollectNamedKeys(item.items, keys);
        const std::string::size_type at = item.text.find("(Shift+");
        // "(Shift+" has 7 characters, so the letter is at + 7 and the bracket at + 8. Asking for
        // the bracket there accepts "(Shift+M)" and skips a longer name such as "(Shift+F10)",
        // where a 1 stands in that place. The size test keeps the index inside the text.
        if (at != std::string::npos && at + 8 < item.text.size() && item.text[at + 8] == ')')
            keys.emplace_back(item.text[at + 7], item.id);
    }
}

TEST(ViewKeyNames, EachKeyAMenuItemNamesChoosesThatItemAndNoOther)
{
    std::vector<std::pair<char, UINT>> keys;
    CollectNamedKeys(LoadMenuResource(IDR_IMAGE_TYPE), keys);
    // With an empty list the loop below would check nothing and still pass, hence the lower bound.
    ASSERT_GT(keys.size(), 10u);
    for (const auto& [letter, command] : keys) {
        SCOPED_TRACE(std::string("Shift+") + letter);
        // Qt numbers its letter keys in sequence, so 'C' becomes Key_A + 2; this holds for capital
        // letters.
        EXPECT_EQ(WindowKeyCommand(Qt::Key_A + (letter - 'A'), Qt::ShiftModifier), command);
        // The count includes the entry itself, so 1 means that no second item names this letter.
        EXPECT_EQ(std::count_if(keys.begin(), keys.end(),
                                [letter](const auto& other) { return other.first == letter; }),
                  1);
    }
}

} // namespace

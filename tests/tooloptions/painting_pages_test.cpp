/*
 * Drives the painting tools' option pages through their numeric page and control ids and compares
 * what they show with what the profile holds. Edits go from control to store at once, a shown page
 * reads the store again, and a reset writes a page's keys back in a fixed order. Much of the
 * checking is table-driven, with a row naming page, control and expected value. Other tests cover
 * the layout after the shared paint options are hidden, refused input and its prompts, tooltips,
 * and how the paintbrush picks up a change.
 */
#include "tooloptions/PaintingPages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <QAbstractButton>
#include <QHelpEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>

#include "base/settings/profile.h"
#include "controls/SliderButton.h"
#include "controls/dialog_items.h"
#include "platform/registry.h"
#include "platform/string_table.h"
#include "res/command_ids.h"
#include "tool_bar_fixture.h"
#include "tooloptions/RetouchPages.h"
#include "tools/paintbrush.h"

namespace {

// Fallback for reading a key. No test stores this number, so a key that was never written cannot
// pass for one holding 0 or 1.
constexpr int kMissing = -12345;

class PaintingPagesTest : public ToolBarFixture {
protected:
    QWidget* Control(UINT pageId, int controlId) { return GetDlgItem(PageOf(pageId), controlId); }
    bool Checked(UINT pageId, int controlId)
    {
        // The cast is not checked, here or in Text and Type, so the id must name a control of the
        // right kind.
        return qobject_cast<QAbstractButton*>(Control(pageId, controlId))->isChecked();
    }
    QString Text(UINT pageId, int controlId)
    {
        return qobject_cast<QLineEdit*>(Control(pageId, controlId))->text();
    }
    void Show(UINT pageId)
    {
        // The window must be visible too, or making the page active would not put it on screen for
        // the clicks and keys that follow.
        window->show();
        g_pToolDlg->SetActivePage(pageId);
    }
    void Click(UINT pageId, int controlId)
    {
        QWidget* control = Control(pageId, controlId);
        // Clicks near the left edge at mid height, where the box or radio mark is. The centre of a
        // wide widget can lie beyond its text, where a click does nothing.
        QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(5, control->height() / 2));
    }
    void Type(UINT pageId, int controlId, const char* text)
    {
        auto* field = qobject_cast<QLineEdit*>(Control(pageId, controlId));
        // With the old text selected the first key replaces it. The keys arrive one at a time, so
        // the page handles each intermediate text as well.
        field->selectAll();
        QTest::keyClicks(field, text);
    }
    static int Stored(const char* section, const char* key) { return GetProfileInt(section, key, kMissing); }
    // A tooltip as hovering shows it.
    static QString HoverText(QWidget* control)
    {
        QToolTip::hideText();
        // The help event goes straight to the control, so there is no hover delay to wait for; an
        // empty string means that no tip came up.
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), control->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(control, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
};

struct ShownValue {
    UINT pageId;
    int controlId;
    const char* text;  // a field's text, or "on"/"off" for a check box or radio button
};

}  // namespace

TEST_F(PaintingPagesTest, AShownPageTakesValuesWrittenWhileItWasHidden)
{
    // The options dialogs run their own page on the same settings.
    WriteProfileInt("air brush", "pressure value", 35);
    WriteProfileInt("air brush", "build up", 0);
    // Showing comes after the writes, so the page must read the store at this point. Both values
    // differ from the defaults, 10 and on, and could not appear by chance.
    Show(30259);
    EXPECT_EQ(Text(30259, 1586), "35");
    EXPECT_FALSE(Checked(30259, 1688));
}

TEST_F(PaintingPagesTest, AnEmptyStoreShowsTheDefaults)
{
    const ShownValue values[] = {
        {30259, 1586, "10"},  {30259, 1688, "on"},  {30260, 1543, "off"}, {30260, 1588, "100"},
        {30260, 1688, "on"},  {30266, 1688, "on"},  {30261, 1547, "off"}, {30261, 1592, "off"},
        {30261, 1688, "on"},  {30265, 8755, "off"}, {30327, 8755, "off"}, {30262, 1586, "50"},
        {30264, 1590, "50"},  {30264, 1593, "on"},  {30264, 1594, "off"}, {30264, 1698, "off"},
    };
    for (const ShownValue& value : values) {
        // The kind of widget decides the comparison: a line edit gives its text, anything else is
        // taken as a button and gives "on" or "off".
        const std::string shown = qobject_cast<QLineEdit*>(Control(value.pageId, value.controlId))
                                      ? Text(value.pageId, value.controlId).toStdString()
                                      : (Checked(value.pageId, value.controlId) ? "on" : "off");
        EXPECT_EQ(shown, value.text) << value.pageId << " control " << value.controlId;
    }
}

TEST_F(PaintingPagesTest, ThePaintOptionsAreHiddenAndTheRestMovedLeft)
{
    struct Place {
        UINT pageId;
        int controlId;
        int x;
        int y;  // dialog units
    };
    // List each page's controls together and from left to right within a row, because every entry
    // is compared with the one before it. An x of 22 marks a control that starts a row; the eraser
    // page, 30261, has two such rows.
    const Place places[] = {
        {30259, 1684, 22, 6},  {30259, 1586, 55, 4},  {30259, 1688, 97, 6},
        {30260, 1543, 22, 6},  {30260, 1588, 67, 4},  {30260, 1688, 116, 6},
        {30266, 1688, 22, 6},  {30261, 1547, 22, 0},  {30261, 1592, 82, 0},
        {30261, 1688, 22, 12}, {30265, 8755, 22, 6},  {30327, 8755, 22, 6},
        {30262, 1684, 22, 6},  {30262, 1586, 58, 4},  {30264, 1441, 22, 6},
        {30264, 1590, 58, 4},  {30264, 1593, 109, 6}, {30264, 1594, 155, 6},
        {30264, 1698, 199, 6},
    };
    // The first control after the hidden options takes their place; the others keep their
    // rows and order, at their places or right of them by what the texts before them widened.
    const QWidget* before = nullptr;
    for (const Place& place : places) {
        const QPoint expected = DialogUnitsToPixels(place.x, place.y, 0, 0).topLeft();
        const QWidget* control = Control(place.pageId, place.controlId);
        const QPoint actual = control->pos();
        SCOPED_TRACE(std::to_string(place.pageId) + " control " + std::to_string(place.controlId));
        // Moving in pixels may round one pixel away from the place in dialog units.
        EXPECT_LE(std::abs(actual.y() - expected.y()), 1);
        if (place.x == 22) {
            EXPECT_LE(std::abs(actual.x() - expected.x()), 1);
        } else {
            // For controls further right the table gives just a lower bound, since wider texts
            // before them may push them on. They must still begin beyond the right edge of the
            // previous control.
            EXPECT_GE(actual.x(), expected.x() - 1);
            // On a change of page the parent differs, and positions under different parents cannot
            // be compared.
            if (before && before->parentWidget() == control->parentWidget())
                EXPECT_GT(actual.x(), before->geometry().right());
        }
        before = control;
    }
    for (UINT pageId : {30259u, 30260u, 30266u, 30261u, 30265u, 30327u, 30262u, 30264u}) {
        // Not every page has all of these ids, so an absent one is skipped. The brush label, 1578,
        // is required on each page by the check below.
        for (int shared : {1578, 1683, 11018, 1439, 1426})
            if (QWidget* control = Control(pageId, shared))
                EXPECT_TRUE(control->isHidden()) << pageId << " control " << shared;
        EXPECT_TRUE(Control(pageId, 1578)) << "every painting template has the brush label";
    }
    EXPECT_TRUE(Control(30262, 1543)->isHidden()) << "the retouch page's rate box is never shown";
}

TEST_F(PaintingPagesTest, ClickingABoxWritesItsKeyAtOnce)
{
    struct ClickedBox {
        UINT pageId;
        int controlId;
        const char* section;
        const char* key;
        // The value after one click from the default: 0 for a box that starts on, 1 for one that
        // starts off.
        int stored;
    };
    const ClickedBox boxes[] = {
        {30259, 1688, "air brush", "build up", 0}, {30260, 1543, "brush", "rate", 1},
        {30260, 1688, "brush", "build up", 0},     {30266, 1688, "pencil", "build up", 0},
        {30261, 1547, "eraser", "hard edge", 1},   {30261, 1592, "eraser", "antierase", 1},
        {30261, 1688, "eraser", "build up", 0},    {30265, 8755, "clone", "align", 1},
        {30327, 8755, "heal", "align", 1},
    };
    for (const ClickedBox& box : boxes) {
        Show(box.pageId);
        Click(box.pageId, box.controlId);
        EXPECT_EQ(Stored(box.section, box.key), box.stored) << box.section << "/" << box.key;
    }
    EXPECT_TRUE(prompter->prompts.empty());
}

TEST_F(PaintingPagesTest, TypedPressureIsWrittenAtOnceAndARefusedTextKeepsTheStoredValue)
{
    Show(30259);
    // The check sees what is stored after the second key. No focus change or Enter is needed for
    // the write.
    Type(30259, 1586, "35");
    EXPECT_EQ(Stored("air brush", "pressure value"), 35);

    Type(30259, 1586, "350");  // the third digit is refused and the box shows 35 again
    EXPECT_EQ(Text(30259, 1586), "35");
    EXPECT_EQ(Stored("air brush", "pressure value"), 35);

    // A lone sign stays in the box, which reads it as 0, but it is no integer.
    Type(30259, 1586, "-");
    EXPECT_EQ(Stored("air brush", "pressure value"), 0);
    EXPECT_TRUE(prompter->prompts.empty());

    // The next click's transfer stops at the field with the standard prompt.
    Click(30259, 1688);
    ASSERT_EQ(prompter->prompts.size(), 1u);
    EXPECT_EQ(prompter->prompts[0].text, "Enter an integer between 0 and 100.");
}

TEST_F(PaintingPagesTest, TheSliderClosingWritesTheBoxValue)
{
    Show(30260);
    auto* fadeLength = qobject_cast<wcSliderButton*>(Control(30260, 1588));
    fadeLength->OnPopupChanging(42);  // the slider moves the box's number as it is dragged
    // Stores another number behind the page's back, so the 42 read afterwards can come only from
    // the write made when the slider closes.
    WriteProfileInt("brush", "rate value", 7);
    fadeLength->OnPopupClosed(42);
    EXPECT_EQ(Stored("brush", "rate value"), 42);

    // The page's one slider button answers whatever id the message names.
    WriteProfileInt("brush", "rate value", 7);
    // Neither 99 nor 5555 belongs to the page; the stored result is the box's 42, so the value is
    // not taken from the message either.
    EXPECT_EQ(SendMessage(PageOf(30260), WM_SLIDER_DONE, 99, 5555), 1);
    EXPECT_EQ(Stored("brush", "rate value"), 42);
}

TEST_F(PaintingPagesTest, ResetWritesEveryKeyAndLeavesTheSharedPaintOptions)
{
    // Opacity is shared by the painting tools and does not belong to the brush page, so its reset
    // must leave this 40 alone.
    WriteProfileInt("qpaint", "opacity", 40);
    Show(30260);
    // The next three steps move each brush key off its default: rate to 1, its value to 60 and
    // build up to 0.
    Click(30260, 1543);
    Type(30260, 1588, "60");
    Click(30260, 1688);

    EXPECT_TRUE(PageOf(30260)->ExecuteCommand(ID_TOOLOPTIONS_RESET));
    EXPECT_EQ(Stored("brush", "build up"), 1);
    EXPECT_EQ(Stored("brush", "rate"), 0);
    EXPECT_EQ(Stored("brush", "rate value"), 100);
    EXPECT_FALSE(Checked(30260, 1543));
    EXPECT_EQ(Text(30260, 1588), "100");
    EXPECT_TRUE(Checked(30260, 1688));
    EXPECT_EQ(Stored("qpaint", "opacity"), 40);

    // From an empty store too: the keys are written even where they hold their defaults.
    ClearProfile();
    // Here the reset is sent as a message instead of a command. With the store just cleared, a key
    // the reset skipped would read as kMissing.
    EXPECT_EQ(SendMessage(PageOf(30261), WM_TOOLPAGE_RESET, 0, 0), 1);
    EXPECT_EQ(Stored("eraser", "build up"), 1);
    EXPECT_EQ(Stored("eraser", "hard edge"), 0);
    EXPECT_EQ(Stored("eraser", "antierase"), 0);
}

TEST_F(PaintingPagesTest, ThePaintbrushTakesAPageChangeAtItsNextStroke)
{
    // The options are made before the edits and hold the defaults. The later changes reach them
    // only through the explicit load, not through the page.
    PaintbrushOptions* options = paintbrush_options_new();
    EXPECT_EQ(options->fade, 0);
    EXPECT_EQ(options->paint.incremental, 1);

    Show(30260);
    Click(30260, 1543);
    Click(30260, 1688);
    Type(30260, 1588, "30");
    paintbrush_options_load(options);  // what a stroke does first
    EXPECT_EQ(options->fade, 1);
    EXPECT_EQ(options->paint.incremental, 0);
    EXPECT_EQ(options->fade_length, 30.0);
    // The embedded paint part is released by its own function first, then the struct that contains
    // it.
    paint_options_free(&options->paint);
    delete options;
}

TEST_F(PaintingPagesTest, HoverShowsTheControlTipsAndTheIconsOwnText)
{
    Show(30260);
    EXPECT_EQ(HoverText(Control(30260, 1588)), "Sets brush fade-out in pixels");
    EXPECT_EQ(HoverText(Control(30260, 1688)), "Check off to simulate repeated strokes");
    // Control 8754 is the icon button. On this page its tip is the whole string resource, which
    // has more than one line.
    EXPECT_EQ(HoverText(Control(30260, 8754)), QString::fromStdString(LoadResString(48125)));
    EXPECT_TRUE(HoverText(Control(30260, 8754)).contains('\n'));

    // The fill page answers no icon text: the icon button keeps its one-line tip.
    Show(30268);
    EXPECT_EQ(HoverText(Control(30268, 8754)), "Click to reset popup menu");
}

TEST_F(PaintingPagesTest, EnterTakesTheControlsOnThePagesThatTransferOnIt)
{
    struct Row {
        UINT pageId;
        int field;
        bool prompts;  // the transfer meets the refused field
    };
    const Row rows[] = {{30260, 1588, true}, {30259, 1586, false}, {30262, 1586, false}};
    for (const Row& row : rows) {
        // Cleared for each row, so the count covers that page's Enter alone.
        prompter->prompts.clear();
        Show(row.pageId);
        // A lone sign stays in the field but is no integer, so a transfer has to prompt. Whether a
        // prompt appears thus tells whether Enter started a transfer.
        Type(row.pageId, row.field, "-");
        QTest::keyClick(PageOf(row.pageId), Qt::Key_Return);
        EXPECT_EQ(prompter->prompts.size(), row.prompts ? 1u : 0u) << row.pageId;
        EXPECT_TRUE(PageOf(row.pageId)->isVisible()) << "Enter never closes a page";
    }
}

// The store keeps a section's values in the order they were first written.
static std::vector<std::string> KeysInWriteOrder(const char* section)
{
    std::vector<std::string> names;
    // A section that was never written has no key to open, and the result is then an empty list.
    HKEY key = RegistryOpenKey(HKEY_CURRENT_USER, (ProfileKeyPath() + "\\" + section).c_str(), KEY_READ);
    if (!key)
        return names;
    char* name = nullptr;
    CRegistryValue value;
    // Each name is copied into a string before the next call can change the pointer. The
    // enumeration is ended before its key is closed.
    for (bool more = RegistryEnumFirstValue(key, &name, value); more;
         more = RegistryEnumNextValue(key, &name, value))
        names.emplace_back(name);
    RegistryEnumEnd();
    RegistryCloseKey(key);
    return names;
}

TEST_F(PaintingPagesTest, ResetWritesThePageKeysInItsOrder)
{
    using Keys = std::vector<std::string>;
    struct Row {
        UINT pageId;
        const char* section;
        Keys keys;
    };
    const Row rows[] = {
        {30259, "air brush", {"build up", "pressure value"}},
        {30260, "brush", {"build up", "rate", "rate value"}},
        {30266, "pencil", {"build up"}},
        {30261, "eraser", {"build up", "hard edge", "antierase"}},
        {30265, "clone", {"align"}},
        {30327, "heal", {"align"}},
        {30262, "bss0", {"rate value"}},
        {30264, "db0", {"mode", "exposure"}},
    };
    for (const Row& row : rows) {
        // Rewriting an existing value would keep its old place in the order, so each page starts
        // from an empty store and the order found is that of its reset.
        ClearProfile();
        EXPECT_TRUE(PageOf(row.pageId)->ExecuteCommand(ID_TOOLOPTIONS_RESET));
        EXPECT_EQ(KeysInWriteOrder(row.section), row.keys) << row.pageId;
    }
    // This reads what the last row's reset left behind. The dodge/burn page must stay last in the
    // table, because a further row would clear the store first.
    EXPECT_EQ(KeysInWriteOrder("db"), Keys{"type"}) << "dodge/burn also writes its mode";
}

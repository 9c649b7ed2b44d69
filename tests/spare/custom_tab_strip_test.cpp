// The self-drawn tab strip without its window: selection rules, moving and copying tabs, copy
// names, the layout of the trapezoid tabs and hit testing.

#include <gtest/gtest.h>

#include "spare/CustomTabStrip.h"
#include "spare/tab_copy_name.h"

namespace {

// Labels are 6 pixels a character; the strip is 20 pixels high.
class TabStrip : public ::testing::Test {
protected:
    // Tests work with exact pixel positions, so label widths must come from this formula and not
    // from a font. The notification hook drops the point and keeps the code and index in call
    // order.
    void SetUp() override
    {
        strip.SetHooks({[](const std::string& text) { return static_cast<int>(text.size()) * 6; },
                        nullptr,
                        [this](UINT code, int index, POINT) { notes.push_back({code, index}); },
                        nullptr});
    }
    void Fill(int count, const std::string& label = "aaaa")
    {
        // Each default label gets its index appended, so "aaaa0" is five characters and 30 pixels
        // wide. The data value 100 + i identifies a tab after it has moved. A failed ASSERT
        // returns only from Fill, not from the test that called it.
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(strip.InsertItem(i, label + std::to_string(i), 100 + i), i);
    }
    std::vector<std::string> Labels() const
    {
        std::vector<std::string> labels;
        for (int i = 0; i < strip.Count(); ++i)
            labels.push_back(strip.Item(i).text);
        return labels;
    }
    // The one tab with its selected flag set, or -1.
    int FlaggedTab() const
    {
        int flagged = -1;
        // The loop runs on after the first flagged tab, because stopping there would hide a second
        // one.
        for (int i = 0; i < strip.Count(); ++i)
            if (strip.Item(i).selected) {
                EXPECT_EQ(flagged, -1) << "two tabs carry the selected flag";
                flagged = i;
            }
        return flagged;
    }

    struct Note {
        UINT code;
        int index;
        // Needed so that EXPECT_EQ can compare whole vectors of notes.
        bool operator==(const Note&) const = default;
    };
    CustomTabStrip strip;
    std::vector<Note> notes;
};

TEST_F(TabStrip, SelectionFollowsInsertAndDelete)
{
    struct Case {
        const char* name;
        int count;
        int selected;
        bool insert;   // else delete
        int index;
        int selection;
    };
    // The selection belongs to a tab and not to an index: inserting at 2 while tab 2 is selected
    // pushes that tab to 3, and the selection goes with it. Deleting the selected tab 1 of four
    // leaves the index at 1, now held by the former tab 2. Deleting the selected tab 3 leaves
    // three tabs, so the index falls back to 2.
    const Case cases[] = {
        {"insert before the selection", 4, 2, true, 1, 3},
        {"insert at the selection", 4, 2, true, 2, 3},
        {"insert after the selection", 4, 2, true, 3, 2},
        {"delete before the selection", 4, 2, false, 0, 1},
        {"delete the selected tab: the next takes its place", 4, 1, false, 1, 1},
        {"delete the selected last tab: the new last", 4, 3, false, 3, 2},
        {"delete after the selection", 4, 1, false, 3, 1},
        {"delete the only tab", 1, 0, false, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one strip, so each must start from an empty one.
        strip.DeleteAllItems();
        strip.SetClientSize(300, 20);
        Fill(c.count);
        ASSERT_EQ(strip.SetCurSel(c.selected), 0);
        if (c.insert)
            EXPECT_EQ(strip.InsertItem(c.index, "new", 0), c.index);
        else
            EXPECT_EQ(strip.DeleteItem(c.index), 0);
        // The strip's selection index and the flags of the tabs are checked separately, since a
        // change could update one and miss the other.
        EXPECT_EQ(strip.Selection(), c.selection);
        EXPECT_EQ(FlaggedTab(), c.selection);
    }
}

TEST_F(TabStrip, IndexesAndTextsAreChecked)
{
    strip.SetClientSize(300, 20);
    Fill(2);
    // With two tabs the valid insert positions are 0 to 2, where 2 appends, as the accepted insert
    // further down shows.
    EXPECT_EQ(strip.InsertItem(3, "x", 0), TABRESULT_BAD_INDEX);
    EXPECT_EQ(strip.InsertItem(-1, "x", 0), TABRESULT_BAD_INDEX);
    // The longest text accepted is 29 characters; 30 is refused both on insert and when the text
    // is changed.
    EXPECT_EQ(strip.InsertItem(0, std::string(30, 'x'), 0), TABRESULT_TEXT_TOO_LONG);
    EXPECT_EQ(strip.InsertItem(2, std::string(29, 'x'), 0), 2);
    EXPECT_EQ(strip.SetItemText(0, std::string(30, 'y')), TABRESULT_TEXT_TOO_LONG);
    // The strip now holds three tabs, so 3 is one past the last for deleting, copying from and
    // selecting. As a move target 3 would still mean the end, which is why the refused target is
    // 4.
    EXPECT_EQ(strip.DeleteItem(3), TABRESULT_BAD_INDEX);
    EXPECT_EQ(strip.MoveItem(0, 4), TABRESULT_BAD_INDEX);
    EXPECT_EQ(strip.CopyItem(3, 0), TABRESULT_BAD_INDEX);
    EXPECT_EQ(strip.SetCurSel(3), TABRESULT_BAD_INDEX);
    // Index 0 is valid here, so the errors come from the missing styles alone.
    EXPECT_EQ(strip.HighlightItem(0, TRUE), TABRESULT_NO_HIGHLIGHT_STYLE);
    EXPECT_EQ(strip.SetItemTooltipText(0, "tip"), TABRESULT_NO_TOOLTIP_STYLE);
    strip.ModifyStyle(0, TABSTYLE_TOOLTIPS);
    // Negative indexes are not all refused: -4 is accepted and -5 is not.
    EXPECT_EQ(strip.SetItemTooltipText(-5, "tip"), TABRESULT_BAD_INDEX);
    EXPECT_EQ(strip.SetItemTooltipText(-4, "last"), 0);
    EXPECT_EQ(strip.SetItemTooltipText(3, "tip"), TABRESULT_BAD_INDEX);
    // Two tabs from Fill and the one accepted insert; none of the refused calls changed the count.
    EXPECT_EQ(Labels().size(), 3u);
}

TEST_F(TabStrip, MoveItem)
{
    struct Case {
        int from;
        int to;
        int result;
        std::vector<std::string> labels;
    };
    // The target is the gap in front of a tab, counted before the moved tab is taken out. Moving 1
    // to 4 therefore ends at 3, because removing tab 1 shifts the later ones down, while moving 4
    // to 1 ends at 1. The gaps on either side of the tab, from and from + 1, leave it where it is.
    const Case cases[] = {
        {2, 3, 2, {"aaaa0", "aaaa1", "aaaa2", "aaaa3", "aaaa4"}},
        {2, 2, 2, {"aaaa0", "aaaa1", "aaaa2", "aaaa3", "aaaa4"}},
        {0, 5, 4, {"aaaa1", "aaaa2", "aaaa3", "aaaa4", "aaaa0"}},
        {4, 1, 1, {"aaaa0", "aaaa4", "aaaa1", "aaaa2", "aaaa3"}},
        {1, 4, 3, {"aaaa0", "aaaa2", "aaaa3", "aaaa1", "aaaa4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        strip.DeleteAllItems();
        // Clearing before Fill means the check for no notes also covers the inserts and the
        // SetCurSel call.
        notes.clear();
        strip.SetClientSize(600, 20);
        Fill(5);
        strip.SetCurSel(c.from);
        EXPECT_EQ(strip.MoveItem(c.from, c.to, TRUE), c.result);
        EXPECT_EQ(Labels(), c.labels);
        EXPECT_EQ(strip.Selection(), c.result);
        EXPECT_EQ(FlaggedTab(), c.result);
        DWORD data = 0;
        strip.GetItemData(c.result, data);
        EXPECT_EQ(data, static_cast<DWORD>(100 + c.from));  // the data goes with the tab
        // A move that changes nothing succeeds but sends no notification. A real one sends a
        // single note with the final index, not the requested target.
        if (c.to != c.from && c.to != c.from + 1)
            EXPECT_EQ(notes, (std::vector<Note>{{TABNOTIFY_ITEMMOVE, c.result}}));
        else
            EXPECT_TRUE(notes.empty());
    }
}

TEST_F(TabStrip, MovingATabOtherThanTheSelectedOneKeepsOneSelectedFlag)
{
    strip.SetClientSize(600, 20);
    Fill(4);
    strip.SetCurSel(0);
    // The moved tab "aaaa2" lands on index 0, which is also the selection. The tab selected before
    // is pushed to index 1 and must lose its flag, or two tabs would carry it.
    EXPECT_EQ(strip.MoveItem(2, 0), 0);
    EXPECT_EQ(strip.Selection(), 0);
    EXPECT_EQ(FlaggedTab(), 0);
    EXPECT_EQ(strip.Item(0).text, "aaaa2");
}

TEST(TabCopyName, CountsOnFromTwo)
{
    struct Case {
        const char* source;
        std::vector<std::string> others;
        const char* copy;
    };
    // A trailing number in brackets is replaced, and the search for a free one restarts at 2:
    // "Page(12)" becomes "Page(2)", not "Page(13)". "(1)" and "(09)" do not count as counters, so
    // a new " (2)" is appended after them.
    const Case cases[] = {
        {"Layer", {}, "Layer (2)"},
        {"Layer (2)", {"Layer"}, "Layer (3)"},
        {"Layer (1)", {}, "Layer (1) (2)"},
        {"Page(12)", {}, "Page(2)"},
        {"Page(12)", {"Page(2)", "Page(3)"}, "Page(4)"},
        {"Page(09)", {}, "Page(09) (2)"},
        {"(5)", {}, "(5) (2)"},  // three characters are not enough for a counter
        {"Layer", {"Layer (2)", "layer (3)"}, "Layer (3)"},  // compared with case
    };
    for (const Case& c : cases) {
        std::vector<std::string> all = c.others;
        // The source's own name counts as taken, so copying "Layer (2)" gives "Layer (3)".
        all.push_back(c.source);
        EXPECT_EQ(TabCopyName(c.source, all), c.copy) << c.source;
    }
}

TEST_F(TabStrip, CopyItemSelectsTheCopyAndRefusesLongNames)
{
    strip.SetClientSize(600, 20);
    ASSERT_EQ(strip.InsertItem(0, "Layer", 7), 0);
    // The copy takes the name "Layer (2)", the data value 7 and the selection, and the
    // notification carries its index.
    EXPECT_EQ(strip.CopyItem(0, 1, TRUE), 1);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Layer", "Layer (2)"}));
    EXPECT_EQ(strip.Selection(), 1);
    EXPECT_EQ(notes, (std::vector<Note>{{TABNOTIFY_ITEMCOPY, 1}}));
    DWORD data = 0;
    strip.GetItemData(1, data);
    EXPECT_EQ(data, 7u);

    notes.clear();
    // 26 characters plus the four of " (2)" make 30, one over the limit. The refused copy must
    // leave neither a tab nor a notification behind.
    ASSERT_EQ(strip.InsertItem(2, std::string(26, 'x'), 0), 2);
    EXPECT_EQ(strip.CopyItem(2, 0, TRUE), TABRESULT_TEXT_TOO_LONG);  // 30 characters
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(strip.Count(), 3);
}

TEST_F(TabStrip, GeometryAtHeightTwenty)
{
    struct Case {
        const char* name;
        DWORD style;
        int width;
        int area;  // A, 0 while the buttons hide
    };
    // The button area is 17 pixels a button plus 3: 2 * 17 + 3 = 37 and 4 * 17 + 3 = 71. The six
    // tabs need 5 * 44 + 54 = 274 pixels, so auto-hide drops the buttons at width 400 and keeps
    // them at 200.
    const Case cases[] = {
        {"two buttons", 0, 200, 37},
        {"four buttons", TABSTYLE_FOUR_BUTTONS, 200, 71},
        {"auto-hide with room", TABSTYLE_AUTOHIDE_BUTTONS, 400, 0},
        {"auto-hide without room", TABSTYLE_AUTOHIDE_BUTTONS, 200, 37},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        strip.DeleteAllItems();
        strip.SetStyle(c.style);
        strip.SetClientSize(c.width, 20);
        Fill(6);  // labels 30 pixels wide: tabs 54 wide, 44 apart
        EXPECT_EQ(strip.ButtonCell(), 17);
        EXPECT_EQ(strip.ButtonsShown(), c.area != 0);
        EXPECT_EQ(strip.FirstVisible(), 0);
        for (int i = 0; i < 6; ++i) {
            const CCustomTabCtrlItem& tab = strip.Item(i);
            // Neighbours overlap by 10 pixels: with an area of 37, tab 1 spans 81 to 135 and tab 2
            // starts at 125. Tabs beyond the right edge get rectangles too; at width 200 tab 5
            // starts at 257.
            EXPECT_EQ(tab.tabRect.left, c.area + 44 * i);
            EXPECT_EQ(tab.tabRect.right, c.area + 44 * i + 54);
            EXPECT_EQ(tab.tabRect.top, 1);
            EXPECT_EQ(tab.tabRect.bottom, 19);
            EXPECT_EQ(tab.textRect.left, c.area + 44 * i + 10);
            EXPECT_EQ(tab.textRect.right, c.area + 44 * i + 44);
            // Shape 4 is a tab whose right corner lies under its neighbour. The last tab has no
            // neighbour there and gets 3.
            EXPECT_EQ(tab.shape, i == 5 ? 3 : 4);
        }
    }
}

TEST_F(TabStrip, ScrollModes)
{
    strip.SetClientSize(200, 20);
    Fill(6);  // the last tab ends at 37 + 274 = 311 from the first
    strip.RecalcLayout(TABLAYOUT_NEXT, -1);
    EXPECT_EQ(strip.FirstVisible(), 1);
    // Tab 0 shows as a sliver at the button area's edge, tab 1 starts there.
    EXPECT_EQ(strip.Item(0).shape, 2);
    // The sliver is 10 pixels wide, the same as the overlap between two tabs, and has no room for
    // text.
    EXPECT_EQ(strip.Item(0).tabRect.left, 37);
    EXPECT_EQ(strip.Item(0).tabRect.right, 47);
    EXPECT_TRUE(IsRectEmpty(strip.Item(0).textRect));
    EXPECT_EQ(strip.Item(1).tabRect.left, 37);
    strip.RecalcLayout(TABLAYOUT_NEXT, -1);
    strip.RecalcLayout(TABLAYOUT_NEXT, -1);
    EXPECT_EQ(strip.FirstVisible(), 3);
    // Tab 5 is two steps of 44 after tab 3 and ends at 179, within the width of 200. From tab 2 it
    // would end at 223, so 3 is the first position that shows it whole.
    EXPECT_EQ(strip.Item(5).tabRect.right, 37 + 88 + 54);  // inside the control now
    strip.RecalcLayout(TABLAYOUT_NEXT, -1);
    EXPECT_EQ(strip.FirstVisible(), 3);  // no step once the last tab is inside
    // Only the tab directly before the first visible one keeps a sliver; those further back have
    // shape 0.
    EXPECT_EQ(strip.Item(0).shape, 0);
    strip.RecalcLayout(TABLAYOUT_PREVIOUS, -1);
    EXPECT_EQ(strip.FirstVisible(), 2);
    strip.RecalcLayout(TABLAYOUT_FIRST, -1);
    EXPECT_EQ(strip.FirstVisible(), 0);
    strip.RecalcLayout(TABLAYOUT_LAST, -1);
    EXPECT_EQ(strip.FirstVisible(), 3);  // the last tab, refitted back until the row is full
    strip.SetClientSize(600, 20);
    EXPECT_EQ(strip.FirstVisible(), 0);  // everything fits: refit shows from the first
}

TEST_F(TabStrip, TrapezoidCornersAndButtonsHit)
{
    strip.SetClientSize(400, 20);
    Fill(4);  // tab 1 spans 81 to 135, tab 2 starts at 125
    struct Case {
        const char* name;
        POINT point;
        int hit;
    };
    // Tabs 1 and 2 share the pixels from 125 to 135, and the slanted edge decides between them:
    // (132, 2) belongs to tab 2, while (128, 9) still belongs to tab 1. The tabs start at y = 1,
    // so y = 0 misses them, and the last one ends at 37 + 132 + 54 = 223, well short of 390.
    const Case unselected[] = {
        {"previous button", {5, 10}, TABHIT_PREVIOUS},
        {"next button", {20, 10}, TABHIT_NEXT},
        {"middle of tab 1", {108, 10}, 1},
        {"bottom of tab 1", {108, 17}, 1},
        {"upper right corner of tab 1 lies under tab 2", {132, 2}, 2},
        {"lower right of tab 1 beside tab 2's slope", {128, 9}, 1},
        {"above the tabs", {108, 0}, TABHIT_NOTHING},
        {"right of the last tab", {390, 10}, TABHIT_NOTHING},
    };
    for (const Case& c : unselected)
        EXPECT_EQ(strip.HitTest(c.point), c.hit) << c.name;
    // The selected tab lies over both neighbours, so the corner that went to tab 2 above now
    // belongs to tab 1.
    strip.SetCurSel(1);
    EXPECT_EQ(strip.Item(1).shape, 3);
    EXPECT_EQ(strip.HitTest({132, 2}), 1) << "the selected tab keeps both corners";

    strip.SetStyle(TABSTYLE_FOUR_BUTTONS);
    strip.RecalcLayout(TABLAYOUT_REFIT, 1);
    // The same points at x = 5 and 20 now hit other buttons, because the first button is put in
    // front and moves the previous one a cell of 17 pixels to the right.
    const Case four[] = {{"first", {5, 10}, TABHIT_FIRST},
                         {"previous", {20, 10}, TABHIT_PREVIOUS},
                         {"next", {40, 10}, TABHIT_NEXT},
                         {"last", {60, 10}, TABHIT_LAST}};
    for (const Case& c : four)
        EXPECT_EQ(strip.HitTest(c.point), c.hit) << c.name;
}

TEST_F(TabStrip, HighlightRule)
{
    strip.SetClientSize(600, 20);
    Fill(4);
    strip.ModifyStyle(0, TABSTYLE_MULTI_HIGHLIGHT);
    EXPECT_EQ(strip.HighlightItem(2, TRUE), 0);  // no selection yet: selects instead
    EXPECT_EQ(strip.Selection(), 2);
    EXPECT_EQ(strip.IsItemHighlighted(2), 1);
    // Ctrl toggles further tabs; the selection keeps its highlight.
    strip.ApplyHighlightRule(0, TRUE, TRUE);
    strip.ApplyHighlightRule(3, TRUE, TRUE);
    strip.ApplyHighlightRule(2, TRUE, TRUE);
    // The sum is 3 only if every one of the tabs is highlighted, including tab 2, whose toggle
    // must have no effect while it is the selection.
    EXPECT_EQ(strip.IsItemHighlighted(0) + strip.IsItemHighlighted(2) + strip.IsItemHighlighted(3), 3);
    // A plain click keeps only the selection and the clicked tab.
    strip.SetCurSel(1, TRUE, FALSE);
    EXPECT_EQ(strip.IsItemHighlighted(0), 0);
    EXPECT_EQ(strip.IsItemHighlighted(1), 1);
    // A tab that loses its highlight is marked as changed as well, not only one that gains it.
    EXPECT_TRUE(strip.Item(0).highlightChanged);
    // Taking the style away clears every highlight, even that of the selected tab 1.
    strip.ModifyStyle(TABSTYLE_MULTI_HIGHLIGHT, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(strip.IsItemHighlighted(i), 0);
}

TEST_F(TabStrip, UnselectItemScrollsBackToTheFirstTab)
{
    strip.SetClientSize(200, 20);
    Fill(6);
    // From the first tab, tab 4 would end at 37 + 176 + 54 = 267, outside the width of 200, so
    // selecting it has to scroll the row.
    strip.SetCurSel(4);
    ASSERT_GT(strip.FirstVisible(), 0);
    EXPECT_EQ(strip.UnselectItem(2), 0) << "not the selection: nothing changes";
    EXPECT_EQ(strip.Selection(), 4);
    EXPECT_EQ(strip.UnselectItem(4, TRUE), 0);
    EXPECT_EQ(strip.Selection(), -1);
    EXPECT_EQ(FlaggedTab(), -1);
    EXPECT_EQ(strip.FirstVisible(), 0);
    EXPECT_EQ(strip.UnselectItem(6), TABRESULT_BAD_INDEX);
}

TEST_F(TabStrip, DeletingTabsCancelsAnArmedDrag)
{
    strip.SetClientSize(600, 20);
    Fill(4);
    int cancelled = 0;
    strip.onDragCancelled = [&] { ++cancelled; };
    // The pressed code is a tab index. Deleting tab 0 shifts the tabs after it, and a kept 3 would
    // point past the end, so any armed press is dropped even though another tab was deleted.
    strip.SetPressedCode(3);
    strip.DeleteItem(0);
    EXPECT_EQ(strip.PressedCode(), TABHIT_NOTHING);
    strip.SetPressedCode(1);
    strip.DeleteAllItems();
    EXPECT_EQ(strip.PressedCode(), TABHIT_NOTHING);
    EXPECT_EQ(cancelled, 2);
}

TEST_F(TabStrip, TooltipsFollowTheirTabs)
{
    strip.SetClientSize(600, 20);
    strip.ModifyStyle(0, TABSTYLE_TOOLTIPS);
    Fill(3);
    strip.SetItemTooltipText(1, "one");
    strip.InsertItem(0, "new", 0);  // the new tab has none
    // The tab with the tip was at 1, went to 2 with the insert in front, and moves to the end of
    // the four tabs, index 3.
    strip.MoveItem(2, 4);
    std::string text;
    RECT area{};
    // The probe point comes from the laid out text rectangle after the move, so it follows the tab
    // to its new place.
    const RECT& r = strip.Item(3).textRect;
    ASSERT_TRUE(strip.TooltipAt({(r.left + r.right) / 2, 10}, &text, &area));
    EXPECT_EQ(text, "one");
    EXPECT_EQ(area.left, r.left);
    const RECT& other = strip.Item(0).textRect;
    EXPECT_FALSE(strip.TooltipAt({(other.left + other.right) / 2, 10}, &text, &area));
    strip.ModifyStyle(TABSTYLE_TOOLTIPS, 0);
    EXPECT_FALSE(strip.HasTooltipWindow());
}

} // namespace

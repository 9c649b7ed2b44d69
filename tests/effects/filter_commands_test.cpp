// The enable rules, last-filter ids and dialog openings of the document's filter commands.

#include <gtest/gtest.h>

#include "document/Channel.h"
#include "document/CommandLock.h"
#include "document/Sprite.h"
#include "effect_doc.h"
#include "effects/color_presets.h"
#include "effects/direct_filters.h"
#include "effects/effect_dialogs.h"
#include "effects/filter_command_table.h"
#include "document/last_filter.h"
#include "res/command_ids.h"

namespace {

enum class State { NoLayer, Layer, ChannelEdited, MaskEdited, Locked, Mode4, CanvasMode };

struct StateRow {
    const char* name;
    State state;
    bool p, l, a; // what each rule gives
};

// The first column is on only for a plain layer in the layered mode. The second is also on outside
// that mode, and the third adds the two states in which a channel or mask is edited. No active
// layer, the command lock and mode 4 turn off all three.
constexpr StateRow kStates[] = {
    {"no layer", State::NoLayer, false, false, false},
    {"layer", State::Layer, true, true, true},
    {"alpha channel edited", State::ChannelEdited, false, false, true},
    {"layer mask edited", State::MaskEdited, false, false, true},
    {"command lock", State::Locked, false, false, false},
    {"mode 4", State::Mode4, false, false, false},
    {"outside the layered mode", State::CanvasMode, false, true, true},
};

struct Command {
    UINT id;
    FilterRule rule;
};

// Pairs every tested command with the rule it should obey. Direct filters and dialog commands
// bring the rule from their table row; the presets and the last three commands get it here, so a
// change to their rule must be made here too. Tile is left out because it fits none of the three
// rules.
std::vector<Command> AllCommands()
{
    std::vector<Command> commands;
    for (const DirectFilter& f : DirectFilters())
        commands.push_back({f.id, f.rule});
    for (const DialogCommand& c : DialogCommands())
        commands.push_back({c.id, c.rule});
    for (const ColorPreset& p : ColorPresets())
        commands.push_back({p.commandId, FilterRule::L});
    commands.push_back({ID_ADJUST_AUTO_SHARPEN, FilterRule::A});
    commands.push_back({ID_EFFECT_INVERT_COLOR_ONLY, FilterRule::L});
    commands.push_back({ID_EFFECT_INVERT_LUMINOSITY, FilterRule::L});
    return commands;
}

// Every dialog command gets an opener that counts its openings, for one test.
class FakeDialogs {
public:
    FakeDialogs()
    {
        // The openers capture `this` and are kept outside the object, so the destructor has to
        // clear them before `opened` goes away. Clearing also returns the commands to having no
        // dialog, which DialogCommandsStayOffUntilTheirDialogExists depends on.
        for (const DialogCommand& c : DialogCommands())
            SetEffectDialogOpener(c.id, [this](CImageDoc&, UINT id) { opened.push_back(id); });
    }
    ~FakeDialogs()
    {
        for (const DialogCommand& c : DialogCommands())
            SetEffectDialogOpener(c.id, nullptr);
    }
    std::vector<UINT> opened;
};

class FilterCommandsTest : public ::testing::Test {
protected:
    // The command lock is global and not part of a document. Releasing it here keeps it from
    // reaching the next test even when an assertion ends this one early.
    void TearDown() override { SetCommandLock(FALSE); }

    // Starts from a document with one active layer and changes only what the state needs. Most
    // states live in the returned document, but Locked sets the global lock, so a caller that goes
    // through several states must release it before the next.
    std::unique_ptr<AdjustDocument> Make(State state)
    {
        auto d = std::make_unique<AdjustDocument>(4, 4, varied_pixel, false);
        switch (state) {
        case State::NoLayer:
            d->doc.SetActiveLayer(nullptr);
            break;
        case State::ChannelEdited: {
            const BYTE colour[3] = {0, 0, 255};
            CChannel* channel = CChannel::NewChannel(4, 4, "Alpha 1", 50, colour, &d->doc);
            // The channel joins the document's list before it is made the edited one, so the
            // edited channel is one the document really has.
            d->doc.GetAlphaChannels().insert(d->doc.GetAlphaChannels().begin(), channel);
            d->doc.SetEditedChannelMember(channel);
            break;
        }
        case State::MaskEdited:
            // Attaching a mask is enough, as it also puts the mask into editing.
            d->layer->AttachMask(d->layer->CreateMaskChannel(MASK_FILL_REVEAL_ALL, FALSE));
            break;
        case State::Locked:
            SetCommandLock(TRUE);
            break;
        case State::Mode4:
            d->doc.SetEditMode(EDIT_MODE_NEW_LAYER_BLOCKED);
            break;
        case State::CanvasMode:
            d->doc.SetEditMode(EDIT_MODE_CANVAS);
            break;
        case State::Layer:
            break;
        }
        return d;
    }
};

TEST_F(FilterCommandsTest, EachCommandFollowsItsRuleInEveryDocumentState)
{
    // Without openers the dialog commands would be off in every state, and their rules could not
    // be seen.
    FakeDialogs dialogs;
    for (const StateRow& row : kStates) {
        SCOPED_TRACE(row.name);
        auto d = Make(row.state);
        for (const Command& c : AllCommands()) {
            SCOPED_TRACE(c.id);
            CCmdUI ui(c.id);
            ASSERT_TRUE(d->doc.UpdateCommand(&ui));
            // Anything that is neither of the first two rules is read from the third column, so a
            // new rule needs its own branch here.
            const bool want = c.rule == FilterRule::P   ? row.p
                              : c.rule == FilterRule::L ? row.l
                                                        : row.a;
            EXPECT_EQ(ui.enabled, want);
        }
        // The lock row is followed by mode 4, which would otherwise be tested with the lock still
        // on.
        SetCommandLock(FALSE);
    }
}

TEST_F(FilterCommandsTest, DialogCommandsStayOffUntilTheirDialogExists)
{
    // A plain layer satisfies all three rules, so a command that is off here is off for want of an
    // opener.
    auto d = Make(State::Layer);
    for (const DialogCommand& c : DialogCommands()) {
        CCmdUI ui(c.id);
        d->doc.UpdateCommand(&ui);
        EXPECT_FALSE(ui.enabled) << c.id;
    }
}

TEST_F(FilterCommandsTest, DialogCommandsOpenTheirDialogAndMayBecomeTheLastFilter)
{
    FakeDialogs dialogs;
    auto d = Make(State::Layer);
    for (const DialogCommand& c : DialogCommands()) {
        SCOPED_TRACE(c.id);
        // Both are reset for each command: the marker 1 shows whether this command stored itself,
        // and the cleared list shows that it opened its own dialog exactly once.
        g_nLastFilterCommand = 1;
        dialogs.opened.clear();
        d->doc.ExecuteCommand(c.id);
        EXPECT_EQ(dialogs.opened, std::vector<UINT>{c.id});
        EXPECT_EQ(g_nLastFilterCommand, c.storesLast ? c.id : 1u);
    }
}

TEST_F(FilterCommandsTest, GuardsStopDialogsWithoutTheirImage)
{
    FakeDialogs dialogs;
    ScopedPrompter prompter;
    auto d = Make(State::NoLayer);
    g_nLastFilterCommand = 1;
    d->doc.ExecuteCommand(ID_EFFECT_SOFT_ORTON);
    d->doc.ExecuteCommand(ID_ADJUST_SHADOWS_HIGHLIGHTS);
    EXPECT_TRUE(dialogs.opened.empty());
    EXPECT_EQ(g_nLastFilterCommand, 1u);
    // Two commands are stopped but only one message appears, so one of them stops silently.
    // Neither opens a dialog or replaces the stored id.
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"No active layer!"});
}

TEST_F(FilterCommandsTest, TileFollowsItsOwnRule)
{
    struct Row {
        State state;
        bool enabled;
    };
    // Only an edited alpha channel stops it in the layered mode; any other mode allows it.
    const Row rows[] = {{State::NoLayer, false},      {State::Layer, true},
                        {State::ChannelEdited, false}, {State::MaskEdited, true},
                        {State::Locked, false},        {State::Mode4, false},
                        {State::CanvasMode, true}};
    for (const Row& row : rows) {
        auto d = Make(row.state);
        CCmdUI ui(ID_EFFECT_TILE);
        ASSERT_TRUE(d->doc.UpdateCommand(&ui));
        EXPECT_EQ(ui.enabled, row.enabled) << int(row.state);
        SetCommandLock(FALSE);
    }
    // The row above had an active layer; this shows that outside the layered mode Tile does not
    // need one.
    auto d = Make(State::CanvasMode);
    d->doc.SetActiveLayer(nullptr);
    CCmdUI ui(ID_EFFECT_TILE);
    d->doc.UpdateCommand(&ui);
    EXPECT_TRUE(ui.enabled);
}

TEST_F(FilterCommandsTest, TileAndAutoSharpenBecomeTheLastFilter)
{
    auto d = Make(State::Layer);
    for (UINT id : {ID_EFFECT_TILE, ID_ADJUST_AUTO_SHARPEN}) {
        g_nLastFilterCommand = 1;
        d->doc.ExecuteCommand(id);
        EXPECT_EQ(g_nLastFilterCommand, id);
    }
    // Shows that both commands really ran, one undo step each and in this order, and did not
    // merely store their ids.
    EXPECT_EQ(UndoNames(d->doc), (std::vector<std::string>{"Tile", "Auto Sharpen"}));
}

// Keeps the commands posted to it, as the image view would receive them.
class FakeView : public MessageTarget {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM) override
    {
        if (message == WM_COMMAND)
            commands.push_back(UINT(wParam));
        return 0;
    }
    std::vector<UINT> commands;
};

TEST_F(FilterCommandsTest, LastFilterDialogGoesBackToTheStoredCommand)
{
    auto d = Make(State::Layer);
    FakeView view;
    d->doc.AddView(&view);
    struct Row {
        UINT stored;
        bool enabled;
        const char* text;
    };
    // A stored id alone is not enough: with 0 or the warp command the item is off and keeps its
    // general text, while the other two turn it on under their own name.
    const Row rows[] = {{0, false, "Last Filter\tCtrl+U"},
                        {ID_EFFECT_TILE, true, "Tile..."},
                        {ID_FILTER_LENS_FLARE, true, "Lens Flare..."},
                        {ID_FILTER_WARP, false, "Last Filter\tCtrl+U"}};
    for (const Row& row : rows) {
        g_nLastFilterCommand = row.stored;
        CCmdUI ui(ID_FILTER_LAST);
        ASSERT_TRUE(d->doc.UpdateCommand(&ui));
        EXPECT_EQ(ui.enabled, row.enabled) << row.stored;
        // A text that was never set compares as empty, so it fails the check instead of throwing.
        EXPECT_EQ(ui.text.value_or(""), row.text) << row.stored;
    }
    g_nLastFilterCommand = ID_EFFECT_TILE;
    d->doc.ExecuteCommand(ID_FILTER_LAST);
    // The stored command is posted and not sent, so the view receives it only once the queue is
    // dispatched.
    DispatchPostedMessages();
    EXPECT_EQ(view.commands, std::vector<UINT>{ID_EFFECT_TILE});
    // The view was created after the document and is destroyed first, so it must be unregistered
    // here.
    d->doc.RemoveView(&view);
}

TEST_F(FilterCommandsTest, PresetsBecomeTheLastFilter)
{
    auto d = Make(State::Layer);
    for (const ColorPreset& p : ColorPresets()) {
        d->doc.ExecuteCommand(p.commandId);
        // No marker is needed between rounds: each preset has to replace the id left by the one
        // before it.
        EXPECT_EQ(g_nLastFilterCommand, p.commandId);
    }
}

} // namespace

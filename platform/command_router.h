#pragma once
// Commands travel by their numeric id from menus, toolbars, accelerators, the command
// catalogue and batch runs to the first receiver that handles them. The receivers are
// offered a command in a fixed chain: the visible command panes, the active view, its
// document, the active child frame, the main frame and the application. Before a command
// runs, and whenever menus or toolbars refresh, the same chain fills an update record that
// says whether the command is enabled, checked or a radio choice, and may change its text.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/win_types.h"

// The update record of one command. A handler calls the setters it cares about; the rest
// keep their defaults (enabled, unchecked, text unchanged).
class CCmdUI {
public:
    explicit CCmdUI(UINT id) : m_nID(id) {}

    void Enable(BOOL on = TRUE);
    // 0 unchecked, 1 checked, 2 indeterminate.
    void SetCheck(int check = 1);
    void SetRadio(BOOL on = TRUE);
    void SetText(const std::string& text);

    const UINT m_nID;
    bool enabled = true;
    int checked = 0;
    bool radio = false;
    std::optional<std::string> text;
};

// A receiver of commands: binds ids to handlers, the way the class library's message maps
// bind them. A derived class registers its handlers once, usually in its constructor.
class CommandTarget {
public:
    using Handler = std::function<void()>;
    using RangeHandler = std::function<void(UINT id)>;
    using UpdateHandler = std::function<void(CCmdUI*)>;

    virtual ~CommandTarget() = default;

    void OnCommand(UINT id, Handler handler);
    void OnCommandRange(UINT first, UINT last, RangeHandler handler);
    void OnUpdateCommand(UINT id, UpdateHandler update);
    void OnUpdateCommandRange(UINT first, UINT last, UpdateHandler update);

    // Runs the command when this receiver has a handler for it; TRUE when it had one.
    // A receiver that does more than look up its own table (a frame that forwards to
    // panes) overrides these two.
    virtual bool ExecuteCommand(UINT id);
    // Fills the update record when this receiver has an update handler; TRUE when it had.
    virtual bool UpdateCommand(CCmdUI* ui);
    virtual bool HasCommandHandler(UINT id) const;

private:
    struct Range {
        UINT first;
        UINT last;
    };
    const RangeHandler* FindHandler(UINT id) const;
    const UpdateHandler* FindUpdate(UINT id) const;

    std::map<UINT, RangeHandler> m_handlers;
    std::vector<std::pair<Range, RangeHandler>> m_rangeHandlers;
    std::map<UINT, UpdateHandler> m_updates;
    std::vector<std::pair<Range, UpdateHandler>> m_rangeUpdates;
};

// The receivers of the moment, in the order they are offered a command. Any of them may be
// missing (no document open, no application object in a test).
struct CommandChain {
    std::vector<CommandTarget*> panes;  // visible command panes only, in list order
    CommandTarget* view = nullptr;
    CommandTarget* document = nullptr;
    CommandTarget* childFrame = nullptr;
    CommandTarget* mainFrame = nullptr;
    CommandTarget* application = nullptr;

    std::vector<CommandTarget*> InOrder() const;
};

class CommandRouter {
public:
    // The window side tells the router how to find the receivers of the moment.
    void SetChainSource(std::function<CommandChain()> source);

    // The update record of `id`: from the first receiver with an update handler; without
    // one, enabled exactly when some receiver handles the command. A command nobody handles
    // is disabled whatever its update handler says.
    CCmdUI Update(UINT id) const;
    // Runs `id` in the first receiver that handles it, unless its update disables it.
    // TRUE when a receiver ran it.
    bool Execute(UINT id) const;
    // The receivers of the moment; empty before the window side set its source.
    CommandChain Chain() const;

private:

    std::function<CommandChain()> m_chainSource;
};

// The program's one router.
CommandRouter& TheCommandRouter();

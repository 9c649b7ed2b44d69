/*
 * Binds command ids to callbacks in per-target tables and asks a chain of targets, in order, which
 * one answers for an id. CommandRouter fetches the chain from its source on each use and stores no
 * targets itself. Execute goes through Update first, so a disabled id stops before a handler is
 * called. The update rule and the handler for one id may come from different targets.
 */
#include "platform/command_router.h"

#include <algorithm>

void CCmdUI::Enable(BOOL on)
{
    enabled = on != FALSE;
}

void CCmdUI::SetCheck(int check)
{
    checked = check;
}

void CCmdUI::SetRadio(BOOL on)
{
    radio = on != FALSE;
    // A radio choice also counts as checked, so this overwrites an earlier SetCheck: 2 followed by
    // SetRadio(FALSE) leaves 0.
    checked = radio ? 1 : 0;
}

void CCmdUI::SetText(const std::string& newText)
{
    text = newText;
}

void CommandTarget::OnCommand(UINT id, Handler handler)
{
    // The wrapper drops the id so that single and range handlers share one type and FindHandler
    // can return either. Binding an id again replaces its handler.
    m_handlers[id] = [handler = std::move(handler)](UINT) { handler(); };
}

void CommandTarget::OnCommandRange(UINT first, UINT last, RangeHandler handler)
{
    // Ranges are kept in registration order, both ends included; where two overlap, the earlier
    // one wins.
    m_rangeHandlers.push_back({{first, last}, std::move(handler)});
}

void CommandTarget::OnUpdateCommand(UINT id, UpdateHandler update)
{
    m_updates[id] = std::move(update);
}

void CommandTarget::OnUpdateCommandRange(UINT first, UINT last, UpdateHandler update)
{
    m_rangeUpdates.push_back({{first, last}, std::move(update)});
}

const CommandTarget::RangeHandler* CommandTarget::FindHandler(UINT id) const
{
    // An exact binding beats a range that covers the same id.
    if (auto it = m_handlers.find(id); it != m_handlers.end())
        return &it->second;
    for (const auto& [range, handler] : m_rangeHandlers)
        if (id >= range.first && id <= range.last)
            return &handler;
    return nullptr;
}

const CommandTarget::UpdateHandler* CommandTarget::FindUpdate(UINT id) const
{
    if (auto it = m_updates.find(id); it != m_updates.end())
        return &it->second;
    for (const auto& [range, update] : m_rangeUpdates)
        if (id >= range.first && id <= range.last)
            return &update;
    return nullptr;
}

bool CommandTarget::ExecuteCommand(UINT id)
{
    const RangeHandler* handler = FindHandler(id);
    if (!handler)
        return false;
    // The handler may replace this receiver's tables (or close the receiver): call a copy.
    RangeHandler run = *handler;
    run(id);
    return true;
}

bool CommandTarget::UpdateCommand(CCmdUI* ui)
{
    const UpdateHandler* update = FindUpdate(ui->m_nID);
    if (!update)
        return false;
    (*update)(ui);
    return true;
}

bool CommandTarget::HasCommandHandler(UINT id) const
{
    return FindHandler(id) != nullptr;
}

std::vector<CommandTarget*> CommandChain::InOrder() const
{
    std::vector<CommandTarget*> order;
    for (CommandTarget* pane : panes)
        if (pane)
            order.push_back(pane);
    for (CommandTarget* target : {view, document, childFrame, mainFrame, application})
        if (target)
            order.push_back(target);
    return order;
}

void CommandRouter::SetChainSource(std::function<CommandChain()> source)
{
    m_chainSource = std::move(source);
}

CommandChain CommandRouter::Chain() const
{
    // Calling an empty std::function would throw, so an unset source gives an empty chain.
    return m_chainSource ? m_chainSource() : CommandChain{};
}

CCmdUI CommandRouter::Update(UINT id) const
{
    CCmdUI ui(id);
    const std::vector<CommandTarget*> order = Chain().InOrder();
    bool handled = false;
    for (CommandTarget* target : order)
        handled = handled || target->HasCommandHandler(id);
    // any_of stops at the first target that fills the record, so later targets cannot overwrite
    // it.
    const bool updated = std::any_of(order.begin(), order.end(),
                                     [&ui](CommandTarget* target) { return target->UpdateCommand(&ui); });
    // A command is available only when somebody would run it, whatever its rule says.
    if (!updated || !handled)
        ui.Enable(handled);
    return ui;
}

bool CommandRouter::Execute(UINT id) const
{
    // An accelerator or a batch step may ask for a command that is disabled right now.
    if (!Update(id).enabled)
        return false;
    // The chain is fetched again here, after the update rules have run.
    for (CommandTarget* target : Chain().InOrder())
        if (target->ExecuteCommand(id))
            return true;
    return false;
}

CommandRouter& TheCommandRouter()
{
    static CommandRouter router;
    return router;
}

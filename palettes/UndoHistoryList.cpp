/*
 * Keeps a copy of one document's undo steps and a selected line, and turns button presses into
 * calls on that document or commands to its view. Notices about the shown document edit the copy
 * in place, while a change of document rebuilds it from the document. The selection is adjusted
 * after each change in the number of lines, so it is either -1 or a valid index, which
 * UndoToSelection relies on.
 */
#include "palettes/UndoHistoryList.h"

#include <algorithm>

#include "document/ImageDoc.h"
#include "platform/string_table.h"
#include "platform/window_messages.h"
#include "res/document_commands.h"
#include "res/palette_strings.h"

void UndoHistoryList::Select(int line)
{
    m_selection = line >= 0 && line < static_cast<int>(m_lines.size()) ? line : -1;
}

void UndoHistoryList::Refill()
{
    m_lines.clear();
    if (m_doc)
        m_doc->FillHistoryList(m_lines);
    // The document lists its steps newest first; the palette shows them oldest first.
    std::reverse(m_lines.begin(), m_lines.end());
    Select(static_cast<int>(m_lines.size()) - 1);
}

void UndoHistoryList::OnHistoryNotify(CImageDoc* doc, const UndoHistoryNotify& notify)
{
    // Refill reads the new document's present history, so the notice itself is not applied on top
    // of it.
    if (doc != m_doc) {
        m_doc = doc;
        Refill();
        return;
    }
    switch (notify.op) {
    case UNDO_HISTORY_ADDED:
    case UNDO_HISTORY_REDONE:
        if (notify.step)
            m_lines.push_back({notify.step->m_strName, notify.step});
        Select(static_cast<int>(m_lines.size()) - 1);
        break;
    // The oldest step goes, so the others move down one index and the selection moves with its
    // step: 3 becomes 2, and 0 becomes -1, no selection.
    case UNDO_HISTORY_DROPPED:
        if (!m_lines.empty()) {
            m_lines.erase(m_lines.begin());
            Select(m_selection - 1);
        }
        break;
    case UNDO_HISTORY_UNDONE:
        if (!m_lines.empty()) {
            m_lines.pop_back();
            Select(static_cast<int>(m_lines.size()) - 1);
        }
        break;
    case UNDO_HISTORY_PURGED:
        m_lines.clear();
        m_selection = -1;
        break;
    case UNDO_HISTORY_RENAMED:
        // Steps are matched by pointer, not by name, so steps with equal names are kept apart.
        for (UndoHistoryItem& line : m_lines)
            if (notify.step && line.step == notify.step)
                line.name = notify.step->m_strName;
        break;
    default:
        break;
    }
}

bool UndoHistoryList::FollowDocument(CImageDoc* doc)
{
    if (doc == m_doc)
        return false;
    m_doc = doc;
    Refill();
    return true;
}

void UndoHistoryList::OnDocClosing(CImageDoc* doc)
{
    if (doc != m_doc)
        return;
    m_doc = nullptr;
    m_lines.clear();
    m_selection = -1;
}

void UndoHistoryList::UndoToSelection()
{
    if (!m_doc)
        return;
    const int last = static_cast<int>(m_lines.size()) - 1;
    if (m_selection < 0 || m_selection == last)
        m_doc->UndoLast(TRUE, TRUE, nullptr);
    else
        m_doc->UndoToRecord(m_lines[static_cast<size_t>(m_selection)].step);
}

void UndoHistoryList::SendCommandToView(UINT command)
{
    // Does nothing without a document or a view. The lines are not edited here; they change when
    // the matching notice arrives.
    if (m_doc)
        if (HWND view = m_doc->GetImageView())
            SendMessage(view, WM_COMMAND, command);
}

void UndoHistoryList::Redo()
{
    SendCommandToView(ID_EDIT_REDO);
}

void UndoHistoryList::Purge()
{
    SendCommandToView(ID_EDIT_PURGE_UNDO);
}

bool UndoHistoryList::CanUndoToSelection() const
{
    return m_doc && !m_lines.empty() && m_doc->CanUndo();
}

bool UndoHistoryList::CanRedo() const
{
    return m_doc && m_doc->CanRedo();
}

std::string UndoHistoryList::Label() const
{
    std::string text = LoadResString(IDS_HISTORY_COUNT);
    // Only the first %u is replaced by the line count; a text without one is returned as it is.
    const std::size_t at = text.find("%u");
    if (at != std::string::npos)
        text.replace(at, 2, std::to_string(m_lines.size()));
    return text;
}

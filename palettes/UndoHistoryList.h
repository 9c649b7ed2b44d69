#pragma once
// What the history palette shows: one line per top-level undo step of a document, oldest
// first, kept in step with the undo engine's notices, and what its three buttons do.

#include <string>
#include <vector>

#include "document/UndoDoc.h"

class CImageDoc;

class UndoHistoryList {
public:
    CImageDoc* Document() const { return m_doc; }
    const std::vector<UndoHistoryItem>& Lines() const { return m_lines; }
    int Selection() const { return m_selection; }
    // -1 or a line outside the list selects none.
    void Select(int line);

    // A notice of the undo engine of `doc`; a document other than the shown one is taken
    // and its history listed afresh.
    void OnHistoryNotify(CImageDoc* doc, const UndoHistoryNotify& notify);
    // Follows the active document; TRUE when the list changed.
    bool FollowDocument(CImageDoc* doc);
    // Forgets `doc` when it is the shown one.
    void OnDocClosing(CImageDoc* doc);

    // Undoes back to and including the selected step; one step without a selection or with
    // the newest selected.
    void UndoToSelection();
    // Redo and purge go to the document's view as commands.
    void Redo();
    void Purge();

    bool CanUndoToSelection() const;
    bool CanRedo() const;
    bool CanPurge() const { return CanUndoToSelection(); }
    // "History: <lines>".
    std::string Label() const;

private:
    void Refill();
    void SendCommandToView(UINT command);

    CImageDoc* m_doc = nullptr;
    std::vector<UndoHistoryItem> m_lines;
    int m_selection = -1;
};

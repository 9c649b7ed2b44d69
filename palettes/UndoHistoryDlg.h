#pragma once
// The "History" palette: the undo steps of the active document, one line per top-level step,
// with buttons to undo back to the selected step, redo one step and purge the history. It
// follows the undo engine's notices whether shown or not.

#include "palettes/PaletteBar.h"
#include "palettes/UndoHistoryList.h"

class QLabel;
class QListWidget;
class QToolButton;

class CUndoHistoryDlg : public CPaletteBar {
public:
    explicit CUndoHistoryDlg(QWidget* parent = nullptr);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    const UndoHistoryList& History() const { return m_history; }
    QListWidget* List() const { return m_list; }

    // The three buttons.
    void OnUndoToSelection();
    void OnRedo();
    void OnPurge();

protected:
    BOOL CreateControls() override;

private:
    // Shows the model's lines, selection, label and button states.
    void ShowHistory();

    UndoHistoryList m_history;
    QLabel* m_label = nullptr;
    QListWidget* m_list = nullptr;
    QToolButton* m_undoTo = nullptr;
    QToolButton* m_redo = nullptr;
    QToolButton* m_purge = nullptr;
    bool m_showing = false;
};

#pragma once
// The "Selection Tray" palette: every open document in layered-image mode as a 96 x 96
// thumbnail with its name, in the order of the application's document list; the user selects
// some and activates, saves, prints, closes or batches them, or reorders the list. It follows
// the documents on the idle pass while shown.

#include <functional>
#include <memory>
#include <vector>

#include "palettes/PaletteBar.h"
#include "palettes/TrayItem.h"

class CImageDoc;
class QListWidget;
class QListWidgetItem;
class QToolButton;

// What the tray asks of the application; the shell installs it. Missing parts do nothing.
struct TrayShell {
    // The open documents, in the application's document list order.
    std::function<std::vector<CImageDoc*>()> documents;
    // Brings the window of the document's view to the front.
    std::function<void(CImageDoc*)> activate;
    // Closes the document's window without asking again: the document goes with it.
    std::function<void(CImageDoc*)> destroyWindow;
    // Opens the batch dialog for the documents.
    std::function<void(std::vector<CImageDoc*>)> runBatch;
};
void SetTrayShell(TrayShell shell);

class TrayDlg : public CPaletteBar {
public:
    explicit TrayDlg(QWidget* parent = nullptr);
    ~TrayDlg() override;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Runs a button's command (1710, 38002, 1711, 1709, 1712, 37999, 37997, 37998).
    void OnCommand(UINT id);
    // The enable rule of a button's command.
    bool IsCommandEnabled(UINT id) const;
    // The number of selected items while there is an active document, else 0.
    int GetSelectionCount() const;

    // --- Read by tests ----------------------------------------------------------------------
    QListWidget* List() const { return m_list; }
    QToolButton* Button(UINT id) const;
    // The record of list row `row`; null outside the list.
    TrayItem* ItemAt(int row) const;
    CImageDoc* ActiveDocument() const { return m_activeDoc; }

protected:
    BOOL CreateControls() override;

private:
    void OnIdleUpdate();
    void UpdateButtons();
    void Rebuild();
    void Synchronise();
    void Clear();
    bool AddItem(CImageDoc* doc);
    void RemoveItem(CImageDoc* doc);
    TrayItem* FindRecord(const CImageDoc* doc) const;
    int RowOf(const TrayItem* record) const;
    QListWidgetItem* NewListItem(const TrayItem& record) const;
    std::vector<CImageDoc*> ImageModeDocuments() const;
    std::vector<CImageDoc*> SelectedDocuments() const;
    // Shows "Please select image(s) first." when nothing is selected; true when something is.
    bool CheckSelection() const;

    void Activate(CImageDoc* doc);
    void SaveSelected();
    void CloseSelected();
    void PrintSelected();
    void BatchSelected();
    void MoveSelected(int delta);

    QListWidget* m_list = nullptr;
    std::vector<std::pair<UINT, QToolButton*>> m_buttons;
    std::vector<std::unique_ptr<TrayItem>> m_items; // in the order they were added
    BOOL m_bRebuild = TRUE;
    BOOL m_bChanged = FALSE;
    CImageDoc* m_activeDoc = nullptr;
};

// The selected items of the tray while there is an active document; 0 without a tray.
int GetTraySelectionCount();

#pragma once
// The Batch dialog: a list of commands from the catalogue, run over open documents or over
// every file below a folder, each result saved by the dialog's options, with a log of what
// happened. Modeless, one at a time, holding the command lock while it exists; the list and
// the options persist in the "batch" settings. BatchDlgView is its window; the run itself is
// in BatchRun.cpp.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/CommandCatalogue.h"
#include "dialogs/DataExchange.h"
#include "dialogs/ModelessDialogHold.h"
#include "platform/progress.h"
#include "platform/window_messages.h"

class CImageDoc;

struct BatchCommandRow {
    std::string text;
    UINT id = 0;
};

// How a folder run gets at its files: open one without showing it (null when it does not
// open; the opener reports why) and close it again without asking to save.
struct BatchDocumentHost {
    std::function<CImageDoc*(const std::string& path)> openHidden;
    std::function<void(CImageDoc* doc)> close;
};

// What the dialog asks of its window beyond the data exchange.
class BatchDlgWindow : public virtual DataExchangeControls {
public:
    // Shows the tree fully expanded.
    virtual void ShowCommandTree(const CommandTree& tree) = 0;
    // Shows the rows, none selected.
    virtual void ShowCommandRows(const std::vector<BatchCommandRow>& rows) = 0;
    // The selected row; -1 when none.
    virtual int SelectedRow() const = 0;
    virtual void EnableItem(int id, bool enable) = 0;
    virtual void SetButtonText(int id, const std::string& text) = 0;
    virtual void SetProgressStyle(int style) = 0;
    virtual CProgressCtrl* Progress() = 0;
    virtual void ShowStatus(const std::string& text) = 0;
    // Appends a log entry: a root (depth 0), under the last root (1) or under that root's
    // last entry (2); expanded, scrolled into view and painted at once.
    virtual void AddLogItem(int depth, const std::string& text) = 0;
    // Handles every waiting event, then returns.
    virtual void PumpMessages() = 0;
    virtual void ShowWindow() = 0;
    virtual void MoveTo(int x, int y) = 0;
    virtual void DestroyWindow() = 0;
};

class CBatchDlg : public MessageTarget {
public:
    // `documents` null: a folder run over `folder`. Reads the options and sets the command lock.
    CBatchDlg(HWND parent, std::unique_ptr<std::vector<CImageDoc*>> documents,
              std::string folder, BatchDocumentHost host);
    ~CBatchDlg() override;

    // --- Window side ------------------------------------------------------------------------
    BOOL OnInitDialog(BatchDlgWindow& window);
    // The window is going: releases the command lock and the open-dialog slot.
    void OnDestroy();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // --- Handlers ---------------------------------------------------------------------------
    // The tree's selection changed to an item with this data (0 for a root or category).
    void OnTreeSelChanged(int data);
    void OnAdd();
    void OnMoveUp();
    void OnMoveDown();
    void OnRemove();
    // One of the five check boxes was clicked.
    void OnOptionClicked(int id);
    void OnFolderChanged();
    void OnQualityChanged();
    void OnBrowse();
    void OnRun();
    void OnRunAndSave();
    // "Close", or "Stop" during a run.
    void OnClose();
    void OnMoved(int x, int y);

    // --- The run (BatchRun.cpp) ---------------------------------------------------------------
    void RunBatch();
    // Saves the document by the options; FALSE when nothing was saved ("No encoder" may be
    // logged under the image's entry).
    BOOL SaveBatchResult(CImageDoc& doc);

    // --- State ------------------------------------------------------------------------------
    const CommandTree& Tree() const { return m_tree; }
    const std::vector<BatchCommandRow>& Rows() const { return m_rows; }
    // The log as it was written: roots with their entries.
    const CommandTree& Log() const { return m_log; }
    const std::vector<CImageDoc*>* Documents() const { return m_pDocuments.get(); }
    bool IsFolderRun() const { return !m_pDocuments; }
    BOOL IsRunning() const { return m_bRunning; }
    int CurrentTreeCommand() const { return m_nTreeCommand; }

    int m_bStopForError;
    int m_bSaveCopy;
    int m_bAllJpeg;
    int m_bSomeJpeg;
    int m_nQuality;
    int m_bDifferentFolder;
    std::string m_strTargetFolder;

private:
    void DoDataExchange(CDataExchange& dx);
    BOOL UpdateData(BOOL save);
    void AppendCommand(UINT id);
    void SaveCommandList();
    void ShowRows();
    // "Different folder:", the folder edit and "Browse" by the two options.
    void EnableFolderControls();
    void AddLog(int depth, const std::string& text);
    // Runs the list on the document; false when the user chose to stop after an error or the
    // document closed meanwhile. `lastResult` gets the result of the last command run.
    bool RunCommands(CImageDoc& doc, int& lastResult);
    void RunDocuments();
    void RunFolder();
    // Saves after the list ran, by the run's rules, logging what happened.
    void SaveAfterRun(CImageDoc& doc, int lastResult);
    void FinishRun();

    std::unique_ptr<std::vector<CImageDoc*>> m_pDocuments;
    std::string m_strSourceFolder;
    BatchDocumentHost m_host;
    BatchDlgWindow* m_pWindow = nullptr;
    CommandTree m_tree;
    std::vector<BatchCommandRow> m_rows;
    CommandTree m_log;
    int m_nTreeCommand = -1;
    BOOL m_bRunning = FALSE;
    BOOL m_bCancel = FALSE;
    BOOL m_bSaveAfterRun = FALSE;
    int m_nErrors = 0;
    // The document the run works on, and whether it closed under the run.
    CImageDoc* m_pRunningDoc = nullptr;
    BOOL m_bRunningDocClosed = FALSE;
    BOOL m_bInitialised = FALSE;
    ModelessDialogHold m_hold;
};

// The files below `folder`, subfolders included, depth first in the order a file manager
// lists them: in each folder its subfolders, then its files, each in name order
// (NameOrderLess). Links are not followed.
std::vector<std::string> CollectBatchFiles(const std::string& folder);

#pragma once
// The window of CBatchDlg: the command tree and ">", the command list with its move and
// remove buttons, the options, the log, the progress bar and "Run", "Run and Save" and
// "Close". It owns its CBatchDlg and deletes both when it closes; while a run is going on a
// close only asks the run to stop, as "Stop" does, also while a file of the run loads or saves.

#include <memory>

#include "dialogs/BatchDlg.h"
#include "dialogs/ModelessDlgView.h"
#include "dialogs/WidgetExchange.h"

class CStatusProgressControl;
class QAbstractButton;
class QListWidget;
class QTreeWidget;

class BatchDlgView : public ModelessDlgView, public BatchDlgWindow, public WidgetExchange {
public:
    // Builds the window, runs the dialog's OnInitDialog and shows it.
    static BatchDlgView* Open(std::unique_ptr<CBatchDlg> dlg, QWidget* parent = nullptr);

    CBatchDlg& Dialog() const { return *m_dlg; }
    QTreeWidget* CommandTree() const { return m_tree; }
    QListWidget* CommandList() const { return m_list; }
    QTreeWidget* LogTree() const { return m_log; }
    QWidget* Item(int id) const;
    QAbstractButton* Button(int id) const;

    // BatchDlgWindow
    void ShowCommandTree(const ::CommandTree& tree) override;
    void ShowCommandRows(const std::vector<BatchCommandRow>& rows) override;
    int SelectedRow() const override;
    void EnableItem(int id, bool enable) override;
    void SetButtonText(int id, const std::string& text) override;
    void SetProgressStyle(int style) override;
    CProgressCtrl* Progress() override;
    void ShowStatus(const std::string& text) override;
    void AddLogItem(int depth, const std::string& text) override;
    void PumpMessages() override;
    void ShowWindow() override;
    void MoveTo(int x, int y) override;
    void DestroyWindow() override { CloseDialogWindow(); }

protected:
    void CancelDialog() override { m_dlg->OnClose(); }
    void DialogDestroyed() override { m_dlg->OnDestroy(); }
    void DialogMoved(int x, int y) override { m_dlg->OnMoved(x, y); }
    // During a run the window stays: the run works on through it and only stops.
    bool KeepsWindowOpen() const override { return m_dlg->IsRunning(); }

private:
    BatchDlgView(std::unique_ptr<CBatchDlg> dlg, QWidget* parent);
    QWidget* BuildCommands();
    QWidget* BuildOptions();
    QWidget* BuildButtons();
    QAbstractButton* AddCheck(QWidget* parent, const char* text, int id);
    // "Run" or "Run and Save".
    void Run(void (CBatchDlg::*run)());

    std::unique_ptr<CBatchDlg> m_dlg;
    QTreeWidget* m_tree = nullptr;
    QListWidget* m_list = nullptr;
    QTreeWidget* m_log = nullptr;
    CStatusProgressControl* m_progress = nullptr;
};

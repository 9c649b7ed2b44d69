#pragma once
// The folder chooser on screen: a QTreeWidget that mirrors the tree of CBrowseForFolderDlg,
// the path edit with the new-folder button beside it, and OK and Cancel.

#include <map>

#include <QDialog>

#include "dialogs/BrowseForFolderDlg.h"

class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class BrowseForFolderDlgView : public QDialog {
public:
    // Runs the dialog's initialisation and shows its tree.
    explicit BrowseForFolderDlgView(CBrowseForFolderDlg& dlg, QWidget* parent = nullptr);

    QTreeWidget* Tree() const { return m_tree; }
    QLineEdit* PathEdit() const { return m_edit; }
    QToolButton* NewFolderButton() const { return m_newFolder; }
    QPushButton* OkButton() const { return m_ok; }
    // The tree row of an item of the dialog; null while it is not shown.
    QTreeWidgetItem* RowOf(const FolderItemData* item) const;

    void accept() override;
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Brings the tree, the edit and the buttons in line with the dialog's state.
    void Sync();
    void SyncChildren(const FolderItemData* parent, QTreeWidgetItem* row);
    QTreeWidgetItem* MakeRow(const FolderItemData* item);
    static FolderItemData* ItemOf(const QTreeWidgetItem* row);

    CBrowseForFolderDlg& m_dlg;
    QTreeWidget* m_tree = nullptr;
    QLineEdit* m_edit = nullptr;
    QToolButton* m_newFolder = nullptr;
    QPushButton* m_ok = nullptr;
    std::map<const FolderItemData*, QTreeWidgetItem*> m_rows;
    bool m_syncing = false;
};

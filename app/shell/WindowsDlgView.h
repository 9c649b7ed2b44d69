/*
 * Declares a dialog whose list selection chooses the rows its buttons act on, with accessors that
 * hand out the list and buttons.
 */
#pragma once
// The "Windows" dialog on screen: a thin Qt view over CWindowsDlg.

#include <vector>

#include <QDialog>

#include "app/shell/WindowsDlg.h"

class QListWidget;
class QPushButton;

class WindowsDlgView : public QDialog {
public:
    explicit WindowsDlgView(CWindowsDlg& dlg, QWidget* parent = nullptr);

    QListWidget* List() const { return m_list; }
    QPushButton* ActivateButton() const { return m_activate; }
    QPushButton* SaveButton() const { return m_save; }
    QPushButton* CloseButton() const { return m_close; }

private:
    std::vector<int> SelectedRows() const;
    void FillList();
    void FollowSelection();

    // Held by reference, not owned: it must outlive the view, whose button handlers call it.
    CWindowsDlg& m_dlg;
    QListWidget* m_list = nullptr;
    QPushButton* m_activate = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_close = nullptr;
};

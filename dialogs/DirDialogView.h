#pragma once
// The folder chooser of CDirDialog on screen: the toolkit's folder dialog (not the
// desktop's), kept within the root folder, with a status line when asked for.

#include <QFileDialog>

#include "dialogs/DirDialog.h"

class QLabel;

class DirDialogView : public QFileDialog {
public:
    DirDialogView(CDirDialog& dlg, const std::string& root, QWidget* parent = nullptr);

    QLabel* StatusLine() const { return m_status; }
    // The folder the selection names now.
    QString CurrentFolder() const;

    // OK: closes only when the dialog's SelChanged takes the folder.
    void accept() override;

private:
    void OnSelectionChanged(const QString& path);
    void StayWithinRoot(const QString& folder);

    CDirDialog& m_dlg;
    QString m_root;
    QString m_current;
    QLabel* m_status = nullptr;
};

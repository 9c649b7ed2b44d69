#pragma once
// The window of the brush chooser (CBrushSelectDlg): the icon list and Select, Cancel and
// Delete.

#include <QDialog>

class CBrushSelectDlg;
class QListWidget;

class BrushSelectDlgView : public QDialog {
public:
    BrushSelectDlgView(CBrushSelectDlg& dlg, QWidget* parent);

    QListWidget* List() const { return m_list; }

    void accept() override;

private:
    void OnDelete();
    int SelectedRow() const;

    CBrushSelectDlg& m_dlg;
    QListWidget* m_list = nullptr;
};

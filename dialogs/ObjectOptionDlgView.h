#pragma once
// The Layer Location dialog on screen: a thin Qt view over CObjectOptionDlg. Apply (and
// Enter) moves, Close and the close box keep the moves, Cancel and Escape take them back.

#include <QDialog>

#include "dialogs/DataExchange.h"
#include "dialogs/ObjectOptionDlg.h"

class CNumSpinCtrl;
class QLineEdit;
class QPushButton;

class ObjectOptionDlgView : public QDialog, public DataExchangeControls {
public:
    explicit ObjectOptionDlgView(CObjectOptionDlg& dlg, QWidget* parent = nullptr);

    QLineEdit* XEdit() const { return m_x; }
    QLineEdit* YEdit() const { return m_y; }
    CNumSpinCtrl* XSpin() const { return m_xSpin; }
    CNumSpinCtrl* YSpin() const { return m_ySpin; }
    QPushButton* ApplyButton() const { return m_apply; }
    QPushButton* CloseButton() const { return m_close; }

    // Enter applies; the dialog stays open.
    void accept() override;
    void reject() override;

    // DataExchangeControls: the two edits.
    std::string GetItemText(int id) const override;
    void SetItemText(int id, const std::string& text) override;
    int GetCheck(int) const override { return 0; }
    void SetCheck(int, int) override {}
    int GetRadioIndex(int) const override { return -1; }
    void SetRadioIndex(int, int) override {}
    int GetListIndex(int) const override { return -1; }
    void SetListIndex(int, int) override {}
    void FocusItem(int id) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLineEdit* Edit(int id) const;
    void Close();

    CObjectOptionDlg& m_dlg;
    QLineEdit* m_x = nullptr;
    QLineEdit* m_y = nullptr;
    CNumSpinCtrl* m_xSpin = nullptr;
    CNumSpinCtrl* m_ySpin = nullptr;
    QPushButton* m_apply = nullptr;
    QPushButton* m_close = nullptr;
};

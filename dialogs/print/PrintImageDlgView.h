#pragma once
// The modeless "Photo Print" window over CPrintImageDlg. One at a time: it deletes itself
// when closed or when "Print All" completes.

#include <vector>

#include <QDialog>

#include "dialogs/print/PrintImageDlg.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

class PrintImageDlgView : public QDialog {
public:
    PrintImageDlgView(std::vector<CImageDoc*> documents, QWidget* parent);
    ~PrintImageDlgView() override;

    CPrintImageDlg& Logic() { return m_dlg; }
    // Redraws the preview and the page text after a change.
    void Refresh();
    // "Print All": every page in order, in one job, until one fails or the run is cancelled;
    // the window closes once every page was sent.
    void PrintAll();

protected:
    void reject() override;

private:
    void Build();
    // Closes the window; it deletes itself once control is back in the event loop.
    void Destroy();
    void ShowMessage(UINT stringId);

    CPrintImageDlg m_dlg;
    QLabel* m_preview = nullptr;
    QLabel* m_page = nullptr;
    QLabel* m_texts[3] = {};
    QSpinBox* m_copies = nullptr;
    QCheckBox* m_header = nullptr;
    QButtonGroup* m_layouts = nullptr;
    QButtonGroup* m_fits = nullptr;
    QPushButton* m_close = nullptr;
};

// Opens the dialog on the documents unless one is open already; the open one, else null.
PrintImageDlgView* OpenPhotoPrint(std::vector<CImageDoc*> documents, QWidget* parent);
PrintImageDlgView* OpenPhotoPrintDialog();

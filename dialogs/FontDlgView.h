#pragma once
// The "Text" dialog on screen: a modeless window with the text edit over CFontDlg. It
// deletes itself when closed and closes when the view it was opened for goes away.

#include <QDialog>

#include <memory>

#include "dialogs/FontDlg.h"

class CImageObjectView;
class QPlainTextEdit;

class FontDlgView : public QDialog {
public:
    FontDlgView(std::unique_ptr<CFontDlg> dlg, CImageObjectView* view);

    CFontDlg& Dialog() { return *m_dlg; }
    QPlainTextEdit* TextEdit() const { return m_edit; }

    // Shows the window at the shared dialog place with the text edit focused.
    void Open();
    void accept() override;

private:
    std::unique_ptr<CFontDlg> m_dlg;
    QPlainTextEdit* m_edit = nullptr;
};

// Opens the dialog for a new text at the image point (x, y) of the view.
FontDlgView* OpenTextDialog(CImageObjectView* view, int x, int y);
// Opens it on the active text layer of the view's document.
FontDlgView* OpenTextDialogOnLayer(CImageObjectView* view);

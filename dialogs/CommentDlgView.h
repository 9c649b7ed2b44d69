#pragma once
// The "Image Information and Comment" dialog on screen: a thin Qt view over CCommentDlg.

#include <map>

#include <QDialog>

#include "dialogs/CommentDlg.h"

class QLabel;
class QPlainTextEdit;

class CommentDlgView : public QDialog {
public:
    explicit CommentDlgView(CCommentDlg& dlg, QWidget* parent = nullptr);

    // The label showing the line of control `id`; null for another id.
    QLabel* InfoLabel(int id) const;
    QPlainTextEdit* CommentEdit() const { return m_comment; }

    void accept() override;

private:
    CCommentDlg& m_dlg;
    std::map<int, QLabel*> m_lines;
    QPlainTextEdit* m_comment = nullptr;
};

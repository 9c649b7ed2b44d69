#pragma once
// The progress box: a bar under the text "Loading....", with a pump that the code showing it
// calls between steps so the box keeps painting. Nothing in the program opens it.

#include <QDialog>

class QLabel;
class QProgressBar;

class CProgressDlg : public QDialog {
public:
    explicit CProgressDlg(QWidget* parent);

    QProgressBar* Bar() const { return m_bar; }
    QLabel* Text() const { return m_text; }
    // Handles every waiting event and returns when none is left.
    void PumpMessages();

private:
    QLabel* m_text;
    QProgressBar* m_bar;
};

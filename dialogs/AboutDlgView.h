#pragma once
// The about box on screen: a thin Qt view over CAboutDlg.

#include <QDialog>

#include "dialogs/AboutDlg.h"

class QLabel;
class QPushButton;

class AboutDlgView : public QDialog {
public:
    explicit AboutDlgView(CAboutDlg& dlg, QWidget* parent = nullptr);

    QLabel* VersionLabel() const { return m_version; }
    QLabel* IconLabel() const { return m_icon; }
    QPushButton* OkButton() const { return m_ok; }

private:
    QLabel* m_icon = nullptr;
    QLabel* m_version = nullptr;
    QPushButton* m_ok = nullptr;
};

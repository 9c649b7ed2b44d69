#pragma once
// The Save Image window: the instruction, the preview, the Transparency check and the matte
// button with its menu, over a CSaveImageDlg.

#include <QDialog>

class CBitmapCtrl;
class CSaveImageDlg;
class QCheckBox;
class QLabel;
class QPushButton;

class SaveImageDlgView : public QDialog {
public:
    SaveImageDlgView(CSaveImageDlg& dlg, QWidget* parent);

    CBitmapCtrl* PreviewControl() const { return m_preview; }
    QCheckBox* TransparencyCheck() const { return m_transparency; }
    QPushButton* MatteButton() const { return m_matte; }
    QPushButton* MatteMenuButton() const { return m_matteMenu; }
    QPushButton* OkButton() const { return m_ok; }

    // Runs a matte menu command as a pick from the menu does.
    void RunMatteCommand(int command);
    // The matte menu at the top-right corner of ">"; the chosen command, 0 when dismissed.
    int ShowMatteMenu();

private:
    // Controls, preview and OK after the values changed.
    void Refresh();

    CSaveImageDlg& m_dlg;
    QLabel* m_text;
    CBitmapCtrl* m_preview;
    QCheckBox* m_transparency;
    QPushButton* m_matte;
    QPushButton* m_matteMenu;
    QPushButton* m_ok;
};

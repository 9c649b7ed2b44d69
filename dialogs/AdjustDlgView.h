#pragma once
// The window part the adjustment tools' dialogs share: a modeless dialog that deletes itself
// when closed, treats Escape and a close from outside as Cancel, reports its moves and picks
// settings files.

#include <string>

#include <QPointer>

#include "dialogs/ModelessDlgView.h"

class CAdjustToolDlg;
class QComboBox;

class AdjustDlgView : public ModelessDlgView {
protected:
    AdjustDlgView(CAdjustToolDlg& dlg, const char* caption, QWidget* parent);

    bool ChooseSettingsFile(bool load, const std::string& folder, const char* extension,
                            std::string& path);
    // Every child but `keep`. The focus comes back where it was when they are enabled again,
    // so typing in an edit goes on through the previews it starts.
    void EnableChildren(bool enable, const QWidget* keep);
    // Value, red, green and blue, then alpha when the image has it; `index` chosen, without
    // signals.
    static void FillChannelList(QComboBox* list, bool alpha, int index);

    void CancelDialog() override;
    void DialogDestroyed() override;
    void DialogMoved(int x, int y) override;

private:
    CAdjustToolDlg& m_base;
    QPointer<QWidget> m_focusWhileBusy;
};

#pragma once
// The window part the adjustment tools' dialogs share: a modeless dialog that deletes itself
// when closed, treats Escape and a close from outside as Cancel, reports its moves, has its
// OK, Cancel and Preview column and picks settings files.

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include <QPointer>

#include "dialogs/ModelessDlgView.h"

class CAdjustToolDlg;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QPushButton;
class QVBoxLayout;

class AdjustDlgView : public ModelessDlgView {
public:
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }
    QCheckBox* PreviewCheck() const { return m_preview; }

protected:
    AdjustDlgView(CAdjustToolDlg& dlg, const char* caption, QWidget* parent);

    // A push button of the dialog's own in the button column.
    struct ColumnButton {
        const char* text;
        QPushButton** button;
    };
    // The button column at the end of `row`, made in this order: "OK" (the default),
    // "Cancel", the `own` buttons, whatever `beforePreview` adds, then "Preview". OK, Cancel
    // and Preview are wired to the dialog.
    void AddButtonColumn(QBoxLayout* row, std::initializer_list<ColumnButton> own = {},
                         const std::function<void(QVBoxLayout* column)>& beforePreview = {});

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
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QCheckBox* m_preview = nullptr;
    QPointer<QWidget> m_focusWhileBusy;
};

// A new dialog made on `subject` (the adjustment's state, or the image view it works in) in
// its view, a child of `parent` that deletes itself when closed: initialised and shown. The
// view owns the dialog returned.
template <class Dlg, class View, class Subject>
Dlg* ShowAdjustDialog(Subject* subject, QWidget* parent)
{
    auto dlg = std::make_unique<Dlg>(subject);
    Dlg* raw = dlg.get();
    auto* view = new View(std::move(dlg), parent);
    raw->OnInitDialog(*view);
    view->show();
    return raw;
}

#pragma once
// The window frame of the modeless effect dialogs (those built from a parameter table, and
// Collage): the dialog's body on top, the "OK", "Cancel", "Reset" and "Preview" column beside
// it, the progress bar along the bottom, the exchange with the controls by id and the
// controls a run disables. The view owns its dialog and deletes both when it closes.

#include <memory>
#include <vector>

#include "controls/dialog_items.h"
#include "dialogs/ModelessDlgView.h"
#include "dialogs/WidgetExchange.h"

class CStatusProgressControl;
class QCheckBox;
class QLayout;
class QPushButton;

// `Dlg` is the dialog's logic class, `Window` the window interface it asks for (an
// EffectFrameWindow).
template <class Dlg, class Window>
class EffectFrameView : public ModelessDlgView, public Window, public WidgetExchange {
public:
    Dlg& Dialog() const { return *m_dlg; }
    QWidget* Item(int id) const;
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }
    QPushButton* ResetButton() const { return m_reset; }
    QCheckBox* PreviewCheck() const { return m_preview; }
    CStatusProgressControl* ProgressControl() const { return m_progress; }

    // EffectFrameWindow
    void SetProgressStyle(int style) override;
    CProgressCtrl* Progress() override;
    void EnableAll(bool enable) override;
    void ShowStatus(const std::string& text) override;
    bool FocusInNumberEdit() const override { return NumberEditHasFocus(); }
    void PreviewShown() override { MarkNumberEditsPreviewed(); }
    void MoveTo(int x, int y) override;
    bool ChooseColor(COLORREF& colour) override;
    void DestroyWindow() override { CloseDialogWindow(); }

protected:
    EffectFrameView(std::unique_ptr<Dlg> dlg, const char* caption, QWidget* parent);

    // Lays `body` (its stretch `stretch`) over the progress bar.
    void LayOut(QLayout* body, int stretch);
    // The "OK", "Cancel", "Reset" and "Preview" column.
    QWidget* BuildButtons();
    // Runs the dialog's OnInitDialog, paints and shows the window.
    void Start();
    // Names a control and adds it to the controls that a run disables.
    template <class W> W* Control(W* widget, int id);

    std::vector<QWidget*> NumberEdits() const override;
    void CancelDialog() override { m_dlg->OnCancel(); }
    void DialogDestroyed() override { m_dlg->OnDestroy(); }
    void DialogMoved(int x, int y) override { m_dlg->OnMoved(x, y); }

    std::unique_ptr<Dlg> m_dlg;
    std::vector<QWidget*> m_controls;
    // The edits where Enter previews instead of acting as OK.
    std::vector<int> m_numberEdits;

private:
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_reset = nullptr;
    QCheckBox* m_preview = nullptr;
    CStatusProgressControl* m_progress = nullptr;
};

template <class Dlg, class Window>
template <class W>
W* EffectFrameView<Dlg, Window>::Control(W* widget, int id)
{
    SetDlgCtrlID(widget, id);
    m_controls.push_back(widget);
    return widget;
}

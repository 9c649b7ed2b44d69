#pragma once
// The window of the red-eye dialog: the area button, the threshold edit and slider, "OK",
// "Cancel" and the progress bar. It owns its RemoveRedEyesDlg and deletes both when it
// closes.

#include <memory>

#include "dialogs/ModelessDlgView.h"
#include "dialogs/RemoveRedEyesDlg.h"

class CMySliderControl;
class CStatusProgressControl;
class QLineEdit;
class QPushButton;
class QToolButton;

class RemoveRedEyesDlgView : public ModelessDlgView,
                             public RemoveRedEyesWindow,
                             public MessageTarget {
public:
    // Builds the window, runs the dialog's OnInitDialog and shows it.
    static RemoveRedEyesDlgView* Open(std::unique_ptr<RemoveRedEyesDlg> dlg,
                                      QWidget* parent = nullptr);

    RemoveRedEyesDlg& Dialog() const { return *m_dlg; }
    QToolButton* AreaButton() const { return m_area; }
    QLineEdit* ThresholdEdit() const { return m_edit; }
    CMySliderControl* Slider() const { return m_slider; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }
    CStatusProgressControl* ProgressControl() const { return m_progress; }

    // DataExchangeControls
    std::string GetItemText(int id) const override;
    void SetItemText(int id, const std::string& text) override;
    int GetCheck(int) const override { return 0; }
    void SetCheck(int, int) override {}
    int GetRadioIndex(int) const override { return -1; }
    void SetRadioIndex(int, int) override {}
    int GetListIndex(int) const override { return -1; }
    void SetListIndex(int, int) override {}
    void FocusItem(int id) override;

    // RemoveRedEyesWindow
    void SetSliderRange(int min, int max) override;
    void SetSliderPos(int pos) override;
    int GetSliderPos() const override;
    void SetProgressStyle(int style) override;
    CProgressCtrl* Progress() override;
    void EnableAll(bool enable) override;
    void ShowStatus(const std::string& text) override;
    bool FocusInThreshold() const override { return NumberEditHasFocus(); }
    void PreviewShown() override { MarkNumberEditsPreviewed(); }
    void MoveTo(int x, int y) override;
    void DestroyWindow() override { CloseDialogWindow(); }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    std::vector<QWidget*> NumberEdits() const override;
    // The area button makes the next drag in the picture the eye's area.
    bool PicksFromPicture() const override { return true; }
    void CancelDialog() override { m_dlg->OnCancel(); }
    void DialogDestroyed() override { m_dlg->OnDestroy(); }
    void DialogMoved(int x, int y) override { m_dlg->OnMoved(x, y); }

private:
    RemoveRedEyesDlgView(std::unique_ptr<RemoveRedEyesDlg> dlg, QWidget* parent);

    std::unique_ptr<RemoveRedEyesDlg> m_dlg;
    QToolButton* m_area = nullptr;
    QLineEdit* m_edit = nullptr;
    CMySliderControl* m_slider = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    CStatusProgressControl* m_progress = nullptr;
};

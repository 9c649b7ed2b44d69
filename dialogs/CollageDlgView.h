#pragma once
// The window of CCollageDlg: the groups "Photos", "Featured Photo" and "Frame" on the left,
// the preview area on the right, "OK", "Cancel", "Reset" and "Preview", and the progress bar
// along the bottom. It owns its CCollageDlg and deletes both when it closes.

#include <memory>
#include <vector>

#include <QSize>

#include "dialogs/CollageDlg.h"
#include "dialogs/ModelessDlgView.h"

class CBitmapCtrl;
class CStatusProgressControl;
class QGroupBox;
class QPushButton;

class CollageDlgView : public ModelessDlgView, public CollageDlgWindow {
public:
    // Builds the window, runs the dialog's OnInitDialog and shows it.
    static CollageDlgView* Open(std::unique_ptr<CCollageDlg> dlg, QWidget* parent = nullptr);

    CCollageDlg& Dialog() const { return *m_dlg; }
    QWidget* Item(int id) const;
    CBitmapCtrl* PreviewArea() const { return m_previewArea; }
    QPushButton* Button(int id) const;

    // DataExchangeControls
    std::string GetItemText(int id) const override;
    void SetItemText(int id, const std::string& text) override;
    int GetCheck(int id) const override;
    void SetCheck(int id, int checked) override;
    int GetRadioIndex(int firstId) const override;
    void SetRadioIndex(int firstId, int index) override;
    int GetListIndex(int id) const override;
    void SetListIndex(int id, int index) override;
    void FocusItem(int id) override;

    // CollageDlgWindow
    void SetSpinRange(int editId, int min, int max) override;
    void SetProgressStyle(int style) override;
    CProgressCtrl* Progress() override;
    void EnableAll(bool enable) override;
    void ShowStatus(const std::string& text) override;
    bool FocusInNumberEdit() const override;
    void MoveTo(int x, int y) override;
    void Repaint() override;
    bool ChooseColor(COLORREF& colour) override;
    void ShowCollage(const CDibImage& collage) override;
    void DestroyWindow() override { CloseDialogWindow(); }

protected:
    void CancelDialog() override { m_dlg->OnCancel(); }
    void DialogDestroyed() override { m_dlg->OnDestroy(); }
    void DialogMoved(int x, int y) override { m_dlg->OnMoved(x, y); }

private:
    CollageDlgView(std::unique_ptr<CCollageDlg> dlg, QWidget* parent);
    QGroupBox* BuildPhotos();
    QGroupBox* BuildFeatured();
    QGroupBox* BuildFrame();
    QWidget* BuildButtons();
    // A labelled number edit with its spin arrows, in the grid row `row`.
    void AddNumber(QGroupBox* group, int row, int id, const char* label);
    // Names a control and adds it to the controls that a run disables.
    template <class W> W* Control(W* widget, int id);

    std::unique_ptr<CCollageDlg> m_dlg;
    std::vector<QWidget*> m_controls;
    std::vector<int> m_numberEdits;
    CBitmapCtrl* m_previewArea = nullptr;
    CStatusProgressControl* m_progress = nullptr;
    QSize m_shownSize; // of the picture in the preview area; empty before the first
};

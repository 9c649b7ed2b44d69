#pragma once
// The window of CPreviewFilterDlg: the command tree on the left, the preview area on the
// right, "Back", "Next", "Apply", "Go To" and "Close" below it and the progress bar along the
// bottom. It owns its CPreviewFilterDlg and deletes both when it closes.

#include <memory>

#include <QSize>

#include "dialogs/PreviewFilterDlg.h"
#include "dialogs/ModelessDlgView.h"

class CBitmapCtrl;
class CStatusProgressControl;
class QPushButton;
class QTreeWidget;

class PreviewFilterDlgView : public ModelessDlgView, public PreviewFilterDlgWindow {
public:
    // Builds the window, runs the dialog's OnInitDialog and shows it.
    static PreviewFilterDlgView* Open(std::unique_ptr<CPreviewFilterDlg> dlg,
                                      QWidget* parent = nullptr);

    CPreviewFilterDlg& Dialog() const { return *m_dlg; }
    QTreeWidget* Tree() const { return m_tree; }
    CBitmapCtrl* PreviewArea() const { return m_previewArea; }
    CStatusProgressControl* ProgressBar() const { return m_progress; }
    QPushButton* Button(int id) const;
    // The size of the picture in the preview area; empty when it shows none.
    QSize ShownSize() const { return m_shownSize; }

    // PreviewFilterDlgWindow
    void SetCaption(const std::string& caption) override;
    void SetProgressStyle(int style) override;
    CProgressCtrl* Progress() override;
    void ShowStatus(const std::string& text) override;
    SIZE PreviewClientSize() const override;
    void ShowPreview(const CDibImage& image, bool inPlace) override;
    void ClearPreview() override;
    void ShowCommandTree(const CommandTree& tree) override;
    void SelectTreeCommand(int commandId) override;
    void MoveTo(int x, int y) override;
    void DestroyWindow() override { CloseDialogWindow(); }

protected:
    void CancelDialog() override { m_dlg->OnClose(); }
    void DialogDestroyed() override { m_dlg->OnDestroy(); }
    void DialogMoved(int x, int y) override { m_dlg->OnMoved(x, y); }

private:
    PreviewFilterDlgView(std::unique_ptr<CPreviewFilterDlg> dlg, QWidget* parent);
    QPushButton* AddButton(const char* text, int id, void (CPreviewFilterDlg::*handler)());

    std::unique_ptr<CPreviewFilterDlg> m_dlg;
    QTreeWidget* m_tree = nullptr;
    CBitmapCtrl* m_previewArea = nullptr;
    CStatusProgressControl* m_progress = nullptr;
    QWidget* m_buttons = nullptr;
    QSize m_shownSize; // of the picture in the preview area; empty when none
};

/*
 * Stands between CCurveTextDlg and the base window: the dialog's requests arrive through the
 * CurveTextDlgWindow overrides, and the window's cancel, destroy and move hooks go back to the
 * dialog, which the view owns.
 */
#pragma once
// The Text On Curve dialog on screen: a thin Qt view over CCurveTextDlg.

#include <memory>

#include "dialogs/CurveDlgViewParts.h"
#include "dialogs/CurveTextDlg.h"

class QCheckBox;
class QPushButton;

class CurveTextDlgView : public CurveDlgViewBase, public CurveTextDlgWindow {
public:
    // Builds the window over the dialog, runs its OnInitDialog and shows it.
    static CurveTextDlgView* Open(std::unique_ptr<CCurveTextDlg> dlg, QWidget* parent);

    CCurveTextDlg& Dialog() const { return *m_dlg; }
    CurvePictureBox* GraphBox() const { return m_graph; }
    QPushButton* Button(int id) const;
    QCheckBox* PreviewCheck() const { return m_previewCheck; }

    void EnableControls(bool enable) override;
    void RedrawGraph() override;
    bool ChooseFile(bool load, const std::string& folder, std::string& path) override
    {
        return ChooseCurvePointsFile(load, folder, path);
    }
    void MoveTo(int x, int y) override { move(x, y); }
    void DestroyWindow() override { CloseDialogWindow(); }

protected:
    void CancelDialog() override { m_dlg->OnCancel(); }
    void DialogDestroyed() override { m_dlg->OnDestroy(); }
    void DialogMoved(int x, int y) override { m_dlg->OnMoved(x, y); }

private:
    // Private, so that Open is the way in: construction alone leaves the dialog without its
    // window.
    CurveTextDlgView(std::unique_ptr<CCurveTextDlg> dlg, QWidget* parent);

    std::unique_ptr<CCurveTextDlg> m_dlg;
    // A child of this view, so Qt deletes it along with the window.
    CurvePictureBox* m_graph = nullptr;
    QCheckBox* m_previewCheck = nullptr;
};

#pragma once
// The Warp dialog on screen: a thin Qt view over CCurveBendDlg.

#include <memory>

#include "dialogs/CurveBendDlg.h"
#include "dialogs/CurveDlgViewParts.h"

class CDibImage;
class CRoundSliderCtrl;
class QCheckBox;
class QPushButton;
class QRadioButton;

class CurveBendDlgView : public CurveDlgViewBase, public CurveBendDlgWindow {
public:
    // Builds the window over the dialog, runs its OnInitDialog, shows it and draws the graph.
    static CurveBendDlgView* Open(std::unique_ptr<CCurveBendDlg> dlg, QWidget* parent);

    CCurveBendDlg& Dialog() const { return *m_dlg; }
    CurvePictureBox* GraphBox() const { return m_graph; }
    CurvePictureBox* PreviewBox() const { return m_preview; }
    QPushButton* Button(int id) const;
    QCheckBox* PreviewCheck() const { return m_previewCheck; }
    QRadioButton* LowerRadio() const { return m_lower; }

    // CurveBendDlgWindow
    void EnableControls(bool enable) override;
    void RedrawGraph() override;
    void RedrawPreview() override;
    void SetKnobPos(int pos) override;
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
    CurveBendDlgView(std::unique_ptr<CCurveBendDlg> dlg, QWidget* parent);
    QPushButton* AddButton(int id, const char* text, void (CCurveBendDlg::*handler)());

    std::unique_ptr<CCurveBendDlg> m_dlg;
    CurvePictureBox* m_graph = nullptr;
    CurvePictureBox* m_preview = nullptr;
    CRoundSliderCtrl* m_knob = nullptr;
    QCheckBox* m_previewCheck = nullptr;
    QRadioButton* m_upper = nullptr;
    QRadioButton* m_lower = nullptr;
};

// The Warp command's dialog on the layer image: a new working state with its hidden preview
// document, the dialog over it, shown; `parent` is the main frame.
CurveBendDlgView* curve_bend_open(CDibImage* image, QWidget* parent);
// Makes curve_bend_open the Warp command's dialog entry.
void RegisterWarpDialog(QWidget* parent);

#pragma once
// The window of CCollageDlg: the groups "Photos", "Featured Photo" and "Frame" on the left,
// the preview area on the right, "OK", "Cancel", "Reset" and "Preview", and the progress bar
// along the bottom. It owns its CCollageDlg and deletes both when it closes.

#include <memory>

#include <QSize>

#include "dialogs/CollageDlg.h"
#include "dialogs/EffectFrameView.h"

class CBitmapCtrl;
class QGroupBox;
class QPushButton;

class CollageDlgView : public EffectFrameView<CCollageDlg, CollageDlgWindow> {
public:
    // Builds the window, runs the dialog's OnInitDialog and shows it.
    static CollageDlgView* Open(std::unique_ptr<CCollageDlg> dlg, QWidget* parent = nullptr);

    CBitmapCtrl* PreviewArea() const { return m_previewArea; }
    QPushButton* Button(int id) const;

    // CollageDlgWindow
    void SetSpinRange(int editId, int min, int max) override;
    void Repaint() override;
    void ShowCollage(const CDibImage& collage) override;

private:
    CollageDlgView(std::unique_ptr<CCollageDlg> dlg, QWidget* parent);
    QGroupBox* BuildPhotos();
    QGroupBox* BuildFeatured();
    QGroupBox* BuildFrame();
    // A labelled number edit with its spin arrows, in the grid row `row`.
    void AddNumber(QGroupBox* group, int row, int id, const char* label);

    CBitmapCtrl* m_previewArea = nullptr;
    QSize m_shownSize; // of the picture in the preview area; empty before the first
};

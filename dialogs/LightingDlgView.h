#pragma once
// The window of the lighting dialog: the light type and colour, the five bars of the light
// and the surface, the preview area with the light's handle, "OK", "Cancel" and the
// progress bar. Modal: RunLightingDialog shows it and returns when it ends.

#include <map>
#include <memory>

#include <QDialog>
#include <QImage>
#include <QTimer>

#include "dialogs/LightingDlg.h"

class CPercentageCtrl;
class CStatusProgressControl;
class ColorSwatchButton;
class QComboBox;
class QPushButton;

// The area where the lit layer is previewed: the cached preview image under the handle.
class LightingPreviewArea : public QWidget {
public:
    LightingPreviewArea(CLightingDlg& dlg, QWidget* parent);
    // Takes the engine's preview image again.
    void TakePreview();
    const QImage& Cached() const { return m_cached; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    CLightingDlg& m_dlg;
    QImage m_cached;
};

class LightingDlgView : public QDialog, public LightingDlgWindow, public MessageTarget {
public:
    LightingDlgView(std::unique_ptr<CLightingDlg> dlg, QWidget* parent = nullptr);
    ~LightingDlgView() override;

    CLightingDlg& Dialog() const { return *m_dlg; }
    LightingPreviewArea* PreviewArea() const { return m_area; }
    CPercentageCtrl* Bar(int id) const;
    QComboBox* TypeCombo() const { return m_type; }
    ColorSwatchButton* ColorButton() const { return m_color; }
    QPushButton* OkButton() const { return m_ok; }
    QTimer& PreviewTimer() { return m_timer; }

    // LightingDlgWindow
    void PreviewAreaSize(int* width, int* height) const override;
    void SetBar(int barId, UINT value, double scale) override;
    void SetTypeIndex(int index) override;
    void RestartPreviewTimer() override;
    void KillPreviewTimer() override;
    void RedrawPreview() override;
    void RedrawSwatch() override;
    bool ChooseColor(COLORREF& colour) override;
    void ShowStatus(const std::string& text) override;
    void SetProgressStyle(int style) override;
    CProgressCtrl* Progress() override;
    void EndDialog(int result) override;

    // The bars tell of their drags.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void reject() override;

private:
    std::unique_ptr<CLightingDlg> m_dlg;
    std::map<int, CPercentageCtrl*> m_bars;
    LightingPreviewArea* m_area = nullptr;
    QComboBox* m_type = nullptr;
    ColorSwatchButton* m_color = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    CStatusProgressControl* m_progress = nullptr;
    QTimer m_timer; // the preview timer, 10896 in the dialog's numbering
};

// Runs the lighting dialog on the image of the document, modal to `parent`; IDOK or IDCANCEL.
int RunLightingDialog(CImageDoc& doc, CDibImage& image, QWidget* parent);

#pragma once
// The "Navigator" palette: a thumbnail of the active document with an inverted rectangle
// round the part its view shows. Dragging the rectangle scrolls the view; the zoom bar, its
// arrows and five preset buttons zoom it. It follows the document on the idle pass, after the
// document's and the view's messages have marked what changed.

#include <memory>
#include <string>

#include <QImage>

#include "palettes/NavigatorMap.h"
#include "palettes/PaletteBar.h"

class CImageDoc;
class CImageObjectView;
class CNumSpinCtrl;
class CPercentageCtrl;
class NavigatorFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The thumbnail the navigator shows of `doc` at the map's size; null when the map has no
// thumbnail or the document no composite.
QImage RenderNavigatorThumbnail(CImageDoc& doc, const CNavigatorMap& map);

class CNavigatorDlg : public CPaletteBar {
public:
    explicit CNavigatorDlg(QWidget* parent = nullptr);
    ~CNavigatorDlg() override;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Zooms the shown document's view to `zoom` and shows it on the controls.
    void SetNavigatorZoom(float zoom);
    // Preset button `number` (1 to 5): with Shift it keeps the current zoom, else zooms to it.
    void OnPresetButton(int number, bool shift);

    // --- Read by tests and the pane ---------------------------------------------------------
    CImageDoc* Document() const { return m_doc; }
    const CNavigatorMap& Map() const { return m_map; }
    // The thumbnail as shown (after its blend over the transparency tile); null when none.
    const QImage* Thumbnail() const { return m_thumbnail.isNull() ? nullptr : &m_thumbnail; }
    QWidget* Frame() const;
    // Where the frame's client area starts inside the frame widget.
    QPoint FrameClientOrigin() const;
    CPercentageCtrl* ZoomBar() const { return m_bar; }
    int ZoomStep() const { return m_nStep; }
    float Zoom() const { return m_fZoom; }
    const std::string& ZoomText() const { return m_strZoom; }
    QPushButton* PresetButton(int number) const;

    // The frame's pointer input, in frame client coordinates.
    void OnFramePress(POINT point);
    void OnFrameMove(POINT point);
    void OnFrameRelease();
    // The frame's client area changed: a full update at the new size.
    void OnFrameResized();

protected:
    BOOL CreateControls() override;
    BOOL OnInitDialogBar() override;
    void DoDataExchange(BOOL saveAndValidate) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CImageObjectView* View() const;
    void OnIdleUpdate();
    void OnZoomBar(WPARAM bar, LPARAM split);
    void OnSpinEdited();
    // Reads the view's zoom and scroll position into the map and the controls; a full update
    // also fits and renders the thumbnail anew.
    void UpdateMap(bool full);
    void RebuildThumbnail();
    void ClearThumbnail();
    void ShowZoomOnBar();
    void EnableControls(bool enable);

    CNavigatorMap m_map;
    CImageDoc* m_doc = nullptr;
    float m_fZoom = 0.0f;
    int m_nStep = 0;
    std::string m_strZoom;
    QImage m_thumbnail;

    BOOL m_bRebuild = TRUE;
    BOOL m_bContentChanged = FALSE;
    BOOL m_bViewChanged = FALSE;
    bool m_bSyncingControls = false;
    Qt::KeyboardModifiers m_presetModifiers;

    NavigatorFrame* m_frame = nullptr;
    CPercentageCtrl* m_bar = nullptr;
    QLineEdit* m_stepEdit = nullptr;
    CNumSpinCtrl* m_spin = nullptr;
    QLabel* m_zoomLabel = nullptr;
    QPushButton* m_presets[kNavigatorPresets] = {};
};

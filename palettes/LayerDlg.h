#pragma once
// The "Layers" palette: one row per layer of the active document, top layer first, with the
// eye, link, thumbnail and mask cells, the name and the position lock; the active layer's
// blend mode, opacity and locks above; New, Up, Down, Duplicate, Glue and Delete below. It
// changes layer properties through the layer's setters (which record undo) and posts the
// structural commands to the document's view. It follows the document on the idle pass, and
// only while shown: a hidden palette holds no rows.

#include <memory>
#include <vector>

#include "controls/ImageList.h"
#include "controls/ImageListBox.h"
#include "palettes/LayerListItem.h"
#include "palettes/PaletteBar.h"

class CChannel;
class CImageDoc;
class CSeparatorComboBox;
class CSprite;
class QCheckBox;
class QToolButton;
class wcSliderButton;

class CLayerDlg : public CPaletteBar, public ImageListRowRenderer {
public:
    explicit CLayerDlg(QWidget* parent = nullptr);
    ~CLayerDlg() override;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // --- Called by the document and the application ----------------------------------------
    // Brings the rows in line with the layer stack (rebuilds when the canvas size changed).
    void SyncLayerList();
    LayerListItem* FindLayerItem(const CSprite* layer) const;
    void UpdateLayerItem(LayerListItem* item);
    // Declares every layer image of `doc` changed, so every thumbnail is made again.
    static void InvalidateLayerImages(CImageDoc* doc);
    // Redraws the padlock and name part of the row in `textColor`.
    void DrawLayerRowText(LayerListItem* item, COLORREF textColor);

    // --- Read by tests and the pane ---------------------------------------------------------
    CImageDoc* Document() const { return m_doc; }
    CImageListBox* List() const { return m_list; }
    const std::vector<std::unique_ptr<LayerListItem>>& Items() const { return m_items; }
    int CanvasPreviewWidth() const { return m_previewWidth; }
    int CanvasPreviewHeight() const { return m_previewHeight; }
    wcSliderButton* OpacityControl() const { return m_opacity; }
    CSeparatorComboBox* ModeControl() const { return m_mode; }
    QToolButton* Button(UINT id) const;

    // ImageListRowRenderer
    void RenderRow(void* rowData, COLORREF textColor) override;
    bool IsRowUsable(void* rowData) const override;

protected:
    BOOL CreateControls() override;

private:
    // Rows.
    void RebuildLayerList(CImageDoc* doc);
    void EmptyList();
    void ComputePreviewExtents();
    void CreateRowRecord(int row, CSprite* layer);
    int RowOf(const LayerListItem* item) const;
    bool IsRowSelected(const LayerListItem* item) const;
    void SelectActiveLayerRow();
    void ShowLayerProperties(CSprite* layer);
    void RepaintRow(const LayerListItem* item);

    // Row pictures.
    void DrawEyeCell(LayerListItem& item);
    void DrawLinkCell(LayerListItem& item);
    void DrawThumbnail(LayerListItem& item, int which);
    void DrawFrames(LayerListItem& item);
    void DrawCellFrame(LayerListItem& item, int which);
    void ReplaceRow(LayerListItem& item);

    // Input.
    void OnIdleUpdate();
    void OnZoneClick(int row, int x);
    void OnThumbnailClick(LayerListItem& item, int x);
    void OnContextMenu(LPARAM screenPoint);
    void OnModeChosen();
    void OnTransparencyLock();
    void OnPositionLock();
    void OnOpacityText();
    // Records the opacity typed into the box as one undo step (Enter, leaving the box, or
    // another layer chosen).
    void CommitTypedOpacity();
    void OnSliderMessage(UINT message);
    void PostLayerCommand(UINT command);
    void UpdateButtons();

    CImageList m_images;
    CImageListBox* m_list = nullptr;
    CSeparatorComboBox* m_mode = nullptr;
    wcSliderButton* m_opacity = nullptr;
    QCheckBox* m_lockTransparency = nullptr;
    QCheckBox* m_lockPosition = nullptr;
    std::vector<std::pair<UINT, QToolButton*>> m_buttons;

    CImageDoc* m_doc = nullptr;
    std::vector<std::unique_ptr<LayerListItem>> m_items;
    CSprite* m_activeLayer = nullptr;
    CSprite* m_floatingLayer = nullptr;
    CChannel* m_editedChannel = nullptr;
    int m_canvasWidth = 0;
    int m_canvasHeight = 0;
    int m_previewWidth = 1;
    int m_previewHeight = 1;
    double m_ratio = 1.0;
    bool m_rebuild = false;
    bool m_changed = false;
    bool m_opacityGuard = false;
    CSprite* m_typedLayer = nullptr;  // the layer whose opacity is being typed
    int m_opacityBeforeTyping = 0;
    bool m_initialised = false;
};

#pragma once
// The "Layers" palette: one row per layer of the active document, top layer first, with the
// eye, link, thumbnail and mask cells, the name and the position lock; the active layer's
// blend mode, opacity and locks above; New, Up, Down, Duplicate, Glue and Delete below. It
// changes layer properties through the layer's setters (which record undo) and posts the
// structural commands to the document's view. It follows the document on the idle pass, and
// only while shown: a hidden palette holds no rows.

#include "palettes/DocumentListPalette.h"
#include "palettes/LayerListItem.h"

class CChannel;
class CImageDoc;
class CSeparatorComboBox;
class CSprite;
class QCheckBox;
class wcSliderButton;

class CLayerDlg : public CDocumentListPalette<LayerListItem> {
public:
    explicit CLayerDlg(QWidget* parent = nullptr);
    ~CLayerDlg() override;

    // --- Called by the document and the application ----------------------------------------
    // Brings the rows in line with the layer stack (rebuilds when the canvas size changed).
    void SyncRows() override;
    LayerListItem* FindLayerItem(const CSprite* layer) const;
    void UpdateLayerItem(LayerListItem* item);
    // Declares every layer image of `doc` changed, so every thumbnail is made again.
    static void InvalidateLayerImages(CImageDoc* doc);
    // Redraws the padlock and name part of the row in `textColor`.
    void DrawLayerRowText(LayerListItem* item, COLORREF textColor);

    // --- Read by tests and the pane ---------------------------------------------------------
    int CanvasPreviewWidth() const { return m_previewWidth; }
    int CanvasPreviewHeight() const { return m_previewHeight; }
    wcSliderButton* OpacityControl() const { return m_opacity; }
    CSeparatorComboBox* ModeControl() const { return m_mode; }

    // ImageListRowRenderer
    void RenderRow(void* rowData, COLORREF textColor) override;
    bool IsRowUsable(void* rowData) const override;

protected:
    BOOL CreateControls() override;
    void RebuildRows(CImageDoc* doc) override;
    void UpdateButtons() override;
    LRESULT OnListMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // Rows.
    void CreateRowRecord(int row, CSprite* layer);
    bool IsRowSelected(const LayerListItem* item) const;
    void SelectActiveLayerRow();
    void ShowLayerProperties(CSprite* layer);

    // Row pictures.
    void DrawEyeCell(LayerListItem& item);
    void DrawLinkCell(LayerListItem& item);
    void DrawThumbnail(LayerListItem& item, int which);
    void DrawFrames(LayerListItem& item);
    void DrawCellFrame(LayerListItem& item, int which);

    // Input.
    void OnZoneClick(int row, int x);
    void OnThumbnailClick(LayerListItem& item, int x);
    void OnModeChosen();
    void OnTransparencyLock();
    void OnPositionLock();
    void OnOpacityText();
    // Records the opacity typed into the box as one undo step (Enter, leaving the box, or
    // another layer chosen).
    void CommitTypedOpacity();
    void OnSliderMessage(UINT message);
    void PostLayerCommand(UINT command);

    CSeparatorComboBox* m_mode = nullptr;
    wcSliderButton* m_opacity = nullptr;
    QCheckBox* m_lockTransparency = nullptr;
    QCheckBox* m_lockPosition = nullptr;

    CSprite* m_activeLayer = nullptr;
    CSprite* m_floatingLayer = nullptr;
    CChannel* m_editedChannel = nullptr;
    bool m_opacityGuard = false;
    CSprite* m_typedLayer = nullptr;  // the layer whose opacity is being typed
    int m_opacityBeforeTyping = 0;
};

#pragma once
// The "Paths" palette: one row per path of the active document, in the document's order, with
// the outline thumbnail, a padlock when the path is locked to the image and the name. New,
// Duplicate and Delete change the paths without undo; two buttons turn the selected path into
// a selection and the selection into a path through the view. Selecting a row makes its path
// the document's active path. It follows the document on the idle pass, only while shown,
// and keeps the path operations' rows in step through the palette link it installs.

#include <memory>
#include <vector>

#include "controls/ImageList.h"
#include "controls/ImageListBox.h"
#include "document/paths/path_operations.h"
#include "palettes/PaletteBar.h"
#include "palettes/PathListItem.h"

struct BezierCurve;
class CImageDoc;
class CImageObjectView;
class QCheckBox;
class QToolButton;

class CPathDlg : public CPaletteBar, public ImageListRowRenderer, public PathsPaletteLink {
public:
    explicit CPathDlg(QWidget* parent = nullptr);
    ~CPathDlg() override;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // --- Row operations of the path operations and the view ----------------------------------
    // Draws the curve's outline into the thumbnail of the active path's row; nothing while
    // text is set along a path unless forced.
    void UpdatePathThumbnail(const BezierCurve* curve, BOOL force);
    // Redraws the padlock and name part of the row in `textColor`.
    void DrawPathRowText(PathListItem* item, COLORREF textColor);
    // The row of `path` at `index` (-1 appends); selected unless `noSelect`.
    PathListItem* AddPathListItem(PathRecord* path, int index, BOOL noSelect);
    // Makes the row's path the active one and hands it to the path tool when that is the
    // view's current tool. FALSE when there is no such row or path.
    BOOL SelectPath(int row);
    // Hands the path at `index` to the path tool whatever the current tool.
    BOOL ShowPathInTool(int index);
    void RebuildPathList(CImageDoc* doc);

    // PathsPaletteLink
    bool ShowsDocument(const CImageDoc* doc) const override;
    void InsertRow(int index) override;
    void DrawActiveThumbnail() override;
    void SelectRow(int index) override;
    int SelectedRow() const override;
    void InvalidateRow(int index) override;

    // ImageListRowRenderer
    void RenderRow(void* rowData, COLORREF textColor) override;

    // --- Read by tests and the pane ---------------------------------------------------------
    CImageDoc* Document() const { return m_doc; }
    CImageListBox* List() const { return m_list; }
    QCheckBox* LockBox() const { return m_lock; }
    const std::vector<std::unique_ptr<PathListItem>>& Items() const { return m_items; }
    QToolButton* Button(UINT id) const;

protected:
    BOOL CreateControls() override;

private:
    void EmptyList();
    void ComputeThumbnailRatio();
    CImageObjectView* DocumentView() const;
    bool HasSelectedRecord() const;
    void UpdateButtons();
    void SendToView(UINT command);

    void OnIdleUpdate();
    void OnListClickBelowRows();
    void OnContextMenu(LPARAM screenPoint);
    void OnLock();
    void NewPath();
    void DuplicateSelectedPath();
    void DeleteSelectedPath();

    CImageList m_images;
    CImageListBox* m_list = nullptr;
    QCheckBox* m_lock = nullptr;
    std::vector<std::pair<UINT, QToolButton*>> m_buttons;

    CImageDoc* m_doc = nullptr;
    std::vector<std::unique_ptr<PathListItem>> m_items;
    double m_ratio = 1.0;
    int m_scaledWidth = 1;
    int m_scaledHeight = 1;
    int m_canvasWidth = 0;
    int m_canvasHeight = 0;
    bool m_rebuild = false;
    bool m_changed = false;
    bool m_initialised = false;
};

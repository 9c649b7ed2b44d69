#pragma once
// The "Paths" palette: one row per path of the active document, in the document's order, with
// the outline thumbnail, a padlock when the path is locked to the image and the name. New,
// Duplicate and Delete change the paths without undo; two buttons turn the selected path into
// a selection and the selection into a path through the view. Selecting a row makes its path
// the document's active path. It follows the document on the idle pass, only while shown,
// and keeps the path operations' rows in step through the palette link it installs.

#include "document/paths/path_operations.h"
#include "palettes/DocumentListPalette.h"
#include "palettes/PathListItem.h"

struct BezierCurve;
class CImageDoc;
class CImageObjectView;
class QCheckBox;

class CPathDlg : public CDocumentListPalette<PathListItem>, public PathsPaletteLink {
public:
    explicit CPathDlg(QWidget* parent = nullptr);
    ~CPathDlg() override;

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
    void RebuildRows(CImageDoc* doc) override;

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
    QCheckBox* LockBox() const { return m_lock; }

protected:
    BOOL CreateControls() override;
    // The rows change with the path operations; a change of the document only rebuilds them
    // when the canvas was resized.
    void SyncRows() override;
    void UpdateButtons() override;
    LRESULT OnListMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CImageObjectView* DocumentView() const;
    bool HasSelectedRecord() const;
    void SendToView(UINT command);

    void OnListClickBelowRows();
    void OnLock();
    void NewPath();
    void DuplicateSelectedPath();
    void DeleteSelectedPath();

    QCheckBox* m_lock = nullptr;
};

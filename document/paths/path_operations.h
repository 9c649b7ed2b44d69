#pragma once
// How tools change a document's paths while keeping the paths palette in step: the path
// tool stores its curve and selection to path adds its result.

struct BezierCurve;
struct PathRecord;
class CImageDoc;

// What the paths palette offers these operations; the palette installs it while it exists.
class PathsPaletteLink {
public:
    virtual ~PathsPaletteLink() = default;
    virtual bool ShowsDocument(const CImageDoc* doc) const = 0;
    // Adds the row of the document's path at `index` and selects it.
    virtual void InsertRow(int index) = 0;
    // Draws the thumbnail of the document's active path.
    virtual void DrawActiveThumbnail() = 0;
    virtual void SelectRow(int index) = 0;
    // The selected row; -1 for none.
    virtual int SelectedRow() const = 0;
    // Repaints the row after its path changed (its name, say).
    virtual void InvalidateRow(int index) = 0;
};
void SetPathsPaletteLink(PathsPaletteLink* link);
// The installed palette when it shows the document, else null.
PathsPaletteLink* PathsPaletteShowing(const CImageDoc* doc);

// While text is set along a path, the path tool edits the text's path instead of the
// document's.
extern bool g_warpTextActive;
extern PathRecord* g_warpTextPath;
// Frees the text's path and keeps `path` (owned by no document; null empties the slot).
void ReplaceTextPath(PathRecord* path);

// Stores the curve in the document's active path, or in a new path "Path" listed first and
// made active when there is none. Nothing in text-path mode.
void StoreCurveInDocument(BezierCurve* curve, CImageDoc* doc);
// The path tool's release: the curve goes to the text's path in text-path mode, else to the
// document as StoreCurveInDocument does.
void CommitToolCurve(BezierCurve* curve, CImageDoc* doc);
// Inserts the path before the one at `index` (at the end for -1 or an index past the end),
// lists it there and makes it active; returns its index.
int InsertPathAt(CImageDoc* doc, PathRecord* path, int index);
// A path from `count` values, x, y and kind per point, listed first and made active. Null
// after the message "Failed to convert the selection to path" when the values make no path.
PathRecord* AddPathFromPoints(bool closed, int count, const double* values, CImageDoc* doc,
                              const char* name);

#include "document/paths/path_operations.h"

#include "document/ImageDoc.h"
#include "document/PathRecord.h"
#include "document/paths/bezier_curve.h"
#include "platform/message_box.h"
#include "res/path_strings.h"

bool g_warpTextActive = false;
PathRecord* g_warpTextPath = nullptr;

namespace {
PathsPaletteLink* g_pathsPalette = nullptr;

} // namespace

int InsertPathAt(CImageDoc* doc, PathRecord* path, int index)
{
    std::vector<PathRecord*>& paths = doc->GetPathList();
    if (index < 0 || index > static_cast<int>(paths.size()))
        index = static_cast<int>(paths.size());
    paths.insert(paths.begin() + index, path);
    doc->SetActivePathIndex(index);
    if (PathsPaletteLink* palette = PathsPaletteShowing(doc)) {
        palette->InsertRow(index);
        palette->DrawActiveThumbnail();
        palette->SelectRow(index);
    }
    return index;
}

void ReplaceTextPath(PathRecord* path)
{
    path_free(g_warpTextPath);
    g_warpTextPath = path;
}

void SetPathsPaletteLink(PathsPaletteLink* link)
{
    g_pathsPalette = link;
}

PathsPaletteLink* PathsPaletteShowing(const CImageDoc* doc)
{
    return g_pathsPalette && g_pathsPalette->ShowsDocument(doc) ? g_pathsPalette : nullptr;
}

void StoreCurveInDocument(BezierCurve* curve, CImageDoc* doc)
{
    if (g_warpTextActive)
        return; // the tool edits the text's path; the document's paths stay as they are
    if (PathRecord* active = doc->GetActivePath()) {
        path_points_free(active->points);
        active->points = path_points_from_bezier(curve);
        active->closed = curve->closed;
        active->state = curve->state;
        if (PathsPaletteLink* palette = PathsPaletteShowing(doc))
            palette->DrawActiveThumbnail();
        return;
    }
    PathRecord* path = path_new(doc, 1, path_points_from_bezier(curve), curve->closed,
                                curve->state, 0, "Path");
    // Listed first and made active whether or not the palette shows the document (a
    // palette-only listing made every press a new path and lost converted selections).
    InsertPathAt(doc, path, 0);
}

void CommitToolCurve(BezierCurve* curve, CImageDoc* doc)
{
    if (!g_warpTextActive) {
        StoreCurveInDocument(curve, doc);
        return;
    }
    ReplaceTextPath(path_new(nullptr, 1, path_points_from_bezier(curve), curve->closed,
                             curve->state, 0, "Text Path"));
}

PathRecord* AddPathFromPoints(bool closed, int count, const double* values, CImageDoc* doc,
                              const char* name)
{
    const int points = count / 3;
    if (count < 6 || points % 3 != (closed ? 0 : 2)) {
        AfxMessageBox(IDS_SELECTION_TO_PATH_FAILED);
        return nullptr;
    }
    auto* list = new PathPointList;
    for (int i = 0; i < points; ++i) {
        const int kind = static_cast<int>(values[3 * i + 2]);
        if (kind < PATH_POINT_ANCHOR || kind > PATH_POINT_STROKE_START) {
            path_points_free(list);
            AfxMessageBox(IDS_SELECTION_TO_PATH_FAILED);
            return nullptr;
        }
        list->AddTail(path_point_new(kind, values[3 * i], values[3 * i + 1]));
    }
    PathRecord* path = path_new(doc, 1, list, closed ? 1 : 0,
                                closed ? BEZIER_STATE_EDITING : BEZIER_STATE_ADDING, 0, name);
    if (doc)
        // Listed first and made active whether or not the palette shows the document (a
    // palette-only listing made every press a new path and lost converted selections).
    InsertPathAt(doc, path, 0);
    return path;
}

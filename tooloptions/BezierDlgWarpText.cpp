// The path page as the control panel of a warp-text edit: the text page starts the edit, the
// path tool draws the path, and this page puts the text on it, commits or cancels.

#include <QWidget>

#include "controls/dialog_items.h"
#include "document/CommandLock.h"
#include "document/ImageDoc.h"
#include "document/PathRecord.h"
#include "document/Sprite.h"
#include "document/paths/path_operations.h"
#include "platform/message_box.h"
#include "res/command_ids.h"
#include "res/path_strings.h"
#include "tooloptions/ActiveImageView.h"
#include "tooloptions/BezierDlg.h"
#include "view/ImageObjectView.h"

namespace {

// Both texts are for OnCurveText, which tells the user what is missing; the commit stays silent in
// the same cases.
constexpr const char* kNoActivePath = "No active path.  You need path for this function.";
constexpr const char* kNoTextLayer =
    "No text layer selected.  You need text and path for this function.";

CImageDoc* ActiveDocument()
{
    CImageObjectView* view = ActiveImageView();
    return view ? view->GetImageDoc() : nullptr;
}

bool HasText(const CSprite* layer)
{
    // Null is tested first, so a caller can pass the layer of a missing document straight in.
    return layer && layer->IsTextLayer() && !layer->GetText().empty();
}

} // namespace

void BezierDlg::UpdateWarpTextMode(CImageObjectView* view)
{
    // A null view counts as inactive, so a call with nullptr takes the closing branch whatever the
    // flag says.
    const bool active = g_warpTextActive && view;
    for (int id : {IDC_CURVE_TEXT_BUTTON, IDC_WARP_COMMIT_BUTTON, IDC_WARP_CANCEL_BUTTON})
        if (QWidget* button = GetDlgItem(this, id))
            button->setVisible(active);
    SetCommandLock(active);
    if (!active)
        return;
    // The view is remembered because another one may be active, or this one gone, when the edit
    // ends, and the undo group has to be closed in the document that opened it.
    m_warpView = view;
    m_bWarpApplied = FALSE;
    if (CImageDoc* doc = view->GetImageDoc())
        doc->BeginUndoGroup(IDS_UNDO_WARP_TEXT);
    // A document closed during the edit ends it: nothing is left locked.
    connect(view, &QObject::destroyed, this, [this] {
        if (!g_warpTextActive)
            return;
        // The view is being destroyed, so no undo group is closed here; only the flag, the buttons
        // and the lock are put back.
        g_warpTextActive = false;
        UpdateWarpTextMode(nullptr);
    });
}

void BezierDlg::OnCurveText()
{
    CImageDoc* doc = ActiveDocument();
    CSprite* layer = doc ? doc->GetActiveLayer() : nullptr;
    if (!layer)
        return;
    if (!HasText(layer)) {
        AfxMessageBox(kNoTextLayer, MB_OK);
        return;
    }
    if (!g_warpTextPath) {
        AfxMessageBox(kNoActivePath, MB_OK);
        return;
    }
    // The flag is set on success only, so a refused attempt can be repeated, here or by the
    // commit.
    if (doc->AddCurveToTextLayer(layer, g_warpTextPath))
        m_bWarpApplied = TRUE;
}

void BezierDlg::OnCommitWarpText()
{
    if (!g_warpTextActive)
        return;
    CImageDoc* doc = ActiveDocument();
    CSprite* layer = doc ? doc->GetActiveLayer() : nullptr;
    // A commit without an earlier press of the curve button puts the text on the path itself, if
    // the path has points. Once m_bWarpApplied is set the test stops at its first term, and the
    // text is not put on the path twice.
    if (!m_bWarpApplied && HasText(layer) && g_warpTextPath && g_warpTextPath->points &&
        !g_warpTextPath->points->IsEmpty() && doc->AddCurveToTextLayer(layer, g_warpTextPath))
        m_bWarpApplied = TRUE;
    path_free(g_warpTextPath);
    g_warpTextPath = nullptr;
    EndWarpText(!m_bWarpApplied);
}

void BezierDlg::OnCancelWarpText()
{
    if (!g_warpTextActive)
        return;
    EndWarpText(m_bWarpApplied);
}

void BezierDlg::EndWarpText(bool takeBack)
{
    CImageDoc* doc = m_warpView ? m_warpView->GetImageDoc() : nullptr;
    if (doc) {
        // The group is closed before the undo, so that UndoLast meets the finished group as its
        // last step.
        doc->EndUndoGroup(IDS_UNDO_WARP_TEXT);
        if (takeBack)
            doc->UndoLast(TRUE, TRUE, nullptr);
    }
    m_bWarpApplied = FALSE;
    g_warpTextActive = false;
    UpdateWarpTextMode(nullptr);
    if (m_warpView)
        m_warpView->ExecuteCommand(ID_TOOL_TEXT);
}

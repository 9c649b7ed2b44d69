#pragma once
// The path tool's options page: the edit mode a press of the tool has ("Add/Edit", "Move Pt",
// "Move All", "Delete"), kept in the tool's curve, and the menu that strokes the active
// path with a painting tool. The page keeps no settings.

#include <QPointer>

#include "tooloptions/ToolOptionPage.h"

class CImageObjectView;
class ToolView;

// The warp-text edit's buttons, shown only during the edit.
inline constexpr int IDC_WARP_COMMIT_BUTTON = 1;
inline constexpr int IDC_WARP_CANCEL_BUTTON = 2;
inline constexpr int IDC_CURVE_TEXT_BUTTON = 1334;

class BezierDlg : public ToolOptionPage {
public:
    BezierDlg();

    // The radio group's value, 0 "Add/Edit" to 3 "Delete".
    int EditMode() const { return m_editMode; }
    // A radio click: the mode goes to the path tool's curve when the tool is current.
    void OnEditMode(int mode);
    // The view shows the page for the path tool: the radio group takes the curve's mode, and
    // the document's active path goes into the tool for editing.
    void SyncWithPath(ToolView* view);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // --- Warp text (BezierDlgWarpText.cpp) ---------------------------------------------------
    // Into the warp-text edit of `view`'s document while g_warpTextActive is set (the command
    // lock set, the "Warp Text" group opened, the edit's buttons shown), else out of it.
    void UpdateWarpTextMode(CImageObjectView* view);
    // Puts the active text layer's text on the drawn path.
    void OnCurveText();
    // Ends the edit keeping it when the text went on the path, else taking it back.
    void OnCommitWarpText();
    // Ends the edit taking back what it did.
    void OnCancelWarpText();
    BOOL IsWarpTextApplied() const { return m_bWarpApplied; }

protected:
    const PageTemplate& Template() const override { return m_template; }
    void DoDataExchange(PageDataExchange& exchange) override;
    void OnControlsAttached() override;

private:
    // The stroke menu at the menu button, its commands going to the active image view.
    void OnStrokeMenu();

    // The edit's end: the group closed, the lock and flag cleared, back to the text tool.
    void EndWarpText(bool takeBack);

    PageTemplate m_template;
    int m_editMode = 0;
    QPointer<CImageObjectView> m_warpView;
    BOOL m_bWarpApplied = FALSE;
};

#pragma once
// The path tool's options page: the edit mode a press of the tool has ("Add/Edit", "Move Pt",
// "Move All", "Delete"), kept in the tool's curve, and the menu that strokes the active
// path with a painting tool. The page keeps no settings.

#include "tooloptions/ToolOptionPage.h"

class ToolView;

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

protected:
    const PageTemplate& Template() const override { return m_template; }
    void DoDataExchange(PageDataExchange& exchange) override;
    void OnControlsAttached() override;

private:
    // The stroke menu at the menu button, its commands going to the active image view.
    void OnStrokeMenu();

    PageTemplate m_template;
    int m_editMode = 0;
};

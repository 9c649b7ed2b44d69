#pragma once
// A status bar that holds controls (progress bars, buttons, edit fields) in its panes: it
// keeps them fitted to their panes when the bar is resized, enables and disables them with
// their panes, and adds and removes panes without losing the other panes' settings. Nothing
// in the program creates one; it is a component kept ready.

#include <memory>
#include <string>
#include <vector>

#include <QPointer>

#include "spare/PaneStatusBar.h"

class CExtStatusControlBar : public PaneStatusBar {
public:
    // One control in a pane.
    struct _STATUSBAR_PANE_CTRL_ {
        QPointer<QWidget> hWnd;
        UINT nID = 0;            // the id of the pane that holds it
        BOOL bAutoDestroy = FALSE;  // the bar destroys it when the control or the bar goes
    };
    // A copy of one pane's settings.
    struct _STATUSBAR_PANE_ {
        UINT nID = 0;
        int cxText = 0;
        UINT nStyle = SBPS_NORMAL;
        UINT nFlags = 0;  // not used by the bar
        std::string strText;
    };

    explicit CExtStatusControlBar(QWidget* parent = nullptr, DWORD style = SBARS_SIZEGRIP);
    ~CExtStatusControlBar() override;

    // The control becomes a child of the bar, fitted to the pane with `paneId`.
    BOOL AddPaneControl(QWidget* window, UINT paneId, BOOL autoDestroy);
    BOOL AddPane(UINT paneId, int index);
    // The first control recorded for the pane goes with it.
    BOOL RemovePane(UINT paneId);
    BOOL GetPaneInfoEx(int index, _STATUSBAR_PANE_* pane) const;
    BOOL SetPaneInfoEx(int index, const _STATUSBAR_PANE_* pane);
    // Also enables the pane's controls, or disables them for SBPS_DISABLED.
    void SetPaneInfo(int index, UINT id, UINT style, int width) override;
    // Returns the number of recorded controls.
    int EnablePaneControl(int index, BOOL enable);
    void RepositionControls();

    int ControlCount() const { return static_cast<int>(m_arrPaneControls.size()); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Sets the indicators to `ids` and writes the kept panes' settings back.
    void RebuildPanes(const std::vector<UINT>& ids, const std::vector<_STATUSBAR_PANE_>& kept);

    std::vector<std::unique_ptr<_STATUSBAR_PANE_CTRL_>> m_arrPaneControls;
};

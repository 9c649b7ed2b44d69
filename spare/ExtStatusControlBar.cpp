/*
 * Ties controls to status bar panes by pane id rather than by index, so a record stays valid when
 * panes shift. Adding or removing a pane replaces the base bar's whole indicator list, writes the
 * saved settings back and then fits the controls again. Changes of a pane's style go through
 * SetPaneInfo, which carries the disabled state on to the controls.
 */
#include "spare/ExtStatusControlBar.h"

CExtStatusControlBar::CExtStatusControlBar(QWidget* parent, DWORD style)
    : PaneStatusBar(parent, style)
{
}

CExtStatusControlBar::~CExtStatusControlBar()
{
    // A null pointer means the control was deleted elsewhere, or none was given, so the record has
    // nothing to release. A control that were still a child when the QWidget destructor runs would
    // be deleted with the bar; one the bar does not own is therefore detached here.
    for (const auto& control : m_arrPaneControls) {
        if (!control->hWnd)
            continue;
        control->hWnd->hide();
        if (control->bAutoDestroy)
            delete control->hWnd.data();
        else
            control->hWnd->setParent(nullptr);  // the owner keeps it
    }
}

BOOL CExtStatusControlBar::AddPaneControl(QWidget* window, UINT paneId, BOOL autoDestroy)
{
    // The pane has to exist before its control is added.
    if (CommandToIndex(paneId) < 0)
        return FALSE;
    auto control = std::make_unique<_STATUSBAR_PANE_CTRL_>();
    control->hWnd = window;
    control->nID = paneId;
    control->bAutoDestroy = autoDestroy;
    if (window && window->parentWidget() != this)
        window->setParent(this);
    m_arrPaneControls.push_back(std::move(control));
    RepositionControls();
    return TRUE;
}

void CExtStatusControlBar::RebuildPanes(const std::vector<UINT>& ids,
                                        const std::vector<_STATUSBAR_PANE_>& kept)
{
    SetIndicators(ids);
    // Looked up by id because the kept panes may now stand at other indexes.
    for (const _STATUSBAR_PANE_& pane : kept)
        SetPaneInfoEx(CommandToIndex(pane.nID), &pane);
}

BOOL CExtStatusControlBar::AddPane(UINT paneId, int index)
{
    // An index equal to the count appends. An id already in use is refused, since settings and
    // controls are found by id.
    if (index < 0 || index > GetCount() || CommandToIndex(paneId) >= 0)
        return FALSE;
    // The settings are copied before SetIndicators replaces the panes. With panes 10, 20, 30,
    // adding 40 at index 1 gives the ids 10, 40, 20, 30; only the three old panes have settings to
    // write back.
    std::vector<_STATUSBAR_PANE_> kept(GetCount());
    std::vector<UINT> ids;
    for (int i = 0; i < GetCount(); ++i) {
        GetPaneInfoEx(i, &kept[i]);
        ids.push_back(kept[i].nID);
    }
    ids.insert(ids.begin() + index, paneId);
    RebuildPanes(ids, kept);
    RepositionControls();
    return TRUE;
}

BOOL CExtStatusControlBar::RemovePane(UINT paneId)
{
    const int removed = CommandToIndex(paneId);
    // The last remaining pane cannot be removed.
    if (removed < 0 || GetCount() == 1)
        return FALSE;
    std::vector<_STATUSBAR_PANE_> kept;
    std::vector<UINT> ids;
    for (int i = 0; i < GetCount(); ++i) {
        if (i == removed)
            continue;
        _STATUSBAR_PANE_ pane;
        GetPaneInfoEx(i, &pane);
        kept.push_back(pane);
        ids.push_back(pane.nID);
    }
    RebuildPanes(ids, kept);
    for (auto it = m_arrPaneControls.begin(); it != m_arrPaneControls.end(); ++it) {
        if ((*it)->nID != paneId)
            continue;
        if ((*it)->hWnd) {
            (*it)->hWnd->hide();
            if ((*it)->bAutoDestroy)
                delete (*it)->hWnd.data();
        }
        m_arrPaneControls.erase(it);
        break;
    }
    RepositionControls();
    return TRUE;
}

BOOL CExtStatusControlBar::GetPaneInfoEx(int index, _STATUSBAR_PANE_* pane) const
{
    if (index < 0 || index >= GetCount() || !pane)
        return FALSE;
    GetPaneInfo(index, pane->nID, pane->nStyle, pane->cxText);
    pane->strText = GetPaneText(index);
    return TRUE;
}

BOOL CExtStatusControlBar::SetPaneInfoEx(int index, const _STATUSBAR_PANE_* pane)
{
    if (index < 0 || index >= GetCount() || !pane)
        return FALSE;
    SetPaneInfo(index, pane->nID, pane->nStyle, pane->cxText);
    SetPaneText(index, pane->strText, TRUE);
    return TRUE;
}

void CExtStatusControlBar::SetPaneInfo(int index, UINT id, UINT style, int width)
{
    // The base call comes first: EnablePaneControl reads the id at this index, which the call may
    // have just changed.
    PaneStatusBar::SetPaneInfo(index, id, style, width);
    EnablePaneControl(index, !(style & SBPS_DISABLED));
}

int CExtStatusControlBar::EnablePaneControl(int index, BOOL enable)
{
    if (index >= 0 && index < GetCount()) {
        const UINT id = GetItemID(index);
        for (const auto& control : m_arrPaneControls)
            if (control->nID == id && control->hWnd)
                control->hWnd->setEnabled(enable);
    }
    return ControlCount();
}

void CExtStatusControlBar::RepositionControls()
{
    const int e = kStatusEdge;
    for (const auto& control : m_arrPaneControls) {
        const int index = CommandToIndex(control->nID);
        // A second control of a removed pane has no pane to fit.
        if (index < 0 || !control->hWnd)
            continue;
        QRect r = GetItemRect(index);
        UINT id = 0, style = 0;
        int width = 0;
        GetPaneInfo(index, id, style, width);
        // The last pane's right edge is worked out here: a stretching pane runs to the end of the
        // bar, less the size grip, and another gets its text width plus three edges. QRect's right
        // edge is inclusive, hence the -1: left 100, width 50 and an edge of 2 would give 155,
        // which is 56 pixels.
        if (index == GetCount() - 1) {
            if (style & SBPS_STRETCH)
                r.setRight(this->width() - (HasSizeGrip() ? kSmallIcon + e : 0) - 1);
            else
                r.setRight(r.left() + width + 3 * e - 1);
        }
        r = (style & SBPS_NOBORDERS) ? r.adjusted(e, 1, -e, -1) : r.adjusted(e, e, -e, -e);
        control->hWnd->setGeometry(r);
        control->hWnd->show();
        control->hWnd->repaint();
    }
}

void CExtStatusControlBar::resizeEvent(QResizeEvent* event)
{
    PaneStatusBar::resizeEvent(event);
    RepositionControls();
}

// The marching ants on the view: made after a paint that follows a change of the document or
// of the zoom and scroll position, driven by the view's timers, hidden while Ctrl and Alt are
// held (the view's keys), and removed by Deselect.

#include "document/Channel.h"
#include "document/CommandLock.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "platform/timers.h"
#include "res/command_ids.h"
#include "view/ImageObjectView.h"

void CImageObjectView::RefreshSelectionOutline()
{
    if (m_pDoc && (m_pDoc->HasSelection() || m_pDoc->HasFloatingLayer()))
        ShowSelectionAnts();
    else
        RemoveSelectionAnts();
}

void CImageObjectView::ShowSelectionAnts()
{
    // A stroke or a drag has paused the ants; they stay as they are until it ends.
    if (m_pAnts && m_pAnts->GetPauseCount() > 0)
        return;
    RemoveSelectionAnts();
    m_pAnts = std::make_unique<CSelection>(this);
    m_antsMapping = m_mapping;
    m_bOutlineStale = FALSE;
    m_pAnts->Restart(TRUE);
}

void CImageObjectView::RemoveSelectionAnts()
{
    m_bOutlineStale = FALSE;
    m_antsMapping = m_mapping;
    if (!m_pAnts)
        return;
    m_pAnts->Stop();
    RepaintClient(m_pAnts->GetOutlineArea());
    m_pAnts.reset();
}

BOOL CImageObjectView::DeselectAll(BOOL pushUndo)
{
    if (m_pDoc && m_pDoc->GetSelection())
        m_pDoc->GetSelection()->Clear(pushUndo);
    RemoveSelectionAnts();
    return TRUE;
}

POINT CImageObjectView::ImageToClientPoint(POINT image) const
{
    int x = 0, y = 0;
    m_mapping.ImageToClient(image.x, image.y, &x, &y);
    return POINT{x, y};
}

BOOL CImageObjectView::OnAntsTimer(UINT id)
{
    if (id == ANTS_START_TIMER) {
        KillTimer(this, ANTS_START_TIMER); // a one-shot
        if (m_pAnts)
            m_pAnts->Start();
        return TRUE;
    }
    if (id == ANTS_TICK_TIMER) {
        if (m_pAnts)
            m_pAnts->Tick();
        return TRUE;
    }
    return FALSE;
}

void CImageObjectView::RegisterSelectionCommands()
{
    const auto deselect = [this] {
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        CChannel* selection = m_pDoc ? m_pDoc->GetSelection() : nullptr;
        const BOOL selected = selection && selection->GetBounds(&x1, &y1, &x2, &y2);
        DeselectAll(TRUE);
        if (selected)
            m_pDoc->RedrawImageAreas(RECT{x1, y1, x2, y2});
    };
    OnCommand(ID_SELECT_DESELECT, deselect);
    OnUpdateCommand(ID_SELECT_DESELECT, [this](CCmdUI* ui) {
        ui->Enable(!IsCommandLocked() && m_pDoc && m_pDoc->HasSelection());
    });
    // New text starts from a clear selection while a text layer still floats.
    OnCommand(ID_TEXT_NEW, deselect);
    OnUpdateCommand(ID_TEXT_NEW, [this](CCmdUI* ui) {
        const CSprite* floating = m_pDoc ? m_pDoc->GetFloatingLayer() : nullptr;
        ui->Enable(!IsCommandLocked() && floating && floating->IsTextLayer());
    });
}

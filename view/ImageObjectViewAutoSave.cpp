// The active view's activation (it takes over the tool, arms the auto-save timer; leaving, it
// lets go of the keys held in it) and its call for the user's attention when the document's
// file changed on disk.

#include <algorithm>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "base/settings/app_settings.h"
#include "document/ImageDoc.h"
#include "platform/timers.h"
#include "platform/warning_beep.h"
#include "view/ImageObjectView.h"

namespace {

constexpr UINT AUTO_SAVE_TIMER = 10882;

// A period of 0 minutes would save without pause; a minute is the least.
UINT auto_save_period_ms()
{
    return static_cast<UINT>(std::clamp(g_appSettings.autoSaveMinutes, 1, 24 * 60)) * 60000u;
}

} // namespace

void CImageObjectView::OnActivateView(BOOL activate)
{
    if (activate) {
        EndToolOfOtherView();
        SetTimer(this, AUTO_SAVE_TIMER, auto_save_period_ms());
    } else {
        KillTimer(this, AUTO_SAVE_TIMER);
        LetGoOfHeldKeys();
    }
}

BOOL CImageObjectView::OnAutoSaveTimer(UINT id)
{
    if (id != AUTO_SAVE_TIMER)
        return FALSE;
    if (!g_appSettings.autoSave)
        return TRUE;
    if (m_pDoc)
        m_pDoc->AutoSave();
    SetTimer(this, AUTO_SAVE_TIMER, auto_save_period_ms());
    return TRUE;
}

void CImageObjectView::DrawAttention()
{
    WarningBeep();
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* frame = qobject_cast<QMdiSubWindow*>(w)) {
            if (frame->mdiArea())
                frame->mdiArea()->setActiveSubWindow(frame);
            break;
        }
    QApplication::alert(window(), 0);
}

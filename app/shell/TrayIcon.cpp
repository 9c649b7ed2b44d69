/*
 * Keeps one notification-area icon in step with m_data. Showing, changing and removing all go
 * through ChangeIcon, which hands the record to the m_area callback; OnIconMessage turns mouse
 * messages coming back into the menu or a WM_COMMAND. A target set while an icon is shown reaches
 * the area only with the next ChangeIcon that calls it.
 */
#include "app/shell/TrayIcon.h"

#include "platform/string_table.h"

CTrayIcon::CTrayIcon(NotifyArea area) : m_area(std::move(area))
{
    m_data.id = kIconId;
    m_data.tip = LoadResString(kIconId).substr(0, NotifyIconData::kMaxTip);
}

CTrayIcon::~CTrayIcon()
{
    // Without an icon shown, ChangeIcon returns before it calls m_area.
    ChangeIcon(0, nullptr);
}

void CTrayIcon::SetNotifyTarget(HWND window, UINT message)
{
    m_data.window = window;
    m_data.callbackMessage = message;
}

BOOL CTrayIcon::ShowIconFromResource(UINT id)
{
    if (id == 0)
        return ChangeIcon(0, nullptr);
    const std::string tip = LoadResString(id);
    return ChangeIcon(id, tip.c_str());
}

BOOL CTrayIcon::ChangeIcon(UINT icon, const char* tip)
{
    m_data.flags = 0;
    DWORD action;
    if (icon) {
        // m_data.icon still holds the earlier state here: showing 900 and then 901 sends NIM_ADD,
        // then NIM_MODIFY if the add succeeded.
        action = m_data.icon ? NIM_MODIFY : NIM_ADD;
        m_data.icon = icon;
        m_data.flags |= NIF_ICON;
    } else {
        if (!m_data.icon)
            return TRUE;
        action = NIM_DELETE;
    }
    if (tip)
        m_data.tip = std::string(tip).substr(0, NotifyIconData::kMaxTip);
    if (!m_data.tip.empty())
        m_data.flags |= NIF_TIP;
    // Messages are asked for only when both the window and the message number are set.
    if (m_data.callbackMessage && m_data.window)
        m_data.flags |= NIF_MESSAGE;

    const BOOL done = m_area ? m_area(action, m_data) : FALSE;
    // A failed add leaves nothing shown, so the next show adds the icon again.
    if (action == NIM_DELETE || !done)
        m_data.icon = 0;
    return done;
}

LRESULT CTrayIcon::OnIconMessage(WPARAM id, LPARAM mouseMessage)
{
    if (id != m_data.id || (mouseMessage != WM_RBUTTONUP && mouseMessage != WM_LBUTTONDBLCLK))
        return 0;
    const std::vector<MenuItem>& menu = LoadMenuResource(IDR_TRAY_MENU);
    if (menu.empty() || !menu.front().IsPopup() || menu.front().items.empty())
        return 0;
    const MenuItem& popup = menu.front();
    if (mouseMessage == WM_RBUTTONUP) {
        if (m_showMenu)
            m_showMenu(popup);
    } else {
        SendMessage(m_data.window, WM_COMMAND, popup.items.front().id);
    }
    return 1;
}

#pragma once
// The program's icon in the desktop's notification area. Clicks on it become commands of
// the window it names: a double click gives the first item of its menu, a right click
// shows the menu.

#include <functional>
#include <string>

#include "platform/win_types.h"
#include "platform/window_messages.h"
#include "res/menus.h"

// What the notification area is told about an icon.
constexpr DWORD NIM_ADD = 0;
constexpr DWORD NIM_MODIFY = 1;
constexpr DWORD NIM_DELETE = 2;
constexpr UINT NIF_MESSAGE = 0x1;
constexpr UINT NIF_ICON = 0x2;
constexpr UINT NIF_TIP = 0x4;

struct NotifyIconData {
    HWND window = nullptr;     // receives the icon's mouse messages
    UINT id = 0;               // the icon's id, sent back with each message
    UINT flags = 0;            // which of the fields below are meant
    UINT callbackMessage = 0;
    UINT icon = 0;             // the icon's resource id; 0 while none is shown
    std::string tip;           // at most kMaxTip characters
    static constexpr size_t kMaxTip = 127;
};

// Adds, changes or removes an icon of the notification area; FALSE when it could not.
using NotifyArea = std::function<BOOL(DWORD action, const NotifyIconData& data)>;
// Shows the icon's menu (the first popup of menu 900) at the pointer.
using TrayMenuShower = std::function<void(const MenuItem& popup)>;

class CTrayIcon {
public:
    static constexpr UINT kIconId = 900;

    explicit CTrayIcon(NotifyArea area);
    ~CTrayIcon();
    CTrayIcon(const CTrayIcon&) = delete;
    CTrayIcon& operator=(const CTrayIcon&) = delete;

    void SetNotifyTarget(HWND window, UINT message);
    void SetMenuShower(TrayMenuShower shower) { m_showMenu = std::move(shower); }
    // Another notification area from now on (tests record what it is told).
    void SetNotifyArea(NotifyArea area) { m_area = std::move(area); }
    // With `id`, shows the icon with string `id` as its tip; with 0, removes it.
    BOOL ShowIconFromResource(UINT id);
    // Shows `icon` (adding it, or changing the one shown) or, with 0, removes it; a null
    // tip keeps the tip. The notification area's answer.
    BOOL ChangeIcon(UINT icon, const char* tip);
    // A mouse message of the icon: 1 when it was one the icon acts on.
    LRESULT OnIconMessage(WPARAM id, LPARAM mouseMessage);

    bool IsShown() const { return m_data.icon != 0; }

private:
    NotifyArea m_area;
    TrayMenuShower m_showMenu;
    NotifyIconData m_data;
};

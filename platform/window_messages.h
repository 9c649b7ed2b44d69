#pragma once
// Window messages between the program's objects: documents tell palettes and views what
// changed, dialogs report progress. A receiver derives from MessageTarget; an HWND is a
// pointer to one. SendMessage calls the receiver at once; PostMessage queues the message
// until the event loop runs the queue. Messages to a receiver that is gone are dropped.

#include <functional>

#include "platform/win_types.h"

class MessageTarget {
public:
    MessageTarget();
    virtual ~MessageTarget();
    MessageTarget(const MessageTarget&) = delete;
    MessageTarget& operator=(const MessageTarget&) = delete;

    // Handles one message; the result goes back to the sender.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

using HWND = MessageTarget*;

// Calls the receiver now; 0 when it does not exist.
LRESULT SendMessage(HWND target, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// Queues the message; FALSE when the receiver does not exist.
BOOL PostMessage(HWND target, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// TRUE while the receiver exists.
BOOL IsWindow(HWND target);

// A message number of the range 0xC000..0xFFFF for `name`, the same for every call with the
// same name (compared without case) during the run.
UINT RegisterWindowMessage(const char* name);

// Delivers every queued message, including those posted meanwhile; returns how many.
int DispatchPostedMessages();
// The event loop installs a function that asks for DispatchPostedMessages to run soon;
// it is called when the queue goes from empty to non-empty, and at once when installed over a
// non-empty queue. It runs on the posting thread with the queue's lock held, so it must only
// ask (never dispatch or wait for another thread). Once this returns, the previous waker is
// not running and is never called again. Tests leave it unset and dispatch by hand.
void SetPostedMessageWaker(std::function<void()> waker);
// Drops every queued message undelivered: the event loop that was to run them is going.
void DiscardPostedMessages();

constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_COPYDATA = 0x004A;
// wParam: the sending control's id; lParam: the address of the control's notification record.
constexpr UINT WM_NOTIFY = 0x004E;
// wParam: the command id in the low word. A view runs it as a command offered to it first.
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_USER = 0x0400;

// The program's own messages.
constexpr UINT WM_TRAY_NOTIFY = WM_USER;
constexpr UINT WM_PICKER_CHANGED = WM_USER + 102;
constexpr UINT WM_DOC_CLOSING = WM_USER + 104;
constexpr UINT WM_COLOR_PICKED = WM_USER + 106;
constexpr UINT WM_FOREGROUND_CHANGED = WM_USER + 107;
constexpr UINT WM_BACKGROUND_CHANGED = WM_USER + 108;
constexpr UINT WM_PATHLIST_CLICK = WM_USER + 109;
constexpr UINT WM_PALETTE_REBUILD = WM_USER + 111;
constexpr UINT WM_LIST_ZONE_CLICK = WM_USER + 117;
constexpr UINT WM_OPEN_CURRENT_FILE = WM_USER + 118;
constexpr UINT WM_IDLE_UPDATE = WM_USER + 119;
constexpr UINT WM_DOC_CHANGED = WM_USER + 120;
constexpr UINT WM_PICKER_PICK = WM_USER + 120;
constexpr UINT WM_TOOLPAGE_RESET = WM_USER + 120;
constexpr UINT WM_ENABLE_CHILDREN = WM_USER + 122;
constexpr UINT WM_INFO_TRACK = WM_USER + 129;
constexpr UINT WM_SHOW_COLOR = WM_USER + 130;
constexpr UINT WM_DOC_IMAGE_CHANGED = WM_USER + 131;
constexpr UINT WM_TOOLPAGE_ACTIVATED = WM_USER + 131;
constexpr UINT WM_LIST_DBLCLK = WM_USER + 133;
constexpr UINT WM_LIST_DRAG_BEGIN = WM_USER + 134;
constexpr UINT WM_LIST_DROP = WM_USER + 135;
constexpr UINT WM_LIST_RBUTTONDOWN = WM_USER + 136;
constexpr UINT WM_LIST_CONTEXTMENU = WM_USER + 137;
constexpr UINT WM_EFFECT_PROGRESS_START = WM_USER + 138;
constexpr UINT WM_EFFECT_PROGRESS_STEP = WM_USER + 139;
constexpr UINT WM_EFFECT_PROGRESS_END = WM_USER + 140;
// wParam: a const std::string* the receiver copies during the call (the sender keeps it).
constexpr UINT WM_EFFECT_STATUS = WM_USER + 141;
constexpr UINT WM_COLORSELECTOR_CHANGED = WM_USER + 270;
// To the path tool's options page when the view shows it: follow the tool (lParam: the
// view's ToolView*).
constexpr UINT WM_PATH_PAGE_SYNC = WM_USER + 300;
// To the draw page when the view chose a shape tool: show that tool's icon and the values of
// shape wParam (0 line .. 5 arrow).
constexpr UINT WM_DRAW_PAGE_SHAPE = WM_USER + 301;
// To the lasso page when the view chose a lasso: show its icon; wParam is the string id of
// the icon button's text for that lasso.
constexpr UINT WM_LASSO_PAGE_KIND = WM_USER + 302;
constexpr UINT WM_SLIDERBUTTON_CHANGING = 0x8B1;
constexpr UINT WM_SLIDER_TRACK = 0x8B1;
constexpr UINT WM_SLIDERBUTTON_CLOSED = 0x8B2;
constexpr UINT WM_SLIDER_DONE = 0x8B2;
constexpr UINT WT_INFOCHANGE = 0x7FF6;
constexpr UINT WM_TAB_GETMENU = 0x8394;

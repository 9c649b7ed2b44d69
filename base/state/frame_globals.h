#pragma once
// Program-wide values of the main frame and the image windows, read and written by the
// frame, the child frames, the view and the palettes.

#include "base/settings/app_settings.h"  // g_bMaximizeChildren
#include "platform/win_types.h"
#include "platform/window_messages.h"

class CMainFrame;

extern HWND g_hMainFrame;           // the main frame as a message receiver
extern BOOL g_bGroupMode;           // palettes in four grouped panes (1) or ten separate ones
extern BOOL g_bEditorStatus;        // image windows show their status bar
extern COLORREF g_foregroundColor;  // "Default"/"foreground color"
extern COLORREF g_backgroundColor;  // "Default"/"background color"
extern int g_bStartInTray;          // "/StartupTrayIcon" was on the command line
extern int g_bTabletPresent;        // a pen tablet can be asked for pressure
extern BOOL g_bSystemShutdown;     // the desktop session is ending: the close cannot be stopped
extern BOOL g_bClosing;             // the frame's close is taking the panels down
extern HWND g_openEffectDialog;     // the one open modeless dialog; null when none
extern BOOL g_bBatchOpen;           // the batch dialog exists: changing windows leaves it open

// The number that titles the next untitled image ("Untitled-" and the number): each call
// uses one up. A new run of the application starts again at 1.
int TakeUntitledNumber();
void ResetUntitledNumbers();

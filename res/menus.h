#pragma once
// Menu resources as data: each resource is a list of popups, each popup a list of items.
// The window side builds its menus and menu buttons from these tables.

#include <string>
#include <vector>

#include "platform/win_types.h"

inline constexpr UINT IDR_MAINFRAME = 800;        // the frame: menu, icon, accelerators, title
inline constexpr UINT IDR_IMAGE_TYPE = 460;       // the main menu of image windows
inline constexpr UINT IDR_TRAY_MENU = 900;        // the notification-area icon's menu
inline constexpr UINT IDR_DRAW_TOOLS_MENU = 392;
inline constexpr UINT IDR_MARQUEE_TOOLS_MENU = 10194;
inline constexpr UINT IDR_LASSO_TOOLS_MENU = 347;
inline constexpr UINT IDR_TRANSFORM_TOOLS_MENU = 10190;
inline constexpr UINT IDR_BLUR_SHARPEN_SMUDGE_MENU = 401;
inline constexpr UINT IDR_DODGE_BURN_MENU = 10196;
inline constexpr UINT IDR_LAYER_POPUP_MENU = 432;  // the layers palette's context menu
inline constexpr UINT IDR_PATH_POPUP_MENU = 453;   // the paths palette's context menu
inline constexpr UINT IDR_TAB_CONTEXT_MENU = 132;  // a document tab's context menu
inline constexpr UINT IDR_TAB_DROP_MENU = 10197;   // a document tab dropped outside its tabs
inline constexpr UINT IDR_PATTERN_MENU = 436;      // the pattern picker's context menu
inline constexpr UINT IDR_CHANNEL_POPUP_MENU = 394; // the channels palette's context menu
inline constexpr UINT IDR_BRUSH_MENU = 430;         // the brush and mask palette's brush menu

struct MenuItem {
    UINT id = 0;                  // the command; 0 for separators and popups
    std::string text;             // with '&' mnemonics and "\t" before the key; empty: separator
    std::vector<MenuItem> items;  // the items of a popup

    bool IsSeparator() const { return id == 0 && text.empty(); }
    bool IsPopup() const { return id == 0 && !text.empty(); }
};

// The popups of menu resource `id`; empty when there is no such resource.
const std::vector<MenuItem>& LoadMenuResource(UINT id);

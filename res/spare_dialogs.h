#pragma once
// The spare start-up prompt and wait box: templates, control ids and texts.

#include "platform/win_types.h"

inline constexpr UINT IDD_DEFAULT_EDITOR_CHECK = 249;
inline constexpr int IDC_ALWAYS_CHECK = 1339;
inline constexpr UINT IDD_WAIT_BOX = 134;
inline constexpr int IDC_WAIT_MESSAGE = 1118;

inline constexpr const char* kSpareDialogCaption = "Velmora";
inline constexpr const char* kDefaultEditorQuestion =
    "Merivane is not currently your default image editing program.  Would you like to make it "
    "your default image editing program?";
inline constexpr const char* kAlwaysCheckText = "Always perform this check when starting Velmora";

// The prompt's setting: whether to ask again at the next start.
inline constexpr const char* kAssociationSection = "APP";
inline constexpr const char* kAssociationKey = "Association";

#pragma once
// The dialogs the view's selection commands ask their values from. The view shows no
// dialogs of its own: the application installs these; a command whose dialog is missing
// stays disabled.

#include <string>

#include "platform/win_types.h"

struct SelectionDialogs {
    // The "Shrink Selection" dialog, or with a `title` the same for Grow and Border (which
    // have no edge option: `edgeOption` is null). FALSE when cancelled.
    BOOL (*askSelectAmount)(const std::string& title, int& amount, int* edgeOption) = nullptr;
    // The "Feather" dialog on the radius in pixels.
    BOOL (*askFeatherRadius)(int& radius) = nullptr;
};

// The program's one set; change it in place.
SelectionDialogs& TheSelectionDialogs();

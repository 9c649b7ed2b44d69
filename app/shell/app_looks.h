#pragma once
// The program's visual looks: the Window menu's styles and the looks only a stored setting
// can choose. Each is a palette of colours the whole program takes.

#include <optional>

#include <QPalette>

#include "platform/win_types.h"

enum class LookFamily { Unchanged, Classic, Flat, Gradient, Themed, Docking, Office };
// The four colour schemes of the office family.
enum class OfficeScheme { None, Blue, Black, Silver, Aqua };

struct AppLook {
    LookFamily family;
    OfficeScheme scheme;
    bool operator==(const AppLook&) const = default;
};

// The look of command `id` (32834-32844).
AppLook LookForCommand(UINT id);
// The colours of `look`; none for a look that leaves the colours as they are.
std::optional<QPalette> LookPalette(const AppLook& look);

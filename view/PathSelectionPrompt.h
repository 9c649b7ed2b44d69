#pragma once
// What "Path to Selection..." asks the user: the operation (0 replace, 1 add, 2 subtract,
// 3 intersect), the feather radius and antialiasing. The dialog lives in a window layer
// above the views, so the program installs it here; without one the command does nothing.

#include <functional>

struct PathSelectionChoice {
    int operation = 0;
    int feather = 0;
    bool antialias = false;
};

// Fills the choice and returns true on OK.
using PathSelectionPrompt = std::function<bool(PathSelectionChoice& choice)>;

void SetPathSelectionPrompt(PathSelectionPrompt prompt);
const PathSelectionPrompt& GetPathSelectionPrompt();

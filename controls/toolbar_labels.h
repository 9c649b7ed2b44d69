#pragma once
// A toolbar button's label: the third line of its command's string (status prompt, tooltip,
// label). An "&" in the label marks the button's key.

#include <optional>
#include <string>

struct ToolbarLabel {
    std::string text;
    int key = 0;  // the upper-case character after the first "&"; 0 without one
};

// The label of a command string; none when the string has no third line.
std::optional<ToolbarLabel> ToolbarLabelOf(const std::string& commandString);

/*
 * Finds the label by stepping over two line breaks, then takes the key from it; the "&" stays in
 * the text.
 */
#include "controls/toolbar_labels.h"

#include <cctype>

std::optional<ToolbarLabel> ToolbarLabelOf(const std::string& commandString)
{
    const size_t tooltip = commandString.find('\n');
    if (tooltip == std::string::npos)
        return std::nullopt;
    const size_t label = commandString.find('\n', tooltip + 1);
    if (label == std::string::npos)
        return std::nullopt;
    ToolbarLabel result;
    // On a last line without a break, npos makes the count huge and substr stops at the end.
    result.text = commandString.substr(label + 1, commandString.find('\n', label + 1) - label - 1);
    const size_t amp = result.text.find('&');
    // An "&" that ends the label has nothing after it, so the key stays 0.
    if (amp != std::string::npos && amp + 1 < result.text.size())
        result.key = std::toupper(static_cast<unsigned char>(result.text[amp + 1]));
    return result;
}

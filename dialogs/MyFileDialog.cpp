/*
 * Splits the filter text into alternating descriptions and patterns at construction and uses them
 * to work out the file name that fits a chosen type. OnTypeChange joins the title of the typed
 * name to the extension of the pattern selected by m_ofn.nFilterIndex. It changes no state, so the
 * caller must store the new index first and put the result into the name box itself.
 */
#include "dialogs/MyFileDialog.h"

namespace {

// The pieces of a '|'-separated filter text, up to the empty piece that ends it.
std::vector<std::string> SplitFilter(const char* filter)
{
    std::vector<std::string> pieces;
    if (!filter)
        return pieces;
    std::string text(filter);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t bar = text.find('|', start);
        std::string piece = text.substr(start, bar == std::string::npos ? bar : bar - start);
        // In "A|*.a||" the piece between the last two bars is empty and ends the list. An empty
        // description in the middle would cut off the filters after it too.
        if (piece.empty())
            break;
        pieces.push_back(std::move(piece));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    return pieces;
}

std::string LastNamePart(const std::string& path)
{
    std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

std::string FileTitleOf(const std::string& name)
{
    std::string part = LastNamePart(name);
    std::size_t dot = part.rfind('.');
    return dot == std::string::npos ? part : part.substr(0, dot);
}

std::string PatternExtension(const std::string& pattern)
{
    // A list of patterns is not split here: "*.jpg;*.jpeg" gives ".jpeg", the extension of the
    // last one.
    std::string part = LastNamePart(pattern);
    std::size_t dot = part.rfind('.');
    return dot == std::string::npos ? std::string() : part.substr(dot);
}

MyFileDialog::MyFileDialog(BOOL openDialog, const std::string& /*keptText*/, int /*reserved*/,
                           const char* defaultExtension, const char* fileName, DWORD flags,
                           int /*keptValue*/, const char* filter, HWND parent)
    : m_bOpenFileDialog(openDialog), m_strDefExt(defaultExtension ? defaultExtension : ""),
      m_strFileName(fileName ? fileName : ""), m_filterPieces(SplitFilter(filter)),
      m_pParent(parent)
{
    m_ofn.Flags = flags | OFN_EXPLORER;
}

std::optional<std::string> MyFileDialog::OnTypeChange(const std::string& nameBoxText) const
{
    std::string title = FileTitleOf(nameBoxText);
    if (title.empty() || m_ofn.nFilterIndex == 0)
        return std::nullopt;
    // Filter n, counted from 1, has its pattern at 2n - 1: index 2 reads pieces[3].
    std::size_t piece = 2 * static_cast<std::size_t>(m_ofn.nFilterIndex) - 1;
    if (piece >= m_filterPieces.size())
        return std::nullopt;
    // A pattern of every file names no extension: a ".*" in the name would be written as is.
    const std::string extension = PatternExtension(m_filterPieces[piece]);
    if (extension.find('*') != std::string::npos)
        return std::nullopt;
    return title + extension;
}

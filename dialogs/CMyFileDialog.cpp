/*
 * Renames the file in the name box when the type changes, using the extension found in the chosen
 * type's description.
 */
#include "dialogs/CMyFileDialog.h"

#include "base/text/split_tokens.h"

CMyFileDialog::CMyFileDialog(BOOL openDialog, const char* defaultExtension,
                             const char* fileName, DWORD flags, const char* filter, HWND parent)
    : MyFileDialog(openDialog, std::string(), 0, defaultExtension, fileName, flags, 0, filter,
                   parent)
{
}

std::optional<std::string> CMyFileDialog::OnTypeChange(const std::string& nameBoxText) const
{
    // The filter index counts from 1; 0 stands for no entry of the list.
    if (m_ofn.nFilterIndex == 0)
        return std::nullopt;
    // Descriptions and patterns alternate, so index 3 leads to piece 4, the third description.
    const std::size_t piece = 2 * static_cast<std::size_t>(m_ofn.nFilterIndex - 1);
    if (piece >= FilterPieces().size())
        return std::nullopt;
    return RenameForFileType(nameBoxText, FilterPieces()[piece]);
}

std::optional<std::string> RenameForFileType(const std::string& name,
                                             const std::string& typeText)
{
    // "JPEG (*.jpg)" gives "JPEG (" and ".jpg)"; cutting at the bracket leaves ".jpg".
    const std::vector<std::string> parts = SplitTokens(typeText, 2, '*');
    if (parts.size() < 2)
        return std::nullopt;
    const std::string extension = parts[1].substr(0, parts[1].find(')'));
    if (extension.empty())
        return std::nullopt;
    if (name.empty())
        return "*" + extension;
    const std::size_t dot = name.find('.');
    return (dot == std::string::npos ? name : name.substr(0, dot)) + extension;
}

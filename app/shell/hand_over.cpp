/*
 * Packs a command line into a global block for WM_COPYDATA and reads it back, with names quoted so
 * that they survive the trip. CommandLineHandOver frees its block on destruction, so the message
 * must be handled while it lives. ReadQuotedName undoes what QuotedName writes.
 */
#include "app/shell/hand_over.h"

#include <cstring>

CommandLineHandOver::CommandLineHandOver(const std::string& commandLine)
{
    // Two bytes more than the text: the block always ends in NULs.
    m_block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, commandLine.size() + 2);
    void* text = GlobalLock(m_block);
    if (!text)
        return;
    std::memcpy(text, commandLine.data(), commandLine.size());
    // "abc" gets a 5-byte block and a cbData of 4, the zeroed byte after the text being its NUL.
    m_data = {0, static_cast<DWORD>(commandLine.size() + 1), text};
}

CommandLineHandOver::~CommandLineHandOver()
{
    if (m_data.lpData)
        GlobalUnlock(m_block);
    if (m_block)
        GlobalFree(m_block);
}

std::string CommandLineFromCopyData(const COPYDATASTRUCT* data)
{
    if (!data || !data->lpData || data->cbData == 0)
        return {};
    const char* text = static_cast<const char*>(data->lpData);
    // Searching only within cbData keeps a block without a NUL from being read past its end.
    const void* end = std::memchr(text, '\0', data->cbData);
    if (!end)
        return {};
    return std::string(text, static_cast<const char*>(end));
}

std::string QuotedName(const std::string& name)
{
    std::string quoted = "\"";
    for (const char c : name) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::optional<QuotedNameRead> ReadQuotedName(const std::string& text, std::size_t opening)
{
    QuotedNameRead read;
    for (std::size_t at = opening + 1; at < text.size(); ++at) {
        if (text[at] != '"') {
            read.name += text[at];
        } else if (at + 1 < text.size() && text[at + 1] == '"') {
            read.name += '"';
            ++at;
        } else {
            // For "a""b" with opening 0, the doubled quote yields one quote and end is 6.
            read.end = at + 1;
            return read;
        }
    }
    return std::nullopt;
}

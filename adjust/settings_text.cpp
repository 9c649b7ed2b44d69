/*
 * Parses settings text front to back by shortening one view of the unread rest, and wraps that in
 * whole-file loading and saving. Each read consumes what it passes, so the header, integers and
 * reals must be asked for in file order. The scanner keeps no copy of the text, which must outlive
 * it.
 */
#include "adjust/settings_text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "base/files/FileContents.h"
#include "platform/message_box.h"
#include "res/adjust_strings.h"

namespace {

// A line read stops after this many characters; the rest goes on as the next read.
constexpr std::size_t kLineLimit = 49;
// Settings files are a few hundred bytes; anything larger is read only in part.
constexpr std::size_t kMaxFileBytes = 64 * 1024;

bool is_blank(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// from_chars takes a minus sign but no plus sign; a number may have either, not both.
std::string_view without_plus(std::string_view text)
{
    // "+5" becomes "5"; "+-5" and a lone "+" stay as they are, so the number read refuses them.
    if (text.size() < 2 || text.front() != '+' || text[1] == '-')
        return text;
    return text.substr(1);
}

void show_path_message(const char* format, const std::string& path)
{
    // The first call only measures; the second writes the text, its terminator landing on the
    // string's own.
    std::string text(std::snprintf(nullptr, 0, format, path.c_str()), '\0');
    std::snprintf(text.data(), text.size() + 1, format, path.c_str());
    AfxMessageBox(text, MB_OK);
}

} // namespace

std::string_view SettingsTextScanner::ReadLine()
{
    std::size_t end = m_rest.find('\n');
    // The line feed stays in the result, which lets ReadHeader tell a whole line from one cut at
    // the limit. A line of 60 characters comes back as 49, then 11.
    end = end == std::string_view::npos ? m_rest.size() : end + 1;
    end = std::min(end, kLineLimit);
    const std::string_view line = m_rest.substr(0, end);
    m_rest.remove_prefix(end);
    return line;
}

void SettingsTextScanner::SkipBlanks()
{
    while (!m_rest.empty() && is_blank(m_rest.front()))
        m_rest.remove_prefix(1);
}

bool SettingsTextScanner::ReadHeader(std::string_view header)
{
    std::string_view line = ReadLine();
    if (line.empty() || line.back() != '\n')
        return false;
    line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line == header;
}

bool SettingsTextScanner::ReadInt(int& value)
{
    SkipBlanks();
    const std::string_view digits = without_plus(m_rest);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // A failed read leaves the value untouched, though the white space before it is already gone.
    if (error != std::errc())
        return false;
    // Measured from the unread rest, not from the digits, so a skipped plus sign counts too: "+12"
    // removes 3 characters.
    m_rest.remove_prefix(static_cast<std::size_t>(end - m_rest.data()));
    SkipBlanks();
    return true;
}

// The line is consumed even on failure, and text after the number is ignored. An empty line fails
// instead of moving on to the next one.
bool SettingsTextScanner::ReadLineReal(double& value)
{
    std::string_view line = ReadLine();
    while (!line.empty() && is_blank(line.front()))
        line.remove_prefix(1);
    line = without_plus(line);
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), value);
    // The number read accepts "inf" and "nan", hence the extra test.
    return error == std::errc() && std::isfinite(value);
}

std::string settings_text_crlf(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        // The input must have bare LF ends; a CR LF would come out as CR CR LF.
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

BOOL settings_text_load(const std::string& path, bool (*read)(void*, std::string_view),
                        void* context)
{
    std::string text;
    if (!ReadFileContents(path, kMaxFileBytes, text)) {
        show_path_message(kAdjustFileOpenFailed, path);
        return FALSE;
    }
    if (!read(context, text)) {
        show_path_message(kAdjustFileReadFailed, path);
        return FALSE;
    }
    return TRUE;
}

BOOL settings_text_save(const std::string& path, const std::string& text)
{
    if (!WriteFileContents(path, settings_text_crlf(text))) {
        show_path_message(kAdjustFileOpenFailed, path);
        return FALSE;
    }
    return TRUE;
}

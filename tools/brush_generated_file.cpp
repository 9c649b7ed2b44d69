// The generated brush's file: eight lines of text with LF ends (CR LF read as well).

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "base/files/FileContents.h"
#include "tools/brush_generated.h"

namespace {

constexpr char kMagic[] = "ZJ-VER";
constexpr double kVersion = 5.0;
// Lines are read at most this long; a longer one goes on as the next line.
constexpr std::size_t kLineLimit = 255;
// A brush file is eight short lines; anything longer is not one.
constexpr std::size_t kMaxFileBytes = 64 * 1024;

// Reads lines the way a line read with a 255-character limit does.
class LineReader {
public:
    explicit LineReader(std::string_view text) : m_rest(text) {}

    bool Next(std::string_view& line)
    {
        if (m_rest.empty())
            return false;
        std::size_t end = std::min(m_rest.find('\n'), m_rest.size());
        end = end < kLineLimit ? end + (end < m_rest.size() ? 1 : 0) : kLineLimit;
        line = m_rest.substr(0, end);
        m_rest.remove_prefix(end);
        return true;
    }
    std::string_view Rest() const { return m_rest; }

private:
    std::string_view m_rest;
};

std::string_view skip_blanks(std::string_view text)
{
    while (!text.empty() && std::strchr(" \t\r\n\v\f", text.front()))
        text.remove_prefix(1);
    return text;
}

// The next whitespace-separated number; false when there is none or it is not finite.
bool read_number(std::string_view& text, double& value)
{
    text = skip_blanks(text);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || !std::isfinite(value))
        return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return true;
}

std::string_view without_line_end(std::string_view line)
{
    if (!line.empty() && line.back() == '\n')
        line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

void append_number(std::string& out, double value)
{
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    out.append(buffer, result.ptr);
    out += '\n';
}

} // namespace

CGBrushGenerated* brush_generated_load(const char* path)
{
    std::string contents;
    if (!path || !ReadFileContents(path, kMaxFileBytes, contents))
        return nullptr;
    LineReader lines(contents);
    std::string_view magic, versionLine, name;
    double version = 0;
    if (!lines.Next(magic) || magic.substr(0, 6) != kMagic || !lines.Next(versionLine) ||
        !read_number(versionLine, version) || version < kVersion || !lines.Next(name))
        return nullptr;

    // Five numbers, whatever the lines: spacing, radius, hardness, aspect ratio, angle.
    std::string_view numbers = lines.Rest();
    double values[5];
    for (double& value : values)
        if (!read_number(numbers, value))
            return nullptr;

    auto* brush = new CGBrushGenerated;
    brush->m_brush.SetFileName(path);
    brush->Freeze();
    brush->m_brush.SetName(std::string(without_line_end(name)).c_str());
    // A spacing under 1 would make every dab land on the last.
    brush->m_brush.SetSpacing(static_cast<int>(std::clamp(values[0], 1.0, 1000000.0)));
    // Brought near their ranges first, so that every value fits a float.
    brush->SetRadius(static_cast<float>(std::clamp(values[1], 0.0, double{kMaxFileBrushRadius})));
    brush->SetHardness(static_cast<float>(std::clamp(values[2], 0.0, 1.0)));
    brush->SetAspectRatio(static_cast<float>(std::clamp(values[3], 1.0, 1000.0)));
    brush->SetAngle(static_cast<float>(std::fmod(values[4], 360.0)));
    brush->Thaw();
    brush->m_fromFile = 1;
    return brush;
}

BOOL CGBrushGenerated::SaveToFile(const char* path) const
{
    if (!path || !*path)
        return FALSE;
    std::string text = std::string(kMagic) + "\n5.0\n";
    text.append(m_brush.GetName().substr(0, kLineLimit));
    text += '\n';
    append_number(text, m_brush.GetSpacing());
    append_number(text, m_radius);
    append_number(text, m_hardness);
    append_number(text, m_aspectRatio);
    append_number(text, m_angle);
    return WriteFileContents(path, text) ? TRUE : FALSE;
}

BOOL CGBrushGenerated::Save() const
{
    return SaveToFile(m_brush.GetFileName().c_str());
}

// The Warp point file: the two outlines' control points and their 256 curve heights as text.

#include <cstdio>
#include <cstring>

#include "base/files/FileContents.h"
#include "effects/curve_bend.h"

namespace {
constexpr const char* kHeader = "POINTFILE_CURVE_BEND";
constexpr const char* kPointsTag = "POINTS";
constexpr const char* kHeightsTag = "VAL_Y";
// Lines are read into a buffer of this many characters; a longer one arrives in pieces.
constexpr std::size_t kLinePiece = 1999 - 1;
// No point file comes near this; the rest of a larger file is not read.
constexpr std::size_t kMaxFileBytes = 4u << 20;

bool StartsWith(const std::string& line, const char* tag)
{
    return line.compare(0, std::strlen(tag), tag) == 0;
}

// The file's lines as the reader takes them: LF or CR LF ends a line, and a line longer
// than the buffer comes as several.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            lines.emplace_back();
        for (std::size_t at = 0; at < line.size(); at += kLinePiece)
            lines.push_back(line.substr(at, kLinePiece));
        start = end + 1;
    }
    return lines;
}

// A control point value: a number in 0..1, or the free slot's -1.
bool IsPointValue(float v)
{
    return (v >= 0.0f && v <= 1.0f) || v == float(kCurveBendFreeSlot);
}

// A used slot needs both coordinates; a free one is free in x.
bool IsPointPair(float x, float y)
{
    if (x == float(kCurveBendFreeSlot))
        return true;
    return IsPointValue(x) && y >= 0.0f && y <= 1.0f;
}
} // namespace

std::string curve_bend_points_text(const CurveBendState& s)
{
    std::string out;
    char line[160];
    auto put = [&out](const char* text) {
        out += text;
        out += "\r\n";
    };
    put(kHeader);
    put("VERSION 1.0");
    put("");
    put("# points for upper and lower smooth curve (0.0 <= pt <= 1.0)");
    put("# there are upto 17 points where unused points are set to -1");
    put("#       UPPERX     UPPERY      LOWERX    LOWERY");
    put("");
    for (int i = 0; i < kCurveBendSlots; ++i) {
        std::snprintf(line, sizeof line, "%s %+.6f  %+.6f   %+.6f  %+.6f", kPointsTag,
                      double(float(s.points[0][i][0])), double(float(s.points[0][i][1])),
                      double(float(s.points[1][i][0])), double(float(s.points[1][i][1])));
        put(line);
    }
    put("");
    put("# y values for upper/lower freehand curve (0 <= y <= 255) ");
    put("# there must be exactly 256 y values ");
    put("#     UPPER_Y  LOWER_Y");
    put("");
    for (int i = 0; i < kCurveBendColumns; ++i) {
        std::snprintf(line, sizeof line, "%s %3u  %3u", kHeightsTag, unsigned(s.heights[0][i]),
                      unsigned(s.heights[1][i]));
        put(line);
    }
    return out;
}

int curve_bend_write_points(const CurveBendState& s, const std::string& path)
{
    return WriteFileContents(path, curve_bend_points_text(s)) ? 0 : -1;
}

int curve_bend_read_points_text(CurveBendState& s, const std::string& text,
                                const std::string& path)
{
    const std::vector<std::string> lines = Lines(text);
    if (lines.empty() || !StartsWith(lines[0], kHeader))
        return -2;
    // Read into a copy: a file that would leave an outline without a point changes nothing.
    double points[2][kCurveBendSlots][2];
    BYTE heights[2][kCurveBendColumns];
    std::memcpy(points, s.points, sizeof points);
    std::memcpy(heights, s.heights, sizeof heights);
    int pointLines = 0, heightLines = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (StartsWith(line, kPointsTag)) {
            float v[4];
            const char* rest = line.c_str() + std::strlen(kPointsTag);
            if (std::sscanf(rest, "%f %f %f %f", &v[0], &v[1], &v[2], &v[3]) == 4 &&
                pointLines < kCurveBendSlots && IsPointPair(v[0], v[1]) &&
                IsPointPair(v[2], v[3])) {
                for (int outline = 0; outline < 2; ++outline) {
                    const bool free = v[2 * outline] == float(kCurveBendFreeSlot);
                    points[outline][pointLines][0] = free ? kCurveBendFreeSlot : v[2 * outline];
                    points[outline][pointLines][1] = free ? kCurveBendFreeSlot : v[2 * outline + 1];
                }
                ++pointLines;
            } else {
                std::printf("warnig: BAD points[%d] in file %s are ignored\n", pointLines,
                            path.c_str());
            }
        } else if (StartsWith(line, kHeightsTag)) {
            int a, b;
            const char* rest = line.c_str() + std::strlen(kHeightsTag);
            if (std::sscanf(rest, "%d %d", &a, &b) == 2 && heightLines < kCurveBendColumns) {
                heights[0][heightLines] = static_cast<BYTE>(a & 0xFF);
                heights[1][heightLines] = static_cast<BYTE>(b & 0xFF);
                ++heightLines;
            } else {
                std::printf("warnig: BAD y_vals[%d] in file %s are ignored\n", heightLines,
                            path.c_str());
            }
        }
    }
    for (const auto& outline : points) {
        bool used = false;
        for (const auto& slot : outline)
            used |= slot[0] != kCurveBendFreeSlot;
        if (!used)
            return -2;
    }
    std::memcpy(s.points, points, sizeof points);
    std::memcpy(s.heights, heights, sizeof heights);
    return 0;
}

int curve_bend_read_points(CurveBendState& s, const std::string& path)
{
    std::string text;
    if (!ReadFileContents(path, kMaxFileBytes, text))
        return -1;
    return curve_bend_read_points_text(s, text, path);
}

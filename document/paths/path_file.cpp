/*
 * Writes a path as lines of labelled numbers and reads such text back into new paths of a
 * document. ReadPathText runs one Scanner over the whole text and lets ReadSection take a section
 * at a time; that in turn reads its fields and points strictly in the order PathFileText writes
 * them. A section's path reaches the document only after all its points have been read. The
 * document must not be null.
 */
#include "document/paths/path_file.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "base/files/FileContents.h"
#include "document/ImageDoc.h"
#include "document/PathRecord.h"
#include "document/paths/path_operations.h"
#include "platform/message_box.h"

namespace {

constexpr std::size_t kHeaderMaximum = 511;
// The length of "[PATH]" with its line feed; ReadSection tests the header by length alone.
constexpr std::size_t kHeaderMinimum = 7;
// Coordinates beyond this are no image position; a file holding them is refused.
constexpr double kCoordinateLimit = 1e7;
constexpr std::size_t kFileLimit = 64u << 20;

void Report(const char* format, const std::string& fileName)
{
    // The name is put in by plain replacement, so a percent sign in it has no effect.
    std::string text = format;
    const std::size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, fileName);
    AfxMessageBox(text);
}

// Formatted input over the text: a blank in a format matches any run of white space, as
// does the line end after each item.
class Scanner {
public:
    explicit Scanner(std::string_view text) : m_text(text) {}

    bool AtEnd() const { return m_pos >= m_text.size(); }

    // The next line with its line feed, at most kHeaderMaximum characters.
    std::optional<std::string_view> Line()
    {
        if (AtEnd())
            return std::nullopt;
        std::size_t end = m_text.find('\n', m_pos);
        end = end == std::string_view::npos ? m_text.size() : end + 1;
        end = std::min(end, m_pos + kHeaderMaximum);
        const std::string_view line = m_text.substr(m_pos, end - m_pos);
        m_pos = end;
        return line;
    }

    void SkipBlanks()
    {
        while (!AtEnd() && std::isspace(static_cast<unsigned char>(m_text[m_pos])))
            ++m_pos;
    }

    bool Literal(std::string_view literal)
    {
        if (m_text.substr(m_pos, literal.size()) != literal)
            return false;
        m_pos += literal.size();
        return true;
    }

    // An int; none for text that is no number or lies outside the int range.
    std::optional<int> Int()
    {
        SkipBlanks();
        const std::string digits = Number("+-0123456789");
        // strtoll reports overflow through errno and does not reset it on success, so errno is
        // cleared first.
        errno = 0;
        char* end = nullptr;
        const long long value = std::strtoll(digits.c_str(), &end, 10);
        // The whole run has to be one number: "12-3" is refused, not read as 12.
        if (digits.empty() || end != digits.c_str() + digits.size() || errno == ERANGE ||
            value < INT_MIN || value > INT_MAX)
            return std::nullopt;
        return static_cast<int>(value);
    }

    // A finite real number of image size.
    std::optional<double> Real()
    {
        SkipBlanks();
        const std::string digits = Number("+-0123456789.eE");
        char* end = nullptr;
        const double value = std::strtod(digits.c_str(), &end);
        if (digits.empty() || end == digits.c_str() || !std::isfinite(value) ||
            std::fabs(value) > kCoordinateLimit)
            return std::nullopt;
        // strtod may stop before the end of the run; the characters it left go back to the text.
        // For "12-3" it takes 12, and the position moves back two, to the minus sign.
        m_pos -= digits.size() - static_cast<std::size_t>(end - digits.c_str());
        return value;
    }

private:
    std::string Number(std::string_view allowed)
    {
        const std::size_t start = m_pos;
        while (!AtEnd() && allowed.find(m_text[m_pos]) != std::string_view::npos &&
               m_pos - start < 64)
            ++m_pos;
        return std::string(m_text.substr(start, m_pos - start));
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
};

std::optional<int> Field(Scanner& in, std::string_view name)
{
    if (!in.Literal(name))
        return std::nullopt;
    std::optional<int> value = in.Int();
    if (value)
        in.SkipBlanks();
    return value;
}

// One point line; false with the message when it is not one.
bool ReadPoint(Scanner& in, PathPointList* points, const std::string& fileName)
{
    const std::optional<int> kind = Field(in, "TYPE=");
    std::optional<double> x, y;
    if (kind && in.Literal("X="))
        x = in.Real();
    if (x) {
        in.SkipBlanks();
        if (in.Literal("Y="))
            y = in.Real();
    }
    // y is read only after the type and x, so this one test covers all three and kind is set
    // below.
    if (!y) {
        Report("Failed to read path points from %s", fileName);
        return false;
    }
    // Also takes the line feeds after the last point, which lets ReadPathText see the end of the
    // text.
    in.SkipBlanks();
    if (*kind < PATH_POINT_ANCHOR || *kind > PATH_POINT_STROKE_START) {
        AfxMessageBox("Invalid point type passed\n");
        return false;
    }
    points->AddTail(path_point_new(*kind, *x, *y));
    return true;
}

// One section; false after its message when it is not one.
bool ReadSection(Scanner& in, CImageDoc* doc, const std::string& fileName, int* insertAt)
{
    const std::optional<std::string_view> header = in.Line();
    if (!header || header->size() < kHeaderMinimum) {
        Report("Failed to read from %s", fileName);
        return false;
    }
    // Each field is read only if the one before it was, so state alone tells whether all four are
    // there. The value of DRAW is not used.
    const std::optional<int> count = Field(in, "POINTS=");
    const std::optional<int> closed = count ? Field(in, "CLOSED=") : std::nullopt;
    const std::optional<int> draw = closed ? Field(in, "DRAW=") : std::nullopt;
    const std::optional<int> state = draw ? Field(in, "STATE=") : std::nullopt;
    if (!state) {
        Report("Failed to read path from %s", fileName);
        return false;
    }
    if (*count <= 0) {
        Report("No points specified in path file %s", fileName);
        return false;
    }
    // The list grows with the lines read: the count alone allocates nothing.
    auto* points = new PathPointList;
    for (int i = 0; i < *count; ++i) {
        if (!ReadPoint(in, points, fileName)) {
            // The list belongs to no path until path_new is given it, so a failed point frees it
            // here.
            path_points_free(points);
            return false;
        }
    }
    // InsertPathAt returns the index it used, and the next section goes in there. With paths A and
    // B and B active, sections P and Q give A, P, B and then A, Q, P, B.
    PathRecord* path = path_new(doc, 1, points, *closed, *state, 0, "Path");
    *insertAt = InsertPathAt(doc, path, *insertAt);
    return true;
}

} // namespace

std::string PathFileText(const PathRecord* path)
{
    const int count = path->points ? static_cast<int>(path->points->GetCount()) : 0;
    std::string text = "[PATH]\nPOINTS=" + std::to_string(count) +
                       "\nCLOSED=" + std::to_string(path->closed == 1 ? 1 : 0) +
                       "\nDRAW=0\nSTATE=" + std::to_string(path->state) + "\n";
    if (path->points)
        for (POSITION pos = path->points->GetHeadPosition(); pos;) {
            const PathPoint* p = path->points->GetNext(pos);
            // The cast cuts the fraction off toward zero: 12.9 is written as 12 and -0.5 as 0.
            text += "TYPE=" + std::to_string(p->kind) +
                    " X=" + std::to_string(static_cast<int>(p->x)) +
                    " Y=" + std::to_string(static_cast<int>(p->y)) + "\n";
        }
    return text;
}

void ReadPathText(std::string_view text, CImageDoc* doc, const std::string& fileName)
{
    Scanner in(text);
    int insertAt = doc->GetActivePathIndex();
    // The body runs at least once, so an empty text gets the message about a failed read.
    do {
        if (!ReadSection(in, doc, fileName, &insertAt))
            return;
    } while (!in.AtEnd());
}

void ReadPathFile(const std::string& fileName, bool load, CImageDoc* doc)
{
    if (!load) {
        // Without an active path nothing is written and no message appears.
        const PathRecord* path = doc->GetActivePath();
        if (path && !WriteFileContents(fileName, PathFileText(path)))
            Report("Unable to open file %s", fileName);
        return;
    }
    std::string text;
    if (!ReadFileContents(fileName, kFileLimit, text)) {
        Report("Unable to open file %s", fileName);
        return;
    }
    ReadPathText(text, doc, fileName);
}

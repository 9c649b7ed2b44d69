/*
 * Writes and reads the text of desktop entries, and writes the MIME package that describes the
 * program's file types. The program's path goes through two layers in an entry:
 * DesktopExecArgument quotes it for the command line, then EntryValue escapes the result as a
 * string value. Reading undoes them in reverse order, DesktopEntryValue first and
 * DesktopExecArguments on what it returns. The functions work on strings alone and leave the files
 * to their callers.
 */
#include "base/files/DesktopEntry.h"

#include <unistd.h>

#include <map>

#include "platform/string_table.h"
#include "res/file_strings.h"

namespace {

// Goes over the input once and writes to a separate string, so the '&' of an inserted entity is
// not escaped again. Quotes are covered because some results stand inside attributes.
std::string XmlEscaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// A desktop entry value holds no line breaks; the escapes of the string type stand in.
std::string EntryValue(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Undoes EntryValue (and the "\\s" for a space).
std::string EntryValueText(const std::string& value)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[++i]) {
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 's':
            out += ' ';
            break;
        // Covers the doubled backslash, which becomes one. An unknown escape loses its backslash
        // and keeps the character.
        default:
            out += value[i];
        }
    }
    return out;
}

// '\r' counts as blank, so entries with Windows line ends read the same.
std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

} // namespace

std::string ProgramDesktopId()
{
    return "velmora.desktop";
}

std::string ProgramExecutablePath()
{
    char buffer[4096];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    // readlink writes no terminating zero, so the length comes from its result. If it fails, the
    // bare name leaves the search to the PATH of whoever starts the entry.
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string("velmora");
}

// Must equal the type of the .zjw row in Associations.cpp, or the work file's pattern and its
// default program would belong to different types.
std::string WorkFileMimeType()
{
    return "application/x-velmora";
}

// Puts the path in double quotes, so blanks do not split it. The four characters that stay special
// inside quotes get a backslash, and '%' is doubled so it is not taken for a field code:
// "/opt/a$b" becomes "/opt/a\$b", and "50%" becomes "50%%".
std::string DesktopExecArgument(const std::string& path)
{
    std::string quoted = "\"";
    for (char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    return quoted + "\"";
}

std::string DesktopEntryText(const std::string& executable,
                             const std::vector<std::string>& mimeTypes, bool shownInMenu)
{
    std::string mimeList;
    // Each type is closed by ';', the last one included, as lists in desktop entries are written.
    for (const std::string& m : mimeTypes)
        mimeList += m + ";";
    // The "%f" is added outside the quoted path, since DesktopExecArgument would double its '%'
    // and the desktop would no longer put the file there. NoDisplay is written only to hide the
    // entry; its absence means shown.
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" +
           EntryValue(LoadResString(IDS_PRODUCT_NAME)) +
           "\n"
           "Comment=" +
           EntryValue(LoadResString(IDS_PROGRAM_FILES_TYPE)) +
           "\n"
           "Exec=" +
           EntryValue(DesktopExecArgument(executable)) +
           " %f\n"
           "Terminal=false\n"
           "Categories=Graphics;RasterGraphics;\n"
           "MimeType=" +
           mimeList + "\n" + (shownInMenu ? "" : "NoDisplay=true\n");
}

// Gives the first value of `key` in the main group. A missing key and an empty value both give an
// empty string, so callers cannot tell them apart.
std::string DesktopEntryValue(const std::string& entryText, const std::string& key)
{
    bool inMainGroup = false;
    std::size_t start = 0;
    while (start < entryText.size()) {
        std::size_t end = entryText.find('\n', start);
        if (end == std::string::npos)
            end = entryText.size();
        std::string line = Trimmed(entryText.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[') {
            // Any other group header switches this off again, so the Exec of an extra action group
            // is not mistaken for the program's own.
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        // Splits at the first '=', so "Exec=env A=b" gives "env A=b". The key must match whole:
        // "Name[de]" is not "Name".
        const std::size_t equals = line.find('=');
        if (inMainGroup && equals != std::string::npos &&
            Trimmed(line.substr(0, equals)) == key)
            return EntryValueText(Trimmed(line.substr(equals + 1)));
    }
    return {};
}

// Splits an Exec value into program and arguments without the field codes: the value "/opt/my
// app/velmora" in quotes, followed by --zoom=50%% %f, gives "/opt/my app/velmora" and
// "--zoom=50%".
std::vector<std::string> DesktopExecArguments(const std::string& execValue)
{
    std::vector<std::string> arguments;
    std::string current;
    // Tells an argument that is empty from no argument at all: a quoted empty string counts as
    // one, while a lone "%f" or a run of blanks adds none.
    bool inArgument = false;
    bool quoted = false;
    auto finish = [&] {
        if (inArgument)
            arguments.push_back(current);
        current.clear();
        inArgument = false;
    };
    for (std::size_t i = 0; i < execValue.size(); ++i) {
        const char c = execValue[i];
        if (quoted) {
            if (c == '"')
                quoted = false;
            else if (c == '\\' && i + 1 < execValue.size())
                current += execValue[++i];
            else if (c == '%' && i + 1 < execValue.size() && execValue[i + 1] == '%')
                current += execValue[++i];
            else
                current += c;
        } else if (c == ' ' || c == '\t') {
            finish();
        } else if (c == '"') {
            // A quote may open in the middle of an argument; the quoted part joins the text before
            // it.
            quoted = inArgument = true;
        } else if (c == '%' && i + 1 < execValue.size()) {
            // "%%" is a '%'; any other field code stands for what the desktop passes.
            if (execValue[++i] == '%') {
                current += '%';
                inArgument = true;
            }
        } else {
            // Outside quotes a backslash is an ordinary character here, and so is a '%' that ends
            // the value.
            current += c;
            inArgument = true;
        }
    }
    // The last argument has no blank after it to close it.
    finish();
    return arguments;
}

std::string MimePackageText(const std::vector<std::pair<std::string, std::string>>& extraGlobs)
{
    // Collects the patterns per type so that each type gets one element: "*.3fr" and "*.bay" both
    // land under image/x-dcraw. The map sorts by type, so the order of types does not depend on
    // the order of the input.
    std::map<std::string, std::vector<std::string>> globsByType;
    for (const auto& [type, glob] : extraGlobs)
        globsByType[type].push_back(glob);
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"" +
        WorkFileMimeType() +
        "\">\n"
        "    <comment>" +
        XmlEscaped(LoadResString(IDS_PROGRAM_FILES_TYPE)) +
        "</comment>\n"
        "    <glob pattern=\"*.zjw\"/>\n"
        "  </mime-type>\n";
    for (const auto& [type, globs] : globsByType) {
        text += "  <mime-type type=\"" + XmlEscaped(type) + "\">\n";
        for (const std::string& glob : globs)
            text += "    <glob pattern=\"" + XmlEscaped(glob) + "\"/>\n";
        text += "  </mime-type>\n";
    }
    return text + "</mime-info>\n";
}

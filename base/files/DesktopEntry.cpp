#include "base/files/DesktopEntry.h"

#include <unistd.h>

#include <map>

#include "platform/string_table.h"
#include "res/file_strings.h"

namespace {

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

} // namespace

std::string ProgramDesktopId()
{
    return "velmora.desktop";
}

std::string ProgramExecutablePath()
{
    char buffer[4096];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string("velmora");
}

std::string WorkFileMimeType()
{
    return "application/x-velmora";
}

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
                             const std::vector<std::string>& mimeTypes)
{
    std::string mimeList;
    for (const std::string& m : mimeTypes)
        mimeList += m + ";";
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
           mimeList + "\n";
}

std::string MimePackageText(const std::vector<std::pair<std::string, std::string>>& extraGlobs)
{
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

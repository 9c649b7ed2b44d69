/*
 * Turns a path's extension into a type code and keeps that code in the program state. Detection
 * upper-cases the text from the last dot on and walks the pattern table in its stored order, so
 * the first match decides. The graphic test reads the stored code and so answers for whatever was
 * set last, while the document test takes its code as an argument.
 */
#include "base/files/FileTypeDetect.h"

#include <cstring>

#include "base/files/FileTypeGroups.h"
#include "base/state/program_state.h"

namespace {

void SetCurrentFileType(WORD code)
{
    if (g_pProgramState)
        g_pProgramState->currentFileType = code;
}

WORD GetCurrentFileType()
{
    return g_pProgramState ? g_pProgramState->currentFileType : 0;
}

std::string UpperAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

WORD FindPatternCode(const std::string& extension)
{
    GlobalLockGuard lock(g_hFileTypePatterns);
    for (const FileTypePattern& entry :
         BlockEntries<const FileTypePattern>(g_hFileTypePatterns, lock.get()))
        if (MatchFileTypePattern(entry.pattern, extension.c_str()))
            return entry.code;
    return 0;
}

} // namespace

bool MatchFileTypePattern(const char* pattern, const char* text)
{
    const char* p = pattern;
    const char* t = text;
    while (*p) {
        if (*p == '?') {
            if (!*t)
                return false;
            ++p;
            ++t;
        } else if (*p == '*') {
            if (!p[1])
                return true;
            // For "*.JPG" and ".JPG" the star lands on the dot and the other characters match one
            // by one. With ".JPEG" the G meets E, the pattern starts again at the final "G", finds
            // no dot there and fails.
            t = std::strchr(t, p[1]);
            if (!t)
                return false;
            ++p;
        } else if (*p == *t) {
            ++p;
            ++t;
        } else if (*t) {
            p = pattern;
            ++t;
        } else {
            return false;
        }
    }
    // Text left over is a mismatch: the pattern ".C" uses up only the start of ".CPP".
    return !*t;
}

int DetectFileTypeFromExtension(const std::string& path)
{
    // Cleared first, so a path without a dot does not keep the code of the file before it.
    SetCurrentFileType(0);
    std::size_t dot = path.rfind('.');
    if (dot != std::string::npos)
        SetCurrentFileType(FindPatternCode(UpperAscii(path.substr(dot))));
    return 1;
}

int SetCurrentFileTypeFromName(const std::string& path)
{
    DetectFileTypeFromExtension(path);
    return 1;
}

int IsCurrentFileTypeGraphic()
{
    WORD code = GetCurrentFileType();
    if ((code >= 200 && code <= 299) || (code >= 80 && code <= 99))
        return 1;
    switch (code) {
    case 1:
    case 2:
    case 5:
    case 20:
    case 21:
    case 22:
    case 23:
    case 24:
    case 100:
    case 101:
        return 1;
    default:
        return 0;
    }
}

int IsDocumentFileType(WORD code)
{
    return (code >= 200 && code <= 399) || (code >= 550 && code <= 599) ? 1 : 0;
}

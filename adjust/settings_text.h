#pragma once
// The text of the levels and curves settings files: a bracketed header line, then numbers
// separated by white space. Files are written with CR LF line ends and read with LF or CR LF.
// The scanner reads the way the files' original line and number reads do, so that files of
// any age read alike.

#include <string>
#include <string_view>

#include "platform/win_types.h"

class SettingsTextScanner {
public:
    explicit SettingsTextScanner(std::string_view text) : m_rest(text) {}

    // Reads the first line (at most 49 characters) and tells whether it is `header` (given
    // without its line end).
    bool ReadHeader(std::string_view header);
    // A decimal integer after any white space, then the white space after it; false when there
    // is none or it does not fit an int.
    bool ReadInt(int& value);
    // The rest of the line (at most 49 characters), whose beginning must be a finite real.
    bool ReadLineReal(double& value);

private:
    std::string_view ReadLine();
    void SkipBlanks();

    std::string_view m_rest;
};

// Text with LF line ends as written to disk, with CR LF.
std::string settings_text_crlf(std::string_view text);

// Loading reads the file and hands its text to `read`; saving writes what `write` gives.
// Failures show "Unable to open file %s" or, for text `read` refuses, "Error in reading file
// %s". TRUE on success.
BOOL settings_text_load(const std::string& path, bool (*read)(void*, std::string_view),
                        void* context);
BOOL settings_text_save(const std::string& path, const std::string& text);

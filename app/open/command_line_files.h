#pragma once
// Opening the files a command line names: the program's own at start-up and a second
// instance's, both handed to the main frame with WM_COPYDATA.

#include <string>
#include <vector>

#include "platform/win_types.h"

class CMainFrame;
struct COPYDATASTRUCT;

// One name of a handed-over command line; `quoted` when it stood in double quotes.
struct HandedOverName {
    std::string name;
    bool quoted = false;
    bool operator==(const HandedOverName&) const = default;
};

// The names a command line hands over, in order, before anyone checks they exist. The
// program path comes first and is skipped (up to its closing quote, or its first blank);
// then each name in double quotes (a quote of its own written twice) counts, whatever
// unquoted text stands before it, and an unquoted rest after the last quoted name counts as
// one name, blanks and all.
std::vector<HandedOverName> CommandLineFileNames(const std::string& commandLine);

// The main frame's WM_COPYDATA: opens every named file that exists and is not a folder,
// one after the other through the frame's opening path. A quoted name of nothing gets the
// opening path's message that it does not exist, as a name chosen in the Open dialog
// would; folders, and an unquoted rest (switches, names run together), are skipped
// silently. Answers 0.
LRESULT OpenCommandLineFiles(CMainFrame* frame, const COPYDATASTRUCT* data);

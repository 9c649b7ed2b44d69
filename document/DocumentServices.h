#pragma once
// The shell's services that document commands hand work to: the printer and the mail
// program. The document side has no windows; the application installs these, and a command
// whose service is missing stays disabled.

#include <string>
#include <vector>

#include "platform/global_memory.h"
#include "platform/win_types.h"

class CImageDoc;

struct DocumentServices {
    // The "Print" sheet; TRUE when the user chose OK.
    BOOL (*runPrintSheet)() = nullptr;
    // Prints a packed DIB with the print options, named after `path`.
    void (*printImage)(HGLOBAL dib, const char* path) = nullptr;
    // Opens a new message of the user's mail program with the files attached; 0 when there
    // is no mail program.
    int (*sendFilesByMail)(const std::vector<std::string>& paths) = nullptr;
    // Told of every document that closes, while a window holds documents by pointer.
    void (*documentClosing)(CImageDoc* doc) = nullptr;
};

// The program's one set; change it in place.
DocumentServices& TheDocumentServices();

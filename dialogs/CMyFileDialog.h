#pragma once
// The older form of the program's file dialog, on the same window: when the file type
// changes, everything of the name from its first '.' on gives way to the type's extension,
// taken from the type's description ("JPEG (*.jpg)").

#include "dialogs/MyFileDialog.h"

class CMyFileDialog : public MyFileDialog {
public:
    CMyFileDialog(BOOL openDialog, const char* defaultExtension, const char* fileName,
                  DWORD flags, const char* filter, HWND parent);

    // "summer.old.png" with "JPEG (*.jpg)" gives "summer.jpg"; an empty name "*.jpg"; a name
    // without '.' gets the extension appended. Nothing without such a type or extension.
    std::optional<std::string> OnTypeChange(const std::string& nameBoxText) const override;
};

// The rename rule itself, for a type description such as "JPEG (*.jpg)".
std::optional<std::string> RenameForFileType(const std::string& name,
                                             const std::string& typeText);

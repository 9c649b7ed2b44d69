#pragma once
// The program's file dialog: the toolkit's open or save dialog that keeps the extension of
// the typed file name in step with the chosen file type. The document's Save As uses it.
// The window itself is MyFileDialogView.

#include <optional>
#include <string>
#include <vector>

#include "platform/win_types.h"
#include "platform/window_messages.h"

// Flags of the dialog record (m_ofn.Flags).
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x2;
inline constexpr DWORD OFN_HIDEREADONLY = 0x4;
inline constexpr DWORD OFN_ALLOWMULTISELECT = 0x200;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x1000;
inline constexpr DWORD OFN_EXPLORER = 0x80000;
inline constexpr DWORD OFN_ENABLESIZING = 0x800000;

// What the caller may set before DoModal, and reads back after it.
struct FileDialogRecord {
    std::string lpstrTitle;      // empty: the toolkit's own title
    std::string lpstrInitialDir; // empty: the toolkit's choice
    DWORD nFilterIndex = 0;      // the chosen filter, counted from 1; 0 shows the first
    DWORD Flags = 0;
};

class MyFileDialog {
public:
    // `filter` alternates descriptions and patterns separated by '|' and ends with "||"
    // ("JPG (*.jpg)|*.jpg|TIFF (*.tif)|*.tif||"); a pattern may list several ("*.a;*.b").
    // The text and the two integers are taken for the callers' sake and not used.
    MyFileDialog(BOOL openDialog, const std::string& keptText, int reserved,
                 const char* defaultExtension, const char* fileName, DWORD flags, int keptValue,
                 const char* filter, HWND parent);
    virtual ~MyFileDialog() = default;

    // Shows the dialog and waits; IDOK with the chosen paths, else IDCANCEL. Defined with
    // the window (MyFileDialogView.cpp).
    int DoModal();

    // The file type changed to m_ofn.nFilterIndex while the name box holds `nameBoxText`:
    // the name box's new text (the name's title followed by the extension of the filter's
    // pattern), or nothing when the title is empty or there is no such filter.
    virtual std::optional<std::string> OnTypeChange(const std::string& nameBoxText) const;

    // The chosen paths, in the dialog's order; the first of them. Empty before IDOK.
    const std::vector<std::string>& GetPathNames() const { return m_chosen; }
    std::string GetPathName() const { return m_chosen.empty() ? std::string() : m_chosen[0]; }
    // The window (or a test script) stores the user's choice here.
    void SetChosenPaths(std::vector<std::string> paths) { m_chosen = std::move(paths); }

    BOOL IsOpenDialog() const { return m_bOpenFileDialog; }
    const std::string& DefaultExtension() const { return m_strDefExt; }
    const std::string& InitialFileName() const { return m_strFileName; }
    // The filter's pieces, description and pattern alternating.
    const std::vector<std::string>& FilterPieces() const { return m_filterPieces; }
    HWND GetParent() const { return m_pParent; }

    FileDialogRecord m_ofn;

private:
    BOOL m_bOpenFileDialog;
    std::string m_strDefExt;
    std::string m_strFileName;
    std::vector<std::string> m_filterPieces;
    HWND m_pParent;
    std::vector<std::string> m_chosen;
};

// The file title of a name: its last path part without the extension ("photo" of
// "dir/photo.jpg"; empty for ".jpg").
std::string FileTitleOf(const std::string& name);
// The extension of a filter pattern: its final name part from the last '.' on (".tif" of
// "*.tif", ".*" of "*.*"); empty without a '.'.
std::string PatternExtension(const std::string& pattern);

#pragma once
// The program's recent-file list: the last opened or saved image files, newest first, kept
// in one profile section and shown as numbered items of the File menu's recent-file popup.

#include <string>
#include <vector>

#include "platform/win_types.h"

class CMyRecentFileList {
public:
    // `size` empty entries; `entryFormat` names the profile values ("MyFile%d", from 1).
    CMyRecentFileList(UINT start, const char* section, const char* entryFormat, int size,
                      int maxDisplayLength);

    // Puts `path` at the top; an entry naming the same file moves up instead of doubling,
    // else the oldest entry drops out.
    void Add(const std::string& path);
    // Empties entry `index` and moves the later entries up.
    void Remove(int index);
    // Entries from the profile; a missing value gives an empty entry.
    void ReadList();
    // Rewrites the profile section from scratch with the non-empty entries.
    void WriteList() const;

    // The menu text of entry `index` without number: the file's name alone when it lies in
    // `currentDir` (given with its trailing separator), else the path shortened to the
    // display length. FALSE for an empty entry.
    BOOL GetDisplayName(std::string& out, int index, const std::string& currentDir,
                        BOOL atLeastName) const;

    // The text of the menu item the list stands in for, shown while the list is empty.
    const std::string& GetOriginalMenuText() const { return m_strOriginal; }
    void SetOriginalMenuText(const std::string& text) { m_strOriginal = text; }

    // How many entries the menu shows: those before the first empty one.
    int CountLeadingEntries() const;
    int GetSize() const { return static_cast<int>(m_arrNames.size()); }
    const std::string& operator[](int index) const { return m_arrNames[index]; }
    UINT GetStart() const { return m_nStart; }

private:
    UINT m_nStart;
    std::string m_strSectionName;
    std::string m_strEntryFormat;
    int m_nMaxDisplayLength;
    std::string m_strOriginal;
    std::vector<std::string> m_arrNames; // "" is a free slot; entry 0 is the newest
};

// Shortens `path` in place to at most `maxChars` characters for display: a drive path keeps
// its drive, its first folder and as many of its last folders as fit behind "\..."; any
// other path that does not fit becomes its file name (with keepName) or empty.
void AbbreviatePath(std::string& path, int maxChars, BOOL keepName);

// The menu text of a recent-file item: "&<n> " before the display name, '&' doubled.
std::string RecentFileMenuText(int number, const std::string& displayName);

/*
 * Derives what a folder chooser starts with from the strings the caller filled, and takes its
 * result; no window is involved here.
 */
#include "dialogs/DirDialog.h"

#include "base/files/FileQueries.h"
#include "base/files/ShellOpen.h"
#include "base/files/XdgFolders.h"
#include "dialogs/ShellIcons.h"

BOOL CDirDialog::SelChanged(const char*, std::string& status)
{
    status.clear();
    return TRUE;
}

std::string CDirDialog::PreselectedFolder() const
{
    std::string folder = m_strSelDir;
    while (!folder.empty() && (folder.back() == ' ' || folder.back() == '\t' ||
                               folder.back() == '\r' || folder.back() == '\n'))
        folder.pop_back();
    // One separator goes at most and a lone one stays: "/home/a/" becomes "/home/a", while "/" has
    // size 1 and remains.
    if (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/'))
        folder.pop_back();
    return folder;
}

std::string CDirDialog::RootFolder() const
{
    if (m_strInitRoot.empty())
        return HomeFolder();
    const std::string root = ParseShellName(m_strInitRoot);
    // The empty result for a root that is no folder makes DoBrowse return before showing anything.
    return !root.empty() && IsFolder(root) ? root : std::string();
}

std::string CDirDialog::PromptText() const
{
    return m_strTitle.empty() ? std::string("Open") : m_strTitle;
}

BOOL CDirDialog::Choose(const std::string& folder)
{
    // A refused folder leaves the earlier path and icon untouched.
    if (folder.empty() || !IsFolder(folder))
        return FALSE;
    m_strPath = folder;
    m_iImageIndex = GetSmallIconIndex(folder);
    return TRUE;
}

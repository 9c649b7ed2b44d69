/*
 * Holds the state and logic of the folder picker: a tree of FolderItemData, the path text, and
 * whether OK and the new-folder button are enabled. OnInitDialog must come first, as it creates
 * the root, which stands for the home folder and also holds the computer item with the mounted
 * volumes. An item with an empty path is virtual and cannot be chosen. Children are read from disk
 * when an item is first expanded. Selecting an item writes its path to the text, and typing looks
 * up the matching item; OnOK checks the text, not the selection. The free functions at the end run
 * the dialog and return its result as a C string.
 */
#include "dialogs/BrowseForFolderDlg.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "base/files/DataFolders.h"
#include "base/files/Drives.h"
#include "base/files/FileQueries.h"
#include "base/files/MountedVolumes.h"
#include "base/files/ShellOpen.h"
#include "base/files/XdgFolders.h"
#include "base/text/path_utils.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "res/document_strings.h"
#include "res/shell_strings.h"

namespace {

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// What is at the path, taken literally (no wildcards).
int PathKindOf(const std::string& path)
{
    // stat follows links, so a link to a folder counts as a folder. Any failure, a dangling link
    // included, gives PATH_KIND_NONE, and whatever exists but is no directory counts as a file.
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0)
        return PATH_KIND_NONE;
    return S_ISDIR(info.st_mode) ? PATH_KIND_FOLDER : PATH_KIND_FILE;
}

// The root is special so that "/" and "usr" give "/usr" and not "//usr", which SelectByPath would
// reject. Other folders must come without a trailing slash.
std::string JoinPath(const std::string& folder, const std::string& name)
{
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// The names of the folders in `folder`, hidden ones too, in name order. With
// `stopAfterOne`, only whether there is one.
std::vector<std::string> SubfolderNames(const std::string& folder, bool stopAfterOne = false)
{
    // A folder that cannot be opened gives an empty list, the same as one without subfolders.
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return names;
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        if (PathKindOf(JoinPath(folder, name)) != PATH_KIND_FOLDER)
            continue;
        names.push_back(name);
        // One name is enough to decide on an expand button, which spares a stat for each remaining
        // entry of a large folder.
        if (stopAfterOne)
            break;
    }
    ::closedir(dir);
    // Plain byte order: "Zoo" sorts before "apple".
    std::sort(names.begin(), names.end());
    return names;
}

// Substitutes by hand and not as a printf format, so a '%' inside the path stays as it is. A text
// without "%s" is returned unchanged.
std::string WithPath(UINT stringId, const std::string& path)
{
    std::string text = LoadResString(stringId);
    const std::size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, path);
    return text;
}

// Splits at '\'; empty components are dropped.
std::vector<std::string> DisplayComponents(const std::string& path)
{
    // For a\\b the parts are a and b: the empty stretch between the two separators has end equal
    // to start and is skipped. Once end reaches the size, start becomes size + 1 and the loop
    // ends.
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('\\', start);
        if (end == std::string::npos)
            end = path.size();
        if (end > start)
            parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

} // namespace

// Null strings become empty ones, since a std::string must not be built from null. The texts are
// copied, so the caller's buffers need not outlive this call.
CBrowseForFolderDlg::CBrowseForFolderDlg(const char* title, const char* okText,
                                         const char* initialFolder, int allowNewFolder,
                                         HWND owner, int checkBoxMode)
    : m_strTitle(title ? title : ""),
      m_strOkText(okText ? okText : ""),
      m_strInitialFolder(initialFolder ? initialFolder : ""),
      m_bAllowNewFolder(allowNewFolder),
      m_pOwner(owner),
      m_bCheckBoxMode(checkBoxMode)
{
}

void CBrowseForFolderDlg::OnInitDialog()
{
    // Cleared before m_root is replaced, because that frees the old tree and would leave
    // m_selected pointing into it.
    m_selected = nullptr;
    m_newFolderEnabled = false;
    m_root = std::make_unique<FolderItemData>();
    m_root->name = LoadResString(IDS_DESKTOP_FOLDER);
    m_root->path = HomeFolder();
    m_root->hasButton = true;
    ++m_generation;
    Expand(m_root.get());
    FolderItemData* start;
    // Without an initial folder the picker starts at the computer item. Otherwise it starts at the
    // deepest existing folder on the given path, or with no selection when that path is not
    // absolute.
    if (m_strInitialFolder.empty()) {
        std::string computer;
        GetMyComputerName(computer);
        start = SelectByDisplayPath(m_root->name + "\\" + computer);
    } else {
        start = SelectByPath(m_strInitialFolder);
    }
    if (start)
        OnSelChanged(start);
}

// The parent owns the child. The returned pointer stays valid when more children are added, since
// the vector moves only the unique_ptrs; references into the vector itself do not.
FolderItemData* CBrowseForFolderDlg::AddChild(FolderItemData* parent, const std::string& name,
                                              const std::string& path)
{
    auto child = std::make_unique<FolderItemData>();
    child->parent = parent;
    child->name = name;
    child->path = path;
    // Peeks for a single subfolder instead of filling the child, so showing one level does not
    // read the whole tree below it. Virtual items are assumed to have children.
    child->hasButton = path.empty() || !SubfolderNames(path, true).empty();
    parent->children.push_back(std::move(child));
    ++m_generation;
    return parent->children.back().get();
}

void CBrowseForFolderDlg::FillChildren(FolderItemData* item)
{
    // Set even if nothing is found, so that Expand does not read an empty folder again each time.
    item->filled = true;
    // The root gets the computer item first and then, below, the subfolders of the home folder, as
    // its own path is not virtual.
    if (item == m_root.get()) {
        std::string computer;
        GetMyComputerName(computer);
        AddChild(item, computer, "");
    }
    if (item->path.empty()) {
        for (const std::string& volume : MountedVolumes())
            AddChild(item, volume, volume);
    } else {
        for (const std::string& name : SubfolderNames(item->path))
            AddChild(item, name, JoinPath(item->path, name));
    }
    // Replaces the guess made in AddChild by what was really found.
    item->hasButton = !item->children.empty();
}

// Reads the disk only the first time and raises m_generation only on a real change, so calling it
// on an open item costs nothing.
void CBrowseForFolderDlg::Expand(FolderItemData* item)
{
    if (!item->filled)
        FillChildren(item);
    if (!item->expanded) {
        item->expanded = true;
        ++m_generation;
    }
}

void CBrowseForFolderDlg::OnItemExpanding(FolderItemData* item)
{
    if (item)
        Expand(item);
}

// Looks only at children already read, so callers expand the item first. Case matters for real
// folders, where "Photos" and "photos" can both exist; it is ignored for display names.
FolderItemData* CBrowseForFolderDlg::FindChild(FolderItemData* item, const std::string& name,
                                               bool ignoreCase)
{
    for (const auto& child : item->children)
        if (ignoreCase ? ::strcasecmp(child->name.c_str(), name.c_str()) == 0 : child->name == name)
            return child.get();
    return nullptr;
}

// A new folder is offered only for a valid path at which nothing exists yet, so this has to run
// again whenever the text or the disk changes.
void CBrowseForFolderDlg::SetEditText(const std::string& text)
{
    m_editText = text;
    m_newFolderEnabled = IsValidPathName(text) && PathKindOf(text) == PATH_KIND_NONE;
}

// With `editHasFocus` the text is left alone; replacing it would overwrite what the user is
// typing. A null item only clears the selection.
void CBrowseForFolderDlg::OnSelChanged(FolderItemData* item, bool editHasFocus)
{
    m_selected = item;
    if (!item)
        return;
    if (!item->path.empty()) {
        if (!editHasFocus)
            SetEditText(item->path);
        m_okEnabled = true;
    } else {
        if (!editHasFocus)
            SetEditText(LoadResString(IDS_VIRTUAL_FOLDER));
        m_okEnabled = false;
    }
}

// SelectByPath gives the deepest existing folder, so typing "/srv/photos/new" keeps "/srv/photos"
// selected until "new" exists.
void CBrowseForFolderDlg::OnEditUpdate(const std::string& text)
{
    FolderItemData* item = SelectByPath(text);
    SetEditText(text);
    if (item != m_selected)
        OnSelChanged(item, true);
}

void CBrowseForFolderDlg::OnNewFolder()
{
    const std::string path = m_editText;
    CreateFolderPath(path);
    // Success is judged by what is at the path afterwards, so a folder that was already there
    // counts as created.
    switch (PathKindOf(path)) {
    case PATH_KIND_NONE:
        AfxMessageBox(WithPath(IDS_FOLDER_NOT_CREATED, path), MB_OK);
        break;
    case PATH_KIND_FILE:
        AfxMessageBox(WithPath(IDS_FOLDER_IS_A_FILE, path), MB_OK);
        break;
    default:
        // Expand does not reread a filled item, so the new folder has to be added to the known
        // children before SelectByPath can walk down to it. For a new "a/b" the refresh adds a,
        // and expanding a then reads b.
        if (m_selected)
            RefreshChildren(m_selected);
        SelectByPath(path);
    }
    // Now that the folder exists, this turns the new-folder button off.
    SetEditText(path);
}

void CBrowseForFolderDlg::RefreshChildren(FolderItemData* item)
{
    if (CountChildren(item) == 0)
        return;
    const std::vector<std::string> found =
        item->path.empty() ? MountedVolumes() : SubfolderNames(item->path);
    std::vector<bool> matched(item->children.size(), false);
    for (const std::string& name : found) {
        const std::string path = item->path.empty() ? name : JoinPath(item->path, name);
        bool known = false;
        // The bound is the number of children before the refresh: items appended by AddChild in
        // this loop have no entry in `matched`. A child already matched is not compared again.
        for (std::size_t i = 0; i < matched.size() && !known; ++i)
            if (!matched[i] && IsSameItemId(item->children[i]->path, path))
                matched[i] = known = true;
        if (!known)
            AddChild(item, name, path); // appended, not sorted; vanished folders stay
    }
    if (!found.empty())
        item->hasButton = true;
}

int CBrowseForFolderDlg::CountChildren(const FolderItemData* item) const
{
    return item ? static_cast<int>(item->children.size()) : 0;
}

// Finds and expands, but does not change m_selected; callers pass the result to OnSelChanged. Null
// means the path is empty, relative, or starts with two slashes.
FolderItemData* CBrowseForFolderDlg::SelectByPath(const std::string& path)
{
    std::string p = path;
    ConvertSlashes(p);
    // Lets "/mnt/disk/" equal the mount "/mnt/disk"; a lone "/" is kept.
    if (p.size() > 1 && p.back() == '/')
        p.pop_back();
    if (p.empty() || p[0] != '/' || (p.size() > 1 && p[1] == '/'))
        return nullptr;
    Expand(m_root.get());
    std::string computerName;
    GetMyComputerName(computerName);
    // Even a path inside the home folder is looked up under the computer item, not among the
    // root's own folders.
    FolderItemData* computer = FindChild(m_root.get(), computerName, true);
    if (!computer)
        return nullptr;
    Expand(computer);
    FolderItemData* volume = nullptr;
    for (const auto& child : computer->children) {
        const std::string& mount = child->path;
        // The longest matching mount wins: for "/mnt/disk/a", "/mnt/disk" beats "/". The added
        // slash keeps "/mnt/disk" from matching "/mnt/disk2".
        const bool starts = mount == "/" || p == mount || p.rfind(mount + "/", 0) == 0;
        if (starts && (!volume || mount.size() > volume->path.size()))
            volume = child.get();
    }
    if (!volume)
        return nullptr;
    Expand(volume);
    FolderItemData* result = volume;
    // First character after the mount and its slash: 1 for "/", 10 for "/mnt/disk". If the path is
    // the mount itself, start lies past the end and the loop is skipped.
    std::size_t start = volume->path == "/" ? 1 : volume->path.size() + 1;
    while (start < p.size()) {
        std::size_t end = p.find('/', start);
        if (end == std::string::npos)
            end = p.size();
        if (end > start) {
            FolderItemData* child = FindChild(result, p.substr(start, end - start), false);
            // A missing component ends the walk, leaving the last folder that was found.
            if (!child)
                break;
            Expand(child);
            result = child;
        }
        start = end + 1;
    }
    return result;
}

FolderItemData* CBrowseForFolderDlg::SelectByDisplayPath(const std::string& path)
{
    if (!m_root)
        return nullptr;
    if (::strcasecmp(path.c_str(), m_root->name.c_str()) == 0)
        return m_root.get();
    std::string display = path;
    // Turns "//server/pub" into root name, network name, server and pub, joined by backslashes, so
    // that the walk below handles one form only.
    if (display.size() > 1 && IsSeparator(display[0]) && IsSeparator(display[1])) {
        std::string network;
        GetNetworkPlaceName(network);
        std::string rest = display.substr(2);
        std::replace(rest.begin(), rest.end(), '/', '\\');
        display = m_root->name + "\\" + network + "\\" + rest;
    }
    if (!display.empty() && display.back() == '\\')
        display.pop_back();
    const std::vector<std::string> parts = DisplayComponents(display);
    if (parts.empty())
        return nullptr;
    Expand(m_root.get());
    FolderItemData* current = m_root.get();
    FolderItemData* result = current;
    // Part 0 is taken to be the root without being compared.
    for (std::size_t i = 1; i < parts.size(); ++i) {
        FolderItemData* child = FindChild(current, parts[i], true);
        if (!child)
            break;
        current = child;
        // A volume that is not ready is neither expanded nor returned; its unread children then
        // end the walk at the next part, and the result stays at the item above.
        if (child->path.empty() || IsDriveReady(child->path)) {
            Expand(child);
            result = child;
        }
    }
    return result;
}

BOOL CBrowseForFolderDlg::OnOK(const std::string& editText)
{
    m_strResult = editText;
    // "/" and share roots are accepted without looking at the disk.
    if (!IsRootOrShareRoot(editText)) {
        const int kind = PathKindOf(editText);
        if (m_bAllowNewFolder && kind == PATH_KIND_FILE) {
            AfxMessageBox(WithPath(IDS_FOLDER_IS_A_FILE, editText), MB_OK);
            return FALSE;
        }
        // A folder still to be made must at least be a full path, never one taken from
        // wherever the program happens to run.
        const bool mayBeMade = m_bAllowNewFolder && IsValidPathName(editText);
        // An existing folder passes in either mode. One still to be made is only approved here;
        // nothing in this method creates it.
        if (kind != PATH_KIND_FOLDER && !mayBeMade) {
            AfxMessageBox(WithPath(IDS_FILE_NOT_FOUND, editText), MB_OK);
            return FALSE;
        }
    }
    if (m_bCheckBoxMode)
        CollectCheckedFolders();
    return TRUE;
}

void CBrowseForFolderDlg::OnCancel()
{
    m_strResult.clear();
}

void CBrowseForFolderDlg::ToggleCheck(FolderItemData* item)
{
    if (item && m_bCheckBoxMode)
        item->checked = !item->checked;
}

void CBrowseForFolderDlg::OnKeyDownTree()
{
    ToggleCheck(m_selected);
}

// Appends to the caller's list without clearing it, each folder before its subfolders. Items
// without a path are left out, but their children are still visited. Folders never expanded have
// no children here, so nothing below them is listed.
void CBrowseForFolderDlg::CollectCheckedFolders()
{
    if (!m_pCheckedList || !m_root)
        return;
    // A lambda cannot name itself, so it is passed to itself as `self` to recurse.
    auto walk = [this](const FolderItemData* item, auto& self) -> void {
        for (const auto& child : item->children) {
            if (child->checked && !child->path.empty())
                m_pCheckedList->push_back(child->path);
            self(child.get(), self);
        }
    };
    walk(m_root.get(), walk);
}

// Sets everything already read below the item, but not the item itself. Only the item is expanded,
// so deeper folders that were never opened stay unread.
void CBrowseForFolderDlg::SetCheckRecursive(FolderItemData* item, bool checked)
{
    if (!item)
        return;
    Expand(item);
    auto walk = [checked](FolderItemData* parent, auto& self) -> void {
        for (const auto& child : parent->children) {
            child->checked = checked;
            self(child.get(), self);
        }
    };
    walk(item, walk);
}

// Creates a real file instead of reading permission bits, so a read-only mount is noticed too.
// mkstemp writes the chosen name into `probe`, which is what unlink then removes.
int CBrowseForFolderDlg::IsFolderWritable(const std::string& folder)
{
    std::string probe = JoinPath(folder, "velmora-probe-XXXXXX");
    const int fd = ::mkstemp(probe.data());
    if (fd < 0)
        return 0;
    ::close(fd);
    ::unlink(probe.c_str());
    return 1;
}

const char* BrowseForFolder(HWND owner, const char* title, const char* initialFolder,
                            int allowNewFolder)
{
    return BrowseForFolderEx(title, nullptr, initialFolder, allowNewFolder, owner);
}

// Returns an empty string on cancel, never null. BrowseForFolder shares this buffer, so a call of
// either function replaces the earlier result. That result may still be passed as `initialFolder`,
// because the dialog copies it before `chosen` is assigned.
const char* BrowseForFolderEx(const char* title, const char* okText, const char* initialFolder,
                              int allowNewFolder, HWND owner)
{
    // Kept until the next call; a std::string, so that no long path is cut.
    static std::string chosen;
    CBrowseForFolderDlg dlg(title, okText, initialFolder, allowNewFolder, owner, 0);
    chosen = dlg.DoModal() == IDOK ? dlg.m_strResult : std::string();
    return chosen.c_str();
}

// Check-box mode without new folders. The ticked folders go to `checked`, on OK only; the return
// value is the text of the edit field. A null `checked` collects nothing.
const char* BrowseForFolders(HWND owner, const char* title, const char* initialFolder,
                             std::list<std::string>* checked)
{
    static std::string typed;
    CBrowseForFolderDlg dlg(title, nullptr, initialFolder, 0, owner, 1);
    dlg.m_pCheckedList = checked;
    typed = dlg.DoModal() == IDOK ? dlg.m_strResult : std::string();
    return typed.c_str();
}

int IsDriveRoot(const std::string& path)
{
    return path.size() == 1 && IsSeparator(path[0]) ? 1 : 0;
}

// At most one separator may follow the leading two: "//server" and "//server/pub" qualify,
// "//server/pub/a" does not.
int IsShareRoot(const std::string& path)
{
    if (path.size() < 2 || !IsSeparator(path[0]) || !IsSeparator(path[1]))
        return 0;
    return std::count_if(path.begin() + 2, path.end(), IsSeparator) <= 1 ? 1 : 0;
}

int IsRootOrShareRoot(const std::string& path)
{
    return IsDriveRoot(path) || IsShareRoot(path) ? 1 : 0;
}

// FillChildren names the computer item by this and SelectByPath finds it by the same name, so both
// must keep using this function.
void GetMyComputerName(std::string& out)
{
    out = kComputerFolderName;
}

void GetNetworkPlaceName(std::string& out)
{
    out = kNetworkFolderName;
}

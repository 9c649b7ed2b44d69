#pragma once
// The program's folder chooser: a tree of the user's folders, an edit that shows and takes
// the chosen folder's path, an optional button that creates the typed folder, OK and
// Cancel. The tree starts at "Desktop" (the home folder), whose first child "Computer" (a
// virtual folder) holds the mounted volumes, "/" first; every other item is a folder, hidden
// ones too, and an item's children are read when it is first expanded. A second mode shows
// check boxes and collects the checked folders. The window itself is
// BrowseForFolderDlgView, which mirrors the tree kept here.

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "platform/window_messages.h"
#include "platform/win_types.h"

// One item of the tree.
struct FolderItemData {
    FolderItemData* parent = nullptr;
    std::string name; // the text shown
    std::string path; // the folder's full path; empty for a virtual folder
    bool checked = false;
    bool hasButton = false; // shows an expand button
    bool filled = false;    // children read (on the first expansion)
    bool expanded = false;
    int icon = 0;     // ShellIcons index, closed and open
    int openIcon = 0;
    std::vector<std::unique_ptr<FolderItemData>> children;
};

class CBrowseForFolderDlg {
public:
    // Null texts leave the fields empty.
    CBrowseForFolderDlg(const char* title, const char* okText, const char* initialFolder,
                        int allowNewFolder, HWND owner, int checkBoxMode);
    virtual ~CBrowseForFolderDlg() = default;

    // Runs the dialog; IDOK or IDCANCEL. Defined with the window.
    int DoModal();

    // Builds the tree and selects the start item: "Computer" for an empty initial folder,
    // else the folder the initial path reaches.
    void OnInitDialog();
    // Reads the children of an item never expanded before, in name order ("Computer"
    // first under the root); then marks it expanded.
    void OnItemExpanding(FolderItemData* item);
    // A new selection: the edit shows its path (unless the user is typing in it) and OK is
    // on, or "Virtual folder" with OK off.
    void OnSelChanged(FolderItemData* item, bool editHasFocus = false);
    // The user typed `text`: the tree follows the path, and the new-folder button is on
    // only for a valid path where nothing is yet.
    void OnEditUpdate(const std::string& text);
    // Creates the typed folder (and every missing one above it) and shows it in the tree.
    void OnNewFolder();
    // OK with the edit's text; FALSE (with a message) when the dialog must stay open.
    BOOL OnOK(const std::string& editText);
    void OnCancel();
    // Check-box mode: the click on an item's check box and any key on the tree toggle it.
    void ToggleCheck(FolderItemData* item);
    void OnKeyDownTree();

    // The item the path of folders leads to, every item on the way expanded: the volume
    // with the longest mount point that starts the path, then one child per component
    // (compared case-sensitively), up to the first that is missing. Null for a path that is
    // not a full local path.
    FolderItemData* SelectByPath(const std::string& path);
    // The same by display names joined with '\' from "Desktop" ("Desktop\Computer").
    FolderItemData* SelectByDisplayPath(const std::string& path);
    // Adds the folders that appeared since an item was filled; nothing for an item without
    // children in the tree.
    void RefreshChildren(FolderItemData* item);
    int CountChildren(const FolderItemData* item) const;
    // Appends the path of every checked item below the root, depth-first in tree order.
    void CollectCheckedFolders();
    // Expands the item and sets the check of every descendant.
    void SetCheckRecursive(FolderItemData* item, bool checked);
    // 1 when a file can be made (and is removed again) in the folder.
    static int IsFolderWritable(const std::string& folder);

    FolderItemData* Root() const { return m_root.get(); }
    FolderItemData* Selected() const { return m_selected; }
    const std::string& EditText() const { return m_editText; }
    bool OkEnabled() const { return m_okEnabled; }
    bool NewFolderEnabled() const { return m_newFolderEnabled; }
    // Bumped whenever items are added, so that the window knows to mirror them.
    int TreeGeneration() const { return m_generation; }

    std::string m_strResult;                           // the chosen folder; empty after Cancel
    std::list<std::string>* m_pCheckedList = nullptr; // receives the checked folders
    std::string m_strTitle;                            // empty keeps "Browse Folder"
    std::string m_strOkText;                           // empty keeps "OK"
    std::string m_strInitialFolder;
    int m_bAllowNewFolder;
    HWND m_pOwner;
    int m_bCheckBoxMode;

private:
    void FillChildren(FolderItemData* item);
    FolderItemData* AddChild(FolderItemData* parent, const std::string& name,
                             const std::string& path);
    void Expand(FolderItemData* item);
    FolderItemData* FindChild(FolderItemData* item, const std::string& name, bool ignoreCase);
    void SetEditText(const std::string& text);

    std::unique_ptr<FolderItemData> m_root;
    FolderItemData* m_selected = nullptr;
    std::string m_editText;
    bool m_okEnabled = false;
    bool m_newFolderEnabled = false;
    int m_generation = 0;
};

// The chooser without check boxes; the chosen folder, or "" after Cancel. The text stays
// valid until the next call.
const char* BrowseForFolder(HWND owner, const char* title, const char* initialFolder,
                            int allowNewFolder);
const char* BrowseForFolderEx(const char* title, const char* okText, const char* initialFolder,
                              int allowNewFolder, HWND owner);
// With check boxes and without the new-folder button: the checked folders are appended to
// `checked`; the typed folder comes back.
const char* BrowseForFolders(HWND owner, const char* title, const char* initialFolder,
                             std::list<std::string>* checked);

// "/" (or "\"), and a server or share: "//server" or "//server/share" (either separator).
int IsRootOrShareRoot(const std::string& path);
int IsDriveRoot(const std::string& path);
int IsShareRoot(const std::string& path);
// The names of the tree's virtual folders.
void GetMyComputerName(std::string& out);
void GetNetworkPlaceName(std::string& out);

#pragma once
// The application object: brings the program up in a fixed order, drives the idle pass
// while the event queue is empty, and takes the program down again. It is the last
// receiver of every command.

#include <memory>
#include <string>
#include <vector>

#include "base/settings/mdi_tab_settings.h"
#include "base/state/frame_globals.h"
#include "app/shell/DocTemplate.h"
#include "platform/command_router.h"

class CImageDoc;
class CLog;
class CMainFrame;
class CMyRecentFileList;
class IdleDriver;
class InstanceServer;
class StartupSplash;

// What start-up needs of the command line.
struct ParsedCommandLine {
    std::string fileName;  // the first argument that is not a switch
    bool embedding = false;
    bool automation = false;
};
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);
// The whole command line as one text, program path first, arguments with blanks quoted.
std::string JoinCommandLine(const std::vector<std::string>& args);

class CZentroApp : public CommandTarget {
public:
    CZentroApp();
    ~CZentroApp() override;

    // Start-up with the program's arguments (args[0] the program). TRUE runs the event
    // loop; FALSE ends the program (a running instance took over, or the frame failed).
    BOOL InitInstance(const std::vector<std::string>& args);
    // Shut-down of the application layer; returns the exit code.
    int ExitInstance();

    // Writes the text as one line of the application's log; nothing while there is none (no
    // part of the program makes one).
    void WriteLog(const std::string& text);

    // One idle pass; TRUE when the active view asked for another one.
    BOOL OnIdle(LONG count);
    // Asks for an idle pass once the event queue is empty.
    void RequestIdle();

    // The main frame's closing step: the recent-file list is written and the temporary
    // files go.
    void OnMainFrameClose();

    // --- Closing documents (app/shell/app_close.cpp) -----------------------------------------
    // Asks each modified document of the open image windows, oldest first, whether to save
    // it; FALSE at the first that refuses (Cancel, or a save that did not happen).
    BOOL SaveAllModified();
    // Closes every image window without asking (the caller asked).
    void CloseAllDocuments();
    // Takes the main window off the screen while the program ends.
    void HideApplication();
    void AddTempFile(const std::string& path) { m_tempFiles.push_back(path); }

    // --- Opening files (app/open/app_open.cpp) ----------------------------------------------
    // Opens `path` as a document of `fileType`, or brings the window that shows it already to
    // the front. A missing file is reported; null when nothing was opened.
    CDocument* OpenFile(const std::string& path, const std::string& displayName, int reserved,
                        WORD fileType, int reserved2);
    // The template whose open document shows `path` (same file, names compared as the file
    // system does: case-sensitively), that document through `out`; null when none does.
    CMultiDocTemplate* FindOpenDocument(const std::string& path, CDocument** out) const;
    CDocument* OpenNewDocument(const std::string& path, const std::string& reserved, WORD fileType);
    // A document of `fileType` read from `path` (a new image without one) in a new image
    // window; null when it cannot be made or read (the document reports why).
    CImageDoc* OpenImageDocument(const char* path, BOOL makeVisible, WORD fileType);
    // A window for a document built elsewhere; FALSE when none could be made.
    BOOL OpenDocumentWindow(std::unique_ptr<CDocument> doc);
    // The documents of the open image windows, oldest window first.
    std::vector<CDocument*> GetOpenDocuments() const;

    // --- Recent-file list (app/recent/recent_commands.cpp) --------------------------------
    void AddToRecentFiles(const std::string& path);
    // The recent-file commands: opens the entry of command `id`.
    BOOL OnOpenRecentFile(UINT id);
    void OnUpdateRecentFileMenu(CCmdUI* ui);
    void ClearRecentFiles();
    // The entry's text; empty without a list.
    std::string GetRecentFile(int index) const;
    int GetRecentFileCount() const;
    CMyRecentFileList* GetRecentFileList() const { return m_pRecentFileList.get(); }

    // --- Application commands (app/commands/) ---------------------------------------------
    // New: the New Image dialog, then a document of its size and content.
    void OnFileNew();
    void OnCreateFromClipboard();
    void OnPasteAsNewLayer();
    void OnOpenAsLayers();
    void OnOpenAsOverlayLayers();
    void OnAppAbout();
    void OnTutorialsPage();
    void OnSupportPage();
    void OnCheckUpdate();
    // A new image document in a new window, made from the state block's new-image request;
    // null when it could not be made or has no view.
    CImageDoc* NewImageDocument();
    // The document of the active image window; null without one.
    CImageDoc* ActiveImageDocument() const;
    // Saves every modified document of the open image windows, each as its own Save would.
    void SaveAllDocuments();
    // The number that titles the next untitled image; each call uses one up.
    int TakeUntitledNumber() { return ::TakeUntitledNumber(); }

    // Replaces the image document template before start-up (tests use their own).
    void UseDocTemplate(std::unique_ptr<CMultiDocTemplate> docTemplate);
    CMultiDocTemplate* GetDocTemplate() const { return m_pDocTemplate.get(); }
    CMainFrame* GetMainFrame() const { return m_pMainFrame.get(); }
    MdiTabSettings& TabSettings() { return m_tabSettings; }
    const MdiTabSettings& TabSettings() const { return m_tabSettings; }
    // A restart lets go of the single-instance socket first, so that the new process never
    // hands its start over to this closing one; a failed restart takes it again.
    void ReleaseInstanceServer();
    void ListenForLaterStarts();
    const std::string& RawCommandLine() const { return m_commandLine; }
    bool DeferredSettingsLoaded() const { return m_deferredSettingsLoaded; }
    IdleDriver* GetIdleDriver() const { return m_idle.get(); }

private:
    bool HandOverToFirstInstance(const std::string& fileName);
    // The first start makes the program the desktop's editor of its own files and asks
    // about the image types.
    void RegisterOnFirstRun();
    void OnHandOver(const std::string& commandLine);
    void RegisterAppCommands();
    void CreateRecentFileList();
    void RegisterRecentFileCommands();
    // The list is written to the profile, emptied first with "Clear History", and deleted.
    void SaveRecentFileList();
    // Takes the splash of the slot off the screen (it frees itself) and empties the slot.
    void HideStartupSplash();

    std::unique_ptr<CMultiDocTemplate> m_pDocTemplate;
    std::unique_ptr<CMainFrame> m_pMainFrame;
    std::unique_ptr<IdleDriver> m_idle;
    std::unique_ptr<InstanceServer> m_instanceServer;
    std::unique_ptr<CMyRecentFileList> m_pRecentFileList;
    std::unique_ptr<CLog> m_pLog;          // stays empty
    StartupSplash* m_pSplash = nullptr;    // stays empty; the splash frees itself
    MdiTabSettings m_tabSettings;
    std::vector<std::string> m_tempFiles;
    std::string m_commandLine;
    bool m_deferredSettingsLoaded = false;
    bool m_running = false;
};

// The application object of the running program; null before start-up.
CZentroApp* AfxGetApp();
// Is a pen tablet there to ask for pressure and tilt.
BOOL ProbeTablet();

#pragma once
// Watching files for changes made by other programs. One worker thread waits on the folders
// of the watched files (inotify, not their subfolders) and an event that stops it; when a
// folder changes, every watched file in it is checked against its last-seen write time and
// size. Changes are handed to OnFileChanged on the window thread through the posted-message
// queue, never on the worker.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/win_types.h"
#include "platform/window_messages.h"

// Flags OnFileChanged receives; the first two may come together.
constexpr UINT FILE_CHANGE_SIZE = 2;
constexpr UINT FILE_CHANGE_TIME = 4;
constexpr UINT FILE_CHANGE_GONE = 8; // deleted, moved away or no longer readable

// A watched file as last seen.
struct CFilePath {
    std::string path;
    std::string folder;
    std::int64_t lastWriteNs = 0;
    std::uint64_t size = 0;
};

struct FileWatchFolder {
    std::string folder;
    int fileCount = 0;
};

class CFileEvent {
public:
    CFileEvent();
    virtual ~CFileEvent();
    CFileEvent(const CFileEvent&) = delete;
    CFileEvent& operator=(const CFileEvent&) = delete;

    // Starts the worker when it is not running; FALSE when it could not start.
    BOOL Start();
    // Stops the worker and waits for it.
    void Stop();
    BOOL IsRunning() const { return m_bRunning; }
    // Watches `path` (nothing when it is watched already). A first file in a new folder
    // restarts a running worker so that it waits on that folder too.
    void AddFile(const std::string& path);
    void RemoveFile(const std::string& path);
    BOOL IsWatched(const std::string& path) const;
    // Folders waited on, each with its number of watched files.
    std::vector<FileWatchFolder> WatchedFolders() const;

    // Called on the window thread with FILE_CHANGE_* flags; a file reported gone is no
    // longer watched.
    virtual void OnFileChanged(UINT flags, const std::string& path) = 0;

private:
    struct Change {
        UINT flags;
        std::string path;
    };
    // Receives the wake-up the worker posts and hands the waiting changes over.
    class Receiver : public MessageTarget {
    public:
        explicit Receiver(CFileEvent& owner) : m_owner(owner) {}
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    private:
        CFileEvent& m_owner;
    };

    // An inotify descriptor and the folder of each of its watches.
    struct FolderWatches {
        int notify = -1;
        std::map<int, std::string> folders;
    };
    void WatchThread(FolderWatches watches);
    void CheckFolder(const std::string& folder);
    void DeliverChanges();
    // Drops the file's record and, with its last file, its folder's. The caller holds m_mutex.
    void ForgetFileLocked(const std::string& path);

    mutable std::mutex m_mutex; // guards the records and the change list
    std::map<std::string, CFilePath> m_files;
    std::vector<FileWatchFolder> m_folders;
    std::vector<Change> m_changes;
    int m_stopEvent = -1; // eventfd the worker waits on with the folders
    std::thread m_thread;
    BOOL m_bRunning = FALSE;
    Receiver m_receiver{*this};
};

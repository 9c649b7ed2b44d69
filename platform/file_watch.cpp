/*
 * Detects changes to registered files by waiting on their folders and comparing each file's write
 * time and size with its record. Start hands the inotify watches to a worker thread, which reduces
 * a batch of events to folder names and calls CheckFolder for each. CheckFolder updates the
 * records, queues the differences and posts a message; the receiver then drains the queue and
 * makes the callbacks. m_mutex covers the records and the queue, and is released before a callback
 * runs or the worker is joined.
 */
#include "platform/file_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace {

constexpr UINT WM_FILE_WATCH_CHANGES = WM_USER + 190;

// Moves are included because a program may save by renaming a finished temporary file over the
// watched one, which writes nothing to the watched name itself.
constexpr uint32_t kFolderEvents = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVED_FROM |
                                   IN_MOVED_TO | IN_DELETE | IN_CREATE | IN_DELETE_SELF;

std::string folder_of(const std::string& path)
{
    return std::filesystem::path(path).parent_path().string();
}

// Write time and size of a file we can open for reading; false when it cannot be opened.
bool read_file_state(const std::string& path, std::int64_t* lastWriteNs, std::uint64_t* size)
{
    // Opening the file, instead of asking for its status by path, makes one that exists but cannot
    // be read count as a failure. The outputs stay untouched on failure.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    // Something other than a regular file at this path, such as a directory, is refused.
    const bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    if (!ok)
        return false;
    *lastWriteNs = std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    *size = std::uint64_t(info.st_size);
    return true;
}

} // namespace

CFileEvent::CFileEvent()
    : m_stopEvent(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

CFileEvent::~CFileEvent()
{
    // The worker polls m_stopEvent, so it must have ended before the descriptor is closed.
    Stop();
    if (m_stopEvent >= 0)
        ::close(m_stopEvent);
}

BOOL CFileEvent::Start()
{
    if (m_bRunning)
        return TRUE;
    if (m_stopEvent < 0)
        return FALSE;
    // The signal from an earlier Stop may still be in the counter and would end the new worker at
    // once. The descriptor does not block, so the loop ends when the counter is zero.
    std::uint64_t drained = 0;
    while (::read(m_stopEvent, &drained, sizeof drained) > 0) {
    }
    // The folders are watched before Start returns, so no change after it goes unseen.
    FolderWatches watches;
    // Without inotify the worker still starts, but waits for the stop event alone.
    watches.notify = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watches.notify >= 0) {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const FileWatchFolder& f : m_folders) {
            // A folder that cannot be watched is left out.
            const int wd = ::inotify_add_watch(watches.notify, f.folder.c_str(), kFolderEvents);
            if (wd >= 0)
                watches.folders.emplace(wd, f.folder);
        }
    }
    try {
        m_thread = std::thread(&CFileEvent::WatchThread, this, std::move(watches));
    } catch (const std::system_error&) {
        // Moving the struct copies the plain descriptor number, so it is still valid here. With no
        // worker to close it, this path has to.
        if (watches.notify >= 0)
            ::close(watches.notify);
        return FALSE;
    }
    m_bRunning = TRUE;
    return TRUE;
}

void CFileEvent::Stop()
{
    if (!m_bRunning)
        return;
    m_bRunning = FALSE;
    const std::uint64_t one = 1;
    // The worker polls without a time limit, so this write must come before the join or the join
    // could wait forever.
    [[maybe_unused]] const ssize_t written = ::write(m_stopEvent, &one, sizeof one);
    if (m_thread.joinable())
        m_thread.join();
}

void CFileEvent::AddFile(const std::string& path)
{
    bool newFolder = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_files.count(path))
            return;
        CFilePath record{path, folder_of(path)};
        // If the file cannot be read yet, the record keeps time 0 and size 0, so a file that
        // appears later is seen as changed.
        read_file_state(path, &record.lastWriteNs, &record.size);
        auto folder = std::find_if(m_folders.begin(), m_folders.end(), [&](const FileWatchFolder& f) {
            return f.folder == record.folder;
        });
        if (folder != m_folders.end()) {
            ++folder->fileCount;
        } else {
            m_folders.push_back({record.folder, 1});
            newFolder = true;
        }
        m_files.emplace(path, std::move(record));
    }
    // The restart waits until the lock is released: Start takes the same mutex, and Stop joins a
    // worker that may be waiting for it in CheckFolder.
    if (newFolder && m_bRunning) {
        Stop();
        Start();
    }
}

void CFileEvent::RemoveFile(const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ForgetFileLocked(path);
}

void CFileEvent::ForgetFileLocked(const std::string& path)
{
    auto file = m_files.find(path);
    if (file == m_files.end())
        return;
    auto folder = std::find_if(m_folders.begin(), m_folders.end(), [&](const FileWatchFolder& f) {
        return f.folder == file->second.folder;
    });
    if (folder != m_folders.end() && --folder->fileCount == 0)
        m_folders.erase(folder);
    // The record goes last because the folder search above reads its folder name.
    m_files.erase(file);
}

BOOL CFileEvent::IsWatched(const std::string& path) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_files.count(path) ? TRUE : FALSE;
}

std::vector<FileWatchFolder> CFileEvent::WatchedFolders() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_folders;
}

void CFileEvent::WatchThread(FolderWatches watches)
{
    const int notify = watches.notify;
    for (;;) {
        pollfd waits[2] = {{m_stopEvent, POLLIN, 0}, {notify, POLLIN, 0}};
        // A failed poll, for example one interrupted by a signal, is simply tried again.
        if (::poll(waits, notify >= 0 ? 2 : 1, -1) < 0)
            continue;
        // Stopping takes priority over folder events that arrived in the same wake-up.
        if (waits[0].revents & POLLIN)
            break;
        if (!(waits[1].revents & POLLIN))
            continue;
        alignas(inotify_event) char buffer[4096];
        std::vector<std::string> changed;
        ssize_t got;
        // Reading until nothing is left gathers a burst of events into one check per folder,
        // however many times a file was written.
        while ((got = ::read(notify, buffer, sizeof buffer)) > 0) {
            for (char* p = buffer; p < buffer + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                auto folder = watches.folders.find(event->wd);
                if (folder != watches.folders.end() &&
                    std::find(changed.begin(), changed.end(), folder->second) == changed.end())
                    changed.push_back(folder->second);
                // Records vary in length: len counts the name bytes that follow the fixed part.
                p += sizeof(inotify_event) + event->len;
            }
        }
        for (const std::string& folder : changed)
            CheckFolder(folder);
    }
    if (notify >= 0)
        ::close(notify);
}

void CFileEvent::CheckFolder(const std::string& folder)
{
    bool any = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Holds copies of the paths, since erasing records inside the loop would invalidate its
        // iterator.
        std::vector<std::string> gone;
        for (auto& [path, record] : m_files) {
            if (record.folder != folder)
                continue;
            std::int64_t time = 0;
            std::uint64_t size = 0;
            if (!read_file_state(path, &time, &size)) {
                m_changes.push_back({FILE_CHANGE_GONE, path});
                gone.push_back(path);
                continue;
            }
            UINT flags = 0;
            // Only a later write time counts, but a size difference in either direction does. A
            // file that grows from 1000 to 1200 bytes with a newer time gets 4 | 2 = 6.
            if (time > record.lastWriteNs) {
                record.lastWriteNs = time;
                flags |= FILE_CHANGE_TIME;
            }
            if (size != record.size) {
                record.size = size;
                flags |= FILE_CHANGE_SIZE;
            }
            if (flags)
                m_changes.push_back({flags, path});
        }
        // Gone files leave the watch; the worker keeps waiting on the folder until restarted.
        for (const std::string& path : gone)
            ForgetFileLocked(path);
        any = !m_changes.empty();
    }
    if (any)
        PostMessage(&m_receiver, WM_FILE_WATCH_CHANGES);
}

LRESULT CFileEvent::Receiver::WindowProc(UINT message, WPARAM, LPARAM)
{
    if (message == WM_FILE_WATCH_CHANGES)
        m_owner.DeliverChanges();
    return 0;
}

void CFileEvent::DeliverChanges()
{
    std::vector<Change> changes;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Swapping the list out lets callbacks run without the lock, so they can call AddFile or
        // RemoveFile without deadlock. A second wake-up then finds an empty list and does nothing.
        changes.swap(m_changes);
    }
    for (const Change& change : changes)
        OnFileChanged(change.flags, change.path);
}

#pragma once
// A file written in pieces that replaces the file at its path only once it is complete: the
// pieces go to a temporary file in the same folder, which Commit() flushes to disk and renames
// over the target. Dropped without Commit(), it removes the temporary file and the old file
// stays as it was.
//
// Pieces are gathered in a staging block and written a few megabytes at a time. A file that
// outgrows the block (a large image) is written around the system's file cache where the
// file system allows it: the kernel then copies nothing, and the saved bytes do not push the
// user's other files out of the cache.

#include <cstddef>
#include <string>

class ReplacingFile {
public:
    // The new file gets `mode` (before the umask) when it is committed.
    explicit ReplacingFile(const std::string& path, unsigned mode = 0666);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // False when the temporary file could not be made.
    bool IsOpen() const { return m_fd >= 0; }
    // False when the bytes could not all be written; every later call fails too.
    bool Write(const void* data, std::size_t size);
    // Puts the complete file in place of the old one; false when any step fails, and then
    // nothing is left of the new file.
    bool Commit();

private:
    bool WriteStage();
    bool WriteOut(const char* bytes, std::size_t size);
    void LeaveDirect();
    void Discard();

    std::string m_path;
    std::string m_temporary;
    unsigned m_mode;
    int m_fd = -1;
    bool m_ok = true;
    bool m_direct = false;
    bool m_wroteStage = false;
    void* m_block = nullptr;   // the staging block as allocated
    char* m_stage = nullptr;   // its aligned start
    std::size_t m_staged = 0;  // bytes waiting in it
};

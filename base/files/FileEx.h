#pragma once
// The program's file object for readers and writers: open by path, read, write, seek,
// close. Its name queries answer from the path given to Open, without asking the system
// about the open file.

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/win_types.h"

class CFileEx {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        modeCreate = 0x1000, // create, or truncate an existing file
    };
    enum SeekPosition { begin = SEEK_SET, current = SEEK_CUR, end = SEEK_END };

    CFileEx() = default;
    // Closes a file that is still open.
    virtual ~CFileEx();
    CFileEx(const CFileEx&) = delete;
    CFileEx& operator=(const CFileEx&) = delete;

    // Opens `path` ('/' or '\' separators); FALSE when it cannot be opened (or is a folder).
    // A file still open is closed first.
    BOOL Open(const std::string& path, UINT flags);
    void Close();
    bool IsOpen() const { return m_file != nullptr; }

    // The number of bytes read; fewer at the end of the file, 0 on failure.
    UINT Read(void* buffer, UINT count);
    // FALSE when not every byte could be written.
    BOOL Write(const void* buffer, UINT count);
    // The new position, or -1 on failure.
    std::int64_t Seek(std::int64_t offset, SeekPosition from);
    std::int64_t GetPosition() const;
    // The file's length in bytes; 0 when not open.
    std::uint64_t GetLength() const;

    // The file name with its extension.
    virtual std::string GetFileName() const;
    // The title shown for the file: its name with extension.
    virtual std::string GetFileTitle() const;
    // The path given to Open.
    virtual std::string GetFilePath() const;

private:
    std::FILE* m_file = nullptr;
    std::string m_path;
};

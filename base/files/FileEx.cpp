/*
 * Wraps a C stdio stream, where a null pointer means that no file is open. Open turns the flags
 * into an fopen mode and stores stream and path only when the result is not a folder. Close drops
 * the stream but keeps the path, so the name queries still answer afterwards.
 */
#include "base/files/FileEx.h"

#include <sys/stat.h>

#include "base/files/FileFind.h"
#include "base/text/path_utils.h"

CFileEx::~CFileEx()
{
    Close();
}

BOOL CFileEx::Open(const std::string& path, UINT flags)
{
    Close();
    const char* mode = "rb";
    // modeCreate without modeReadWrite opens for writing only. modeRead is 0 and cannot be tested,
    // so it is what the default "rb" stands for.
    if (flags & modeCreate)
        mode = (flags & modeReadWrite) ? "w+b" : "wb";
    else if (flags & modeReadWrite)
        mode = "r+b";
    else if (flags & modeWrite)
        mode = "r+b"; // writing into an existing file keeps its bytes
    std::FILE* file = std::fopen(NativePath(path).c_str(), mode);
    if (!file)
        return FALSE;
    // fopen can open a folder for reading on Linux, so the type is checked on the open stream.
    struct stat st;
    if (::fstat(::fileno(file), &st) != 0 || S_ISDIR(st.st_mode)) {
        std::fclose(file);
        return FALSE;
    }
    m_file = file;
    m_path = path;
    return TRUE;
}

void CFileEx::Close()
{
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
}

UINT CFileEx::Read(void* buffer, UINT count)
{
    return m_file ? static_cast<UINT>(std::fread(buffer, 1, count, m_file)) : 0;
}

BOOL CFileEx::Write(const void* buffer, UINT count)
{
    return m_file && std::fwrite(buffer, 1, count, m_file) == count ? TRUE : FALSE;
}

std::int64_t CFileEx::Seek(std::int64_t offset, SeekPosition from)
{
    if (!m_file || ::fseeko(m_file, static_cast<off_t>(offset), from) != 0)
        return -1;
    return GetPosition();
}

std::int64_t CFileEx::GetPosition() const
{
    return m_file ? static_cast<std::int64_t>(::ftello(m_file)) : -1;
}

std::uint64_t CFileEx::GetLength() const
{
    struct stat st;
    // Buffered writes must reach the system first, or fstat would give a length without them.
    if (!m_file || std::fflush(m_file) != 0 || ::fstat(::fileno(m_file), &st) != 0)
        return 0;
    return static_cast<std::uint64_t>(st.st_size);
}

std::string CFileEx::GetFileName() const
{
    return std::string(FindFileNamePart(m_path));
}

std::string CFileEx::GetFileTitle() const
{
    // The call is virtual, so overriding GetFileName changes the title too.
    return GetFileName();
}

std::string CFileEx::GetFilePath() const
{
    return m_path;
}

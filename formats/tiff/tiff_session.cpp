/*
 * Opens TIFF files through per-open options and keeps the outcome in one flag. Each constructor
 * gets options from NewOptions, opens with them and frees them at once. After that the callbacks
 * run inside libtiff calls: OnError sets m_failed, and Close turns that flag into its result.
 */
#include "formats/tiff/tiff_session.h"

#include <cstdint>

#include <unistd.h>

namespace {
// No single buffer libtiff allocates for us may exceed this: damaged strip and tile sizes
// then fail the read instead of reserving gigabytes.
constexpr tmsize_t kMaxLibtiffAllocation = tmsize_t(1) << 30;
} // namespace

TIFFOpenOptions* TiffSession::NewOptions()
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options)
        return nullptr;
    // The object's own address is the handler context, so it must not move while the handle is
    // open.
    TIFFOpenOptionsSetErrorHandlerExtR(options, &TiffSession::OnError, this);
    TIFFOpenOptionsSetWarningHandlerExtR(options, &TiffSession::OnWarning, this);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxLibtiffAllocation);
    return options;
}

TiffSession::TiffSession(const char* path, const char* mode)
{
    if (TIFFOpenOptions* options = NewOptions()) {
        m_tiff = TIFFOpenExt(path, mode, options);
        TIFFOpenOptionsFree(options);
    }
}

TiffSession::TiffSession(int fd, const char* name, const char* mode)
{
    if (TIFFOpenOptions* options = NewOptions()) {
        m_tiff = TIFFFdOpenExt(fd, name, mode, options);
        TIFFOpenOptionsFree(options);
    }
    // TIFFFdOpenExt leaves the descriptor open when it fails, so ownership is honoured here, also
    // when no options could be allocated.
    if (!m_tiff)
        close(fd);
}

TiffSession::~TiffSession()
{
    Close();
}

bool TiffSession::Close()
{
    if (!m_tiff)
        return !m_failed;
    TIFFClose(m_tiff); // errors while flushing reach OnError
    m_tiff = nullptr;
    return !m_failed;
}

int TiffSession::OnError(TIFF*, void* session, const char*, const char*, va_list)
{
    static_cast<TiffSession*>(session)->m_failed = true;
    // Nonzero tells libtiff the message is handled, which keeps it from the global handler.
    return 1;
}

int TiffSession::OnWarning(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

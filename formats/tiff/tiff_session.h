#pragma once
// A TIFF handle whose libtiff errors are caught for this handle alone: they mark the session
// failed instead of going to the process-wide handlers, and warnings are dropped.

#include <tiffio.h>

class TiffSession {
public:
    // mode "r" or "w"; Get() is null when the file cannot be opened.
    TiffSession(const char* path, const char* mode);
    // The same over an open descriptor, which the session then owns; `name` is for libtiff.
    TiffSession(int fd, const char* name, const char* mode);
    ~TiffSession();
    TiffSession(const TiffSession&) = delete;
    TiffSession& operator=(const TiffSession&) = delete;

    TIFF* Get() const { return m_tiff; }
    bool Failed() const { return m_failed; }
    void MarkFailed() { m_failed = true; }
    void ClearFailed() { m_failed = false; }
    // Closes the file now (flushing a written one); false when that failed.
    bool Close();

private:
    TIFFOpenOptions* NewOptions();
    static int OnError(TIFF*, void* session, const char*, const char*, va_list);
    static int OnWarning(TIFF*, void*, const char*, const char*, va_list);

    TIFF* m_tiff = nullptr;
    bool m_failed = false;
};

/*
 * Recognises camera raw files by comparing a path's last extension with a fixed list. The same
 * extensions stand in the table of Associations.cpp; one added only here would get no MIME type
 * there.
 */
#include "base/files/CameraRawNames.h"

#include <strings.h>

const std::vector<const char*>& CameraRawExtensions()
{
    static const std::vector<const char*> raw = {".3fr", ".arw", ".bay", ".cr2", ".crw", ".cs1",
                                                 ".dc2", ".dcr", ".dng", ".erf", ".k25", ".kdc",
                                                 ".mrw", ".nef", ".nrw", ".orf", ".raf", ".raw",
                                                 ".rdc", ".rw2", ".pef", ".sr2", ".srf", ".x3f"};
    return raw;
}

bool IsCameraRawFileName(const std::string& path)
{
    // A dot followed by a '/' belongs to a folder: "shots.raw/img" is no raw file. "a.nef.bak" is
    // judged by ".bak" alone.
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos)
        return false;
    const char* extension = path.c_str() + dot;
    for (const char* raw : CameraRawExtensions())
        if (strcasecmp(extension, raw) == 0)
            return true;
    return false;
}

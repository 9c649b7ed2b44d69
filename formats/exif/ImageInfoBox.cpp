// The camera information of a file, from its Exif block or the raw decoder, shown as text.

#include "formats/exif/ImageInfoBox.h"

#include <cstring>

#include "base/files/FileTypeDetect.h"
#include "base/state/program_state.h"
#include "base/text/path_parts.h"
#include "formats/exif/ExifReader.h"
#include "formats/raw/RawDecoder.h"
#include "platform/message_box.h"

namespace {

// The camera record of the file as its type allows: the Exif block of a JPEG file, else
// the raw decoder for JPEG, TIFF and camera raw files.
std::unique_ptr<RawImageInfo> FindImageInfo(const char* path, WORD fileType)
{
    if (fileType == FILETYPE_JPEG)
        if (std::unique_ptr<RawImageInfo> info = ReadExifInfo(path))
            return info;
    if (fileType != FILETYPE_JPEG && fileType != FILETYPE_TIFF && fileType != FILETYPE_RAW)
        return nullptr;
    auto info = std::make_unique<RawImageInfo>();
    std::memset(info.get(), 0, sizeof(RawImageInfo));
    RawDecoder decoder;
    return decoder.ReadInfo(path, info.get()) ? std::move(info) : nullptr;
}

} // namespace

void ShowImageInfoBox(const RawImageInfo& info, WORD /*fileType*/, const char* caption)
{
    MessageBox(FormatImageInfo(info), caption ? caption : "", MB_OK | MB_ICONINFORMATION);
}

BOOL ShowImageInfo(const char* path, WORD fileType)
{
    if (!path)
        return FALSE;
    const std::unique_ptr<RawImageInfo> info = FindImageInfo(path, fileType);
    if (!info)
        return FALSE;
    ShowImageInfoBox(*info, fileType, GetFileNamePart(path).c_str());
    return TRUE;
}

std::string GetImageInfoText(const char* path)
{
    if (!path)
        return {};
    DetectFileTypeFromExtension(path);
    const WORD fileType = g_pProgramState ? g_pProgramState->currentFileType : 0;
    const std::unique_ptr<RawImageInfo> info = FindImageInfo(path, fileType);
    return info ? FormatImageInfo(*info) : std::string();
}

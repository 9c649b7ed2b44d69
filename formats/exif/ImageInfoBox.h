#pragma once
// Showing a file's camera information: the "File EXIF Information..." command's box.

#include <string>

#include "platform/win_types.h"

struct RawImageInfo;

// Shows the camera information of the file of type `fileType` (JPEG: its Exif block, else
// the raw decoder; TIFF and camera raw: the raw decoder) in an information box captioned
// with the file name. FALSE when no source had any: nothing is shown then.
BOOL ShowImageInfo(const char* path, WORD fileType);
// The information box of a record.
void ShowImageInfoBox(const RawImageInfo& info, WORD fileType, const char* caption);
// The text ShowImageInfo would show for the file, its type taken from its extension; empty
// when nothing is found.
std::string GetImageInfoText(const char* path);

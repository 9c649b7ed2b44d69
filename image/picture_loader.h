#pragma once
// The picture loader that stands behind the JPEG and TIFF readers: it reads a file by its
// content, so that a picture saved under the wrong extension still opens. The formats
// register a plain picture reader for each type they read (RegisterBuiltInImageFormats).

#include "platform/global_memory.h"
#include "res/file_type_codes.h"

// A new packed DIB of the picture in the file at `path`, read without a document's load
// information and without asking the user anything; null when it does not read.
using ImagePictureReader = HGLOBAL (*)(const char* path);

// Registers the reader of a type's content and returns the one registered before (tests put
// it back); null removes it.
ImagePictureReader RegisterPictureReader(FileTypeCode code, ImagePictureReader reader);

// A new packed DIB of the picture the file holds, read by the picture reader of the type its
// first bytes show; null when no picture reader knows them or the reader fails. It never
// calls CDibImage::LoadFile, so a failing reader cannot lead back here.
HGLOBAL LoadPictureAsDib(const char* path);

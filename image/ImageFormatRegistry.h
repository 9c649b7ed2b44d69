#pragma once
// The image's load and save dispatch: the readers and writers of image file formats, by
// file-type code and by save format, and the decoders of pictures held in memory.
// CDibImage::LoadFile, ExportImage and the built-in pictures look them up here. The formats
// lie above the image: each registers its own from its Register...Format function, which
// RegisterBuiltInImageFormats (formats/BuiltInImageFormats.h) calls at start-up.

#include "platform/global_memory.h"
#include "platform/win_types.h"
#include "res/file_type_codes.h"

class CDibImage;
struct ImageSaveRequest;

// Save formats (index of a save request).
inline constexpr int kSaveFormatBmp = 0;
inline constexpr int kSaveFormatDib = 1;
inline constexpr int kSaveFormatRle = 2;
inline constexpr int kSaveFormatGif = 3;
inline constexpr int kSaveFormatJpeg = 4;
inline constexpr int kSaveFormatPcx = 5;
inline constexpr int kSaveFormatTga = 6;
inline constexpr int kSaveFormatTiff = 7;
inline constexpr int kSaveFormatPng = 10;
inline constexpr int kSaveFormatNone = 11;

// What a reader gives CDibImage::LoadFile: at most one of the three is set.
struct ImageReadResult {
    HGLOBAL dib = nullptr;        // a packed DIB, widened and attached by LoadFile
    CDibImage* image = nullptr;   // a new image whose DIB and alpha LoadFile takes over
    LRESULT finished = 0;         // the reader completed the load: LoadFile returns this
                                  // (1, 2 for a declined open, or an ImportImage pointer)
};

// Reads `path` for `target` (the image being loaded; its document may be null). A reader
// may set the image's load fields (m_nCompression, m_nOrigBitCount) and the document's load
// information. An empty result is a failure.
using ImageFileReader = ImageReadResult (*)(const char* path, CDibImage& target);
// Writes the request's DIB to request.path; non-zero on success.
using ImageFileWriter = int (*)(ImageSaveRequest& request);

// A new packed DIB decoded from `size` bytes of a file's content; null when they do not
// decode.
using ImageMemoryDecoder = HGLOBAL (*)(const BYTE* data, std::size_t size);

// Null when no reader, writer or decoder is registered.
ImageFileReader FindImageReader(FileTypeCode code);
ImageFileWriter FindImageWriter(int saveFormat);
ImageMemoryDecoder FindImageDecoder(FileTypeCode code);
// Register and return the one registered before (tests put it back).
ImageFileReader RegisterImageReader(FileTypeCode code, ImageFileReader reader);
ImageFileWriter RegisterImageWriter(int saveFormat, ImageFileWriter writer);
ImageMemoryDecoder RegisterImageDecoder(FileTypeCode code, ImageMemoryDecoder decoder);

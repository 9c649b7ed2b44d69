#pragma once
// TIFF files through libtiff: every page of the first page's kind becomes a layer of an
// ImportImage, extra samples become channels; one image is written as a single page.

#include "platform/global_memory.h"
#include "platform/win_types.h"

class CImageDoc;
class TiffSession;
struct ImportImage;

// A new import image of the file's pages, or null when the file cannot be opened, has no
// page or is damaged. The caller frees it with import_image_free.
ImportImage* ReadTiffFile(const char* path);
// The page loop of ReadTiffFile over an open file of `pageCount` pages; null when the read
// failed. An image whose pages were all skipped comes back without layers.
ImportImage* ReadTiffPages(const char* path, TiffSession& session, int pageCount);

// Writes a DIB of 8 bits or fewer as a palette page, of 24 bits as RGB; with `alpha` (a
// top-down plane of width x height bytes) each pixel is followed by an unassociated alpha
// sample, and a palette of greys is stored as grey values. Its red and blue
// bytes are expected exchanged already. The document (may be null) supplies compression,
// resolution, comment and ICC profile. 1 when every row was written, else 0.
int WriteTiffFile(const char* path, HGLOBAL dib, const BYTE* alpha, CImageDoc* doc);

// Registers the reader for file type 208 and the writer for save format 7.
void RegisterTiffFormat();

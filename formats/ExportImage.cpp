/*
 * Copies the DIB header's values into the request before testing the write flag, so a convert-only
 * request returns 1 with its source fields filled.
 */
#include "formats/ExportImage.h"

#include "formats/ImageFormatRegistry.h"
#include "image/dib.h"

int ExportImage(ImageSaveRequest* request)
{
    BITMAPINFOHEADER header;
    if (!request || !dib_get_info_header(request->dib, &header))
        return 0;
    request->sourceCompression = int(header.biCompression);
    request->sourceBits = header.biBitCount;
    if (!request->write)
        return 1;
    ImageFileWriter writer = FindImageWriter(request->format);
    return writer ? writer(*request) : 0;
}

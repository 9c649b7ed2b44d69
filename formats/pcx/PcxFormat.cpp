/*
 * Connects the PCX reader and writer to the image registry. Reading also hands the file's
 * resolution to the target's document, and writing takes the resolution from the request's
 * document.
 */
#include <cmath>
#include <string>
#include <vector>

#include "formats/pcx/PcxFile.h"
#include "formats/read_result_with_alpha.h"
#include "image/DibImage.h"
#include "image/ImageFormatRegistry.h"
#include "image/ImageSaveRequest.h"
#include "image/dib.h"
#include "image/image_document_sink.h"
#include "platform/message_box.h"

namespace {

ImageReadResult read_pcx_for_image(const char* path, CDibImage& target)
{
    std::vector<BYTE> alpha;
    HGLOBAL dib = ReadPcxFile(nullptr, path, nullptr, &alpha);
    BITMAPINFOHEADER header;
    CImageDoc* doc = target.GetDocument();
    // The DIB's pixels per metre go back to dots per inch: 11811 gives 299.9994, rounded to 300.
    // Unless both axes are positive, the document's resolution is left alone.
    if (doc && dib && dib_get_info_header(dib, &header) && header.biXPelsPerMeter > 0 &&
        header.biYPelsPerMeter > 0)
        image_document_sink().set_resolution(doc,
                                             int(std::lround(header.biXPelsPerMeter * 2.54 / 100)),
                                             int(std::lround(header.biYPelsPerMeter * 2.54 / 100)));
    return ReadResultWithAlpha(dib, alpha);
}

int write_pcx_request(ImageSaveRequest& request)
{
    BITMAPINFOHEADER header;
    if (!dib_get_info_header(request.dib, &header))
        return 0;
    // WritePcxFile refuses such a width too, but only by returning 0; testing first lets the user
    // learn why. At 24 bits, 65,535 pixels need an even 65,536 bytes per plane line, one more than
    // 16 bits hold.
    if (!PcxWidthFits(int(header.biWidth), header.biBitCount)) {
        AfxMessageBox("A PCX file cannot hold an image " + std::to_string(header.biWidth) +
                          " pixels wide (65,534 at most for 8 and 24 bits per pixel).",
                      MB_OK | MB_ICONWARNING);
        return 0;
    }
    const CImageDoc* doc = request.document;
    return WritePcxFile(request.dib, request.path.c_str(),
                        doc ? image_document_sink().resolution_x(doc) : 0,
                        doc ? image_document_sink().resolution_y(doc) : 0);
}

} // namespace

void RegisterPcxFormat()
{
    RegisterImageReader(FILETYPE_PCX, &read_pcx_for_image);
    RegisterImageWriter(kSaveFormatPcx, &write_pcx_request);
}

#include "base/text/path_parts.h"
#include "document/ImageDoc.h"
#include "document/OptimizeDlg.h"
#include "formats/ImageFormatRegistry.h"
#include "formats/ImageSaveRequest.h"
#include "formats/jpeg/JpegFile.h"
#include "formats/jpeg/jpeg_markers.h"
#include "image/DibImage.h"
#include "platform/message_box.h"

namespace {

constexpr int kDefaultDpi = 72;

ImageReadResult read_jpeg_for_image(const char* path, CDibImage& target)
{
    int progressive = 0;
    bool damaged = false;
    ImageReadResult result;
    result.dib = ReadJpegFile(path, &progressive, &damaged);
    if (!result.dib)
        return result;
    if (damaged && target.GetDocument())
        AfxMessageBox("\"" + GetFileNamePart(path) +
                          "\" has damaged data; it was opened as far as it could be read.",
                      MB_OK | MB_ICONINFORMATION);
    target.m_nOrigBitCount = 24;
    if (CImageDoc* doc = target.GetDocument()) {
        if (COptimizeDlg* settings = doc->GetOptimizeDlg())
            settings->m_bProgressive = progressive;
        doc->SetBitDepth(24);
        ReadJpegMarkers(path, doc);
    }
    return result;
}

bool progressive_of(const CImageDoc& doc)
{
    const COptimizeDlg* settings = doc.GetOptimizeDlg();
    return settings && settings->m_bProgressive;
}

// Profiles and application markers only libjpeg's writer carries.
bool holds_marker_blocks(const CImageDoc& doc)
{
    if (doc.FindMetadataBlock(kIccBlockName, nullptr) || doc.FindMetadataBlock(kIptcBlockName, nullptr))
        return true;
    for (int n = 1; n <= 15; ++n) {
        const std::string name = "APP" + std::to_string(n);
        if (doc.FindMetadataBlock(name.c_str(), nullptr))
            return true;
    }
    return false;
}

int write_jpeg_request(ImageSaveRequest& request)
{
    const char* path = request.path.c_str();
    CImageDoc* doc = request.document;
    if (doc && (progressive_of(*doc) || holds_marker_blocks(*doc)))
        return WriteJpegWithMarkers(path, request.dib, request.quality, progressive_of(*doc), doc,
                                    request.markerOption);
    const int xDpi = doc ? doc->GetResolutionX() : kDefaultDpi;
    const int yDpi = doc ? doc->GetResolutionY() : kDefaultDpi;
    return WriteJpegFile(request.dib, path, request.quality, FALSE, request.comment, xDpi, yDpi);
}

} // namespace

void RegisterJpegFormat()
{
    RegisterImageReader(FILETYPE_JPEG, &read_jpeg_for_image);
    RegisterImageWriter(kSaveFormatJpeg, &write_jpeg_request);
}

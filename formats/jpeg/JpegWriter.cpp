/*
 * Gathers the markers to be written with a JPEG and hands them, with the pixels and settings, to
 * the shared encoder. One entry point adds at most a comment; the other collects the comment,
 * profiles and application data from a document's blocks. Data too long for one marker is split
 * over several, except the comment, which is cut. The list order matters, since it is built in the
 * order the markers are meant to have in the file.
 */
#include <cstdio>
#include <cstring>

#include "formats/MetadataBlock.h"
#include "formats/jpeg/JpegFile.h"
#include "formats/jpeg/jpeg_encode.h"
#include "formats/jpeg/jpeg_markers.h"
#include "image/dib.h"
#include "image/image_document_sink.h"

namespace {

// A marker's 16-bit length field counts its own two bytes, which leaves 65535 - 2 for data.
constexpr std::size_t kMaxMarkerData = 65533;
constexpr std::size_t kIccChunkData = kMaxMarkerData - kIccHeaderSize;
constexpr std::size_t kIptcChunkData = 65500;

void add_comment(std::vector<JpegMarker>& markers, const char* text, std::size_t limit)
{
    // The text may lack a terminator: the scan stops at the first NUL, the given limit or the
    // marker's capacity, whichever comes first.
    const std::size_t length = strnlen(text, std::min(limit, kMaxMarkerData));
    if (length > 0)
        markers.push_back({JPEG_COM, std::vector<BYTE>(text, text + length)});
}

const MetadataRecord* find_record(const CImageDoc& doc, const char* name)
{
    int size = 0;
    const void* data = image_document_sink().find_metadata_block(&doc, name, &size);
    if (!data || size != int(sizeof(MetadataRecord)))
        return nullptr;
    const auto* record = static_cast<const MetadataRecord*>(data);
    // Empty records count as absent, so the splitting code below can rely on a positive length and
    // a non-null pointer.
    return record->length > 0 && record->bytes ? record : nullptr;
}

// The profile in chunks, each behind "ICC_PROFILE", a NUL, its number from 1 and the count.
void add_icc_profile(std::vector<JpegMarker>& markers, const MetadataRecord& profile)
{
    const std::size_t length = std::size_t(profile.length);
    // Rounds up, so one byte more than a full chunk gives a count of 2. The count has to be known
    // beforehand because each chunk header states it.
    const std::size_t count = (length + kIccChunkData - 1) / kIccChunkData;
    if (count > 255)
        return; // more chunks than a sequence byte can number
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t start = i * kIccChunkData;
        // Only the last chunk can be shorter than the full size.
        const std::size_t size = std::min(kIccChunkData, length - start);
        JpegMarker marker{JPEG_APP0 + 2, {}};
        marker.data.assign(kIccSignature, kIccSignature + sizeof kIccSignature);
        marker.data.push_back(BYTE(i + 1));
        marker.data.push_back(BYTE(count));
        marker.data.insert(marker.data.end(), profile.bytes + start, profile.bytes + start + size);
        markers.push_back(std::move(marker));
    }
}

// Photoshop resource data, padded to an even length in each marker.
void add_iptc_profile(std::vector<JpegMarker>& markers, const MetadataRecord& profile)
{
    const std::size_t length = std::size_t(profile.length);
    // Each marker repeats the signature in front of its part of the data. The chunk size is even,
    // so a padding byte can only be needed in the last marker.
    for (std::size_t start = 0; start < length; start += kIptcChunkData) {
        const std::size_t size = std::min(kIptcChunkData, length - start);
        JpegMarker marker{JPEG_APP0 + 13, {}};
        marker.data.assign(kPhotoshopSignature, kPhotoshopSignature + sizeof kPhotoshopSignature);
        marker.data.insert(marker.data.end(), profile.bytes + start, profile.bytes + start + size);
        if (size % 2)
            marker.data.push_back(0);
        markers.push_back(std::move(marker));
    }
}

// The record's bytes as consecutive markers; the number comes from the record's own name.
void add_app_record(std::vector<JpegMarker>& markers, int number, const MetadataRecord& record)
{
    int named = 0;
    // Skips up to three letters and reads the number after them, so "APP5" gives 5. A name that
    // does not fit, or a number outside 1 to 15 as in "APP16", leaves the caller's number in
    // force.
    if (record.name && std::sscanf(record.name, "%*3[A-Za-z]%d", &named) == 1 && named >= 1
        && named <= 15)
        number = named;
    const std::size_t length = std::size_t(record.length);
    // A record of 70000 bytes becomes two markers with the same code, of 65533 and 4467 bytes.
    // Nothing in them marks the split.
    for (std::size_t start = 0; start < length; start += kMaxMarkerData) {
        const std::size_t size = std::min(kMaxMarkerData, length - start);
        markers.push_back(
            {JPEG_APP0 + number,
             std::vector<BYTE>(record.bytes + start, record.bytes + start + size)});
    }
}

std::vector<JpegMarker> markers_of(const CImageDoc& doc, BOOL keepApp2)
{
    std::vector<JpegMarker> markers;
    int size = 0;
    // The block's size bounds the comment scan, and a negative size is taken as 0, which adds no
    // comment.
    if (const auto* comment = static_cast<const char*>(
            image_document_sink().find_metadata_block(&doc, "comment", &size)))
        add_comment(markers, comment, std::size_t(std::max(size, 0)));
    if (const MetadataRecord* icc = find_record(doc, kIccBlockName))
        add_icc_profile(markers, *icc);
    if (const MetadataRecord* iptc = find_record(doc, kIptcBlockName))
        add_iptc_profile(markers, *iptc);
    for (int n = 1; n <= 15; ++n) {
        if (n == 2 && !keepApp2)
            continue;
        char name[8];
        std::snprintf(name, sizeof name, "APP%d", n);
        // The lookup yields one record per name, and a block that is not a single non-empty record
        // is passed over.
        if (const MetadataRecord* record = find_record(doc, name))
            add_app_record(markers, n, *record);
    }
    return markers;
}

} // namespace

int WriteJpegFile(HGLOBAL dib, const char* path, int quality, BOOL progressive,
                  const char* comment, int xDpi, int yDpi)
{
    // Checked before any marker is built, so a DIB of another depth returns 0 without the encoder
    // being called.
    if (dib_handle_bit_count(dib) != 24)
        return 0;
    std::vector<JpegMarker> markers;
    if (comment)
        add_comment(markers, comment, kMaxMarkerData);
    return write_jpeg_dib(path, dib, {quality, progressive, xDpi, yDpi}, markers) ? 1 : 0;
}

int WriteJpegWithMarkers(const char* path, HGLOBAL dib, int quality, BOOL progressive,
                         CImageDoc* doc, BOOL keepApp2)
{
    // With a null document both resolutions stay 0 and the marker list stays empty, so just the
    // pixels, quality and progressive choice reach the encoder.
    JpegEncodeSettings settings{quality, progressive, 0, 0};
    std::vector<JpegMarker> markers;
    if (doc) {
        // Stored in 16 bits, as the JFIF marker holds them.
        settings.xDpi = image_document_sink().resolution_x(doc) & 0xFFFF;
        settings.yDpi = image_document_sink().resolution_y(doc) & 0xFFFF;
        markers = markers_of(*doc, keepApp2);
    }
    return write_jpeg_dib(path, dib, settings, markers) ? 1 : 0;
}

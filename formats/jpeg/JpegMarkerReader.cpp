/*
 * Turns the markers and JFIF density of a JPEG file into metadata blocks and a resolution on a
 * document, without decoding pixels. The whole file is read into memory, libjpeg parses the header
 * with the wanted markers saved, and the saved list is then walked once. Most markers become a
 * block at once, but ICC chunks are gathered and joined after the walk, because they may come in
 * any order. The marker bytes belong to the codec, so it is destroyed only after everything has
 * been copied into blocks.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "base/files/FileContents.h"
#include "formats/MetadataBlock.h"
#include "formats/jpeg/JpegFile.h"
#include "formats/jpeg/jpeg_error_trap.h"
#include "formats/jpeg/jpeg_markers.h"
#include "image/image_document_sink.h"

namespace {

constexpr std::size_t kMaxJpegFileBytes = std::size_t(1) << 30;
constexpr std::size_t kPhotoshopSignatureSize = sizeof kPhotoshopSignature;
// Sound of a camera travels in the fifth and later plain APP2 markers, behind a header.
constexpr int kFirstSoundMarker = 5;
constexpr std::size_t kFirstSoundHeader = 41;
constexpr std::size_t kLaterSoundHeader = 13;

// Reads the header with every marker of interest saved; the error trap jumps back here.
// On success the caller walks codec->marker_list and then destroys the codec.
bool read_header(jpeg_decompress_struct* codec, JpegErrorTrap* trap, const BYTE* data,
                 std::size_t size)
{
    // Zeroing lets the error path destroy a codec whose creation failed: libjpeg's destroy skips a
    // null memory manager.
    std::memset(codec, 0, sizeof *codec);
    codec->err = jpeg_error_trap_init(trap);
    // The jump target is valid only while this function is running. After a successful return the
    // caller may make only libjpeg calls that cannot raise an error, such as the destroy.
    if (setjmp(trap->jump)) {
        jpeg_destroy_decompress(codec);
        return false;
    }
    jpeg_create_decompress(codec);
    jpeg_mem_src(codec, data, static_cast<unsigned long>(size));
    // APP0 (JFIF) and APP14 (Adobe) keep libjpeg's own reading.
    jpeg_save_markers(codec, JPEG_COM, 0xFFFF);
    for (int n = 1; n <= 15; ++n) {
        if (n != 14)
            jpeg_save_markers(codec, JPEG_APP0 + n, 0xFFFF);
    }
    // TRUE makes a file with tables but no image an error. Reading stops at the first scan, so
    // markers placed after it are not collected.
    jpeg_read_header(codec, TRUE);
    return true;
}

void append_record_block(CImageDoc& doc, const char* blockName, const char* recordName,
                         const BYTE* bytes, std::size_t length)
{
    MetadataRecord record{metadata_strdup(recordName), int(length),
                          metadata_bytes_dup(bytes, int(length))};
    image_document_sink().add_metadata_block(
        &doc, metadata_block_new(blockName, 1, 0, &record, METADATA_KIND_RECORD));
}

MetadataRecord* find_record(CImageDoc& doc, const char* name)
{
    int size = 0;
    void* data = image_document_sink().find_metadata_block(&doc, name, &size);
    // A block counts as a record only when its size is exactly that of one MetadataRecord; a block
    // of another shape under the same name is treated as absent.
    return data && size == int(sizeof(MetadataRecord)) ? static_cast<MetadataRecord*>(data)
                                                        : nullptr;
}

void append_to_record(MetadataRecord& record, const BYTE* bytes, std::size_t length)
{
    // The record is changed in place, so the block that holds it sees the longer data. The new
    // buffer comes from new[] to match the delete[] here and on the next append.
    BYTE* joined = new BYTE[std::size_t(record.length) + length];
    std::copy_n(record.bytes, record.length, joined);
    std::copy_n(bytes, length, joined + record.length);
    delete[] record.bytes;
    record.bytes = joined;
    record.length += int(length);
}

// One piece of a profile, with its number and the total count as stated in its marker. The bytes
// point into the codec's saved marker just past the ICC header, so they are valid only until the
// codec is destroyed.
struct IccChunk {
    int number;
    int count;
    const BYTE* bytes;
    std::size_t length;
};

bool is_icc_chunk(const jpeg_marker_struct& marker)
{
    // The length test comes first, so that the signature, and later the number and count bytes at
    // offsets 12 and 13, can be read without passing the end.
    return marker.data_length >= kIccHeaderSize
        && std::memcmp(marker.data, kIccSignature, sizeof kIccSignature) == 0;
}

// Plain APP2 data: all of it in one "APP2" block, sound from the fifth marker on.
class App2Collector {
public:
    explicit App2Collector(CImageDoc& doc) : m_doc(doc) {}

    // The full marker, headers included, goes into the APP2 block, and sound is an extra copy
    // without its header. With 100-byte markers, the fifth starts the sound block with 100 - 41 =
    // 59 bytes and the sixth appends 100 - 13 = 87.
    void Add(const BYTE* bytes, std::size_t length)
    {
        if (MetadataRecord* all = find_record(m_doc, kApp2BlockName))
            append_to_record(*all, bytes, length);
        else
            append_record_block(m_doc, kApp2BlockName, kApp2BlockName, bytes, length);
        // Every plain marker advances the count, even one too short to hold sound, so the position
        // in the file decides which header size applies.
        ++m_count;
        if (m_count == kFirstSoundMarker && length > kFirstSoundHeader) {
            append_record_block(m_doc, kSoundBlockName, kSoundBlockName,
                                bytes + kFirstSoundHeader, length - kFirstSoundHeader);
        } else if (m_count > kFirstSoundMarker && length > kLaterSoundHeader) {
            if (MetadataRecord* sound = find_record(m_doc, kSoundBlockName))
                append_to_record(*sound, bytes + kLaterSoundHeader, length - kLaterSoundHeader);
        }
    }

private:
    CImageDoc& m_doc;
    int m_count = 0;
};

// Joins the chunks by their numbers when they form one whole profile (1 to count, each
// once); otherwise they are kept as plain APP2 data so nothing is lost.
void add_icc_profile(CImageDoc& doc, std::vector<IccChunk>& chunks, App2Collector& app2)
{
    if (chunks.empty())
        return;
    std::stable_sort(chunks.begin(), chunks.end(),
                     [](const IccChunk& a, const IccChunk& b) { return a.number < b.number; });
    bool whole = true;
    // After the sort, position i must hold number i + 1, which catches gaps and duplicates
    // together. Numbers 1, 2, 3 with a count of 3 pass; 1, 1, 2 fail at the second chunk, where 2
    // is expected.
    for (std::size_t i = 0; i < chunks.size(); ++i)
        whole = whole && chunks[i].number == int(i + 1) && chunks[i].count == int(chunks.size());
    if (!whole) {
        // Stepping back by the header size restores the marker as it stood in the file. These
        // markers join the collector after the plain ones and advance the same count.
        for (const IccChunk& chunk : chunks)
            app2.Add(chunk.bytes - kIccHeaderSize, chunk.length + kIccHeaderSize);
        return;
    }
    std::vector<BYTE> profile;
    for (const IccChunk& chunk : chunks)
        profile.insert(profile.end(), chunk.bytes, chunk.bytes + chunk.length);
    append_record_block(doc, kIccBlockName, "ICC_PROFILE", profile.data(), profile.size());
}

void add_photoshop_block(CImageDoc& doc, const jpeg_marker_struct& marker)
{
    // The strict comparison guarantees at least one byte after the signature. Only the first ten
    // characters are matched, ignoring case, yet the full signature length is cut off.
    if (marker.data_length <= kPhotoshopSignatureSize
        || strncasecmp(reinterpret_cast<const char*>(marker.data), "Photoshop ", 10) != 0)
        return;
    append_record_block(doc, kIptcBlockName, "IPTC", marker.data + kPhotoshopSignatureSize,
                        marker.data_length - kPhotoshopSignatureSize);
}

void add_comment_block(CImageDoc& doc, const jpeg_marker_struct& marker)
{
    // Marker data need not end in a NUL, so it is copied into a string first and then cut at the
    // first NUL, if it has one. The stored size includes the terminator.
    std::string text(reinterpret_cast<const char*>(marker.data), marker.data_length);
    text.resize(std::strlen(text.c_str()));
    if (!text.empty())
        image_document_sink().add_metadata_block(
            &doc, metadata_block_new("comment", 1, DWORD(text.size() + 1), text.c_str(),
                                     METADATA_KIND_BYTES));
}

void add_marker_blocks(CImageDoc& doc, const jpeg_decompress_struct& codec)
{
    App2Collector app2(doc);
    std::vector<IccChunk> iccChunks;
    for (const jpeg_marker_struct* marker = codec.marker_list; marker; marker = marker->next) {
        if (marker->data_length == 0)
            continue; // a length field below 3 carries nothing
        const int code = marker->marker;
        if (code == JPEG_COM) {
            add_comment_block(doc, *marker);
        } else if (code == JPEG_APP0 + 13) {
            add_photoshop_block(doc, *marker);
        } else if (code == JPEG_APP0 + 2 && is_icc_chunk(*marker)) {
            iccChunks.push_back({marker->data[12], marker->data[13],
                                 marker->data + kIccHeaderSize,
                                 marker->data_length - kIccHeaderSize});
        } else if (code == JPEG_APP0 + 2) {
            app2.Add(marker->data, marker->data_length);
        } else {
            // The longest name, "APP15", takes six bytes with its terminator.
            char name[8];
            std::snprintf(name, sizeof name, "APP%d", code - JPEG_APP0);
            append_record_block(doc, name, name, marker->data, marker->data_length);
        }
    }
    add_icc_profile(doc, iccChunks, app2);
}

// Dots per inch from the JFIF density, rounded so that a written value reads back.
void take_resolution(CImageDoc& doc, const jpeg_decompress_struct& codec)
{
    if (!codec.saw_JFIF_marker || codec.density_unit == 0)
        return;
    // Unit 2 is dots per centimetre: 118 gives 118 * 2.54 = 299.72, stored as 300. Unit 0, skipped
    // above, gives only an aspect ratio.
    const double scale = codec.density_unit == 2 ? 2.54 : 1.0;
    image_document_sink().set_resolution(&doc, int(std::lround(codec.X_density * scale)),
                                         int(std::lround(codec.Y_density * scale)));
}

} // namespace

int ReadJpegMarkers(const char* path, CImageDoc* doc)
{
    // libjpeg reads straight from this buffer without copying it, so it must outlive the codec.
    std::string bytes;
    if (!path || !doc || !ReadFileContents(path, kMaxJpegFileBytes, bytes))
        return 0;
    jpeg_decompress_struct codec;
    JpegErrorTrap trap;
    if (!read_header(&codec, &trap, reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()))
        return 0;
    add_marker_blocks(*doc, codec);
    take_resolution(*doc, codec);
    jpeg_destroy_decompress(&codec);
    return 1;
}

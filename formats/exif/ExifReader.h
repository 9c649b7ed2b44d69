#pragma once
// The camera information of a JPEG file: its Exif block (a TIFF-structured directory tree in
// an APP1 segment), its comment and its frame header, read into a RawImageInfo record.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "formats/raw/RawImageInfo.h"
#include "platform/win_types.h"

class ExifReader {
public:
    // Fills `info` (borrowed, zeroed by the caller), or a record of the reader's own.
    explicit ExifReader(RawImageInfo* info = nullptr);

    // Reads the sections of the JPEG file up to its first scan. FALSE with an error text
    // when the file is damaged.
    BOOL ReadSections(std::FILE* file);
    // Parses an Exif block (the APP1 payload after its two length bytes); TRUE when the
    // directory tree parsed.
    BOOL ParseExifBlock(const BYTE* data, std::size_t length);
    // Copies a comment section (its two length bytes first) into the record.
    void TakeComment(const BYTE* section, std::size_t length);
    // Takes height, width, colour and process from a start-of-frame section.
    void TakeFrameHeader(const BYTE* section, std::size_t length, int marker);

    RawImageInfo& Info() { return *m_info; }
    const std::string& ErrorText() const { return m_error; }
    // Where the embedded thumbnail lies in the Exif block (from its TIFF header); 0 when none.
    uint32_t ThumbnailOffset() const { return m_thumbnailOffset; }
    uint32_t ThumbnailSize() const { return m_thumbnailSize; }

private:
    struct Block {
        const BYTE* base; // the TIFF header
        uint32_t length;
    };
    struct Section {
        std::vector<BYTE> data; // the two length bytes, then the payload
        int marker;
    };

    BOOL Fail(const char* text);
    BOOL ParseDirectory(const Block& block, uint32_t dirOffset, int depth);
    void ApplyTag(int tag, int format, const BYTE* value, uint32_t byteCount);
    BOOL FollowLink(const Block& block, uint32_t offset, int depth);
    double ValueAsDouble(const BYTE* value, int format) const;
    unsigned Read16(const BYTE* p) const;
    uint32_t Read32(const BYTE* p) const;

    std::unique_ptr<RawImageInfo> m_owned;
    RawImageInfo* m_info;
    std::string m_error;
    bool m_motorola = false;
    int m_largestDimension = 0;
    uint32_t m_thumbnailOffset = 0;
    uint32_t m_thumbnailSize = 0;
    std::vector<uint32_t> m_visitedDirectories;
    std::vector<Section> m_sections;
};

// The record of a JPEG file with a valid Exif block; null otherwise.
std::unique_ptr<RawImageInfo> ReadExifInfo(const char* path);

// The record as the fixed multi-line text the information box shows.
std::string FormatImageInfo(const RawImageInfo& info);

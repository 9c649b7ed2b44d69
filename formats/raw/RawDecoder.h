#pragma once
// Camera raw files developed through LibRaw with the program's "Raw" settings: one decoder
// per file, used for one entry and destroyed.

#include <cstdint>
#include <ctime>
#include <memory>
#include <vector>

#include "platform/win_types.h"

class CDibImage;
class RawLibrary;
struct RawImageInfo;

class RawDecoder {
public:
    // Copies the five "Raw" settings of the program; later changes reach the next decoder.
    RawDecoder();
    virtual ~RawDecoder();
    RawDecoder(const RawDecoder&) = delete;
    RawDecoder& operator=(const RawDecoder&) = delete;

    // A new 24-bit image of the developed file, or null.
    CDibImage* Load(const char* path);
    // The decoding run. A go-on flag that reads 0 cancels between output rows; the
    // information record is not used here (ReadInfo fills it).
    CDibImage* main(const char* path, int* goOn, RawImageInfo* info);

    // Camera information without developing (RawDecoderInfo.cpp). FALSE when no camera maker
    // was recognised; the record is then left as it was.
    BOOL ReadInfo(const char* path, RawImageInfo* info);
    // A new record (free with delete), or null.
    RawImageInfo* NewInfo(const char* path);
    // The camera time (seconds since 1970) into `out`; 1 when the file has one.
    int GetTimestamp(const char* path, int64_t* out);
    // Sets the file's access and modification times to the camera time; 1 when done.
    int SetFileTimeFromCamera(const char* path);
    // The size of the developed image; FALSE when no camera maker was recognised.
    BOOL GetOutputSize(const char* path, SIZE* out);
    SIZE GetOutputSize(const char* path);
    // A new 24-bit image of the embedded thumbnail, or null. The sensor size and the camera
    // time are stored when asked.
    CDibImage* LoadThumbnail(const char* path, int* goOn, SIZE* rawSize, std::tm* time);

    // Raw access for the development interface.
    RawLibrary& Library() { return *m_library; }
    // Opens and identifies `path`; false when it cannot be opened or is not recognised.
    bool Identify(const char* path);

private:
    enum class TimestampMode { Get, SetFileTime };
    int FileTimestamp(const char* path, int64_t* out, TimestampMode mode);
    void ApplySettings();
    // The bad-pixel list of the library, only from beside the raw file.
    void UseBadPixelsBeside(const char* path);
    // The output white level: 8192, or from the histogram when brightening automatically.
    int WhiteLevel() const;
    void FillHistogram();
    CDibImage* write_ppm_mem1(int* goOn);

    std::unique_ptr<RawLibrary> m_library;
    std::vector<uint32_t> m_histogram; // 8192 values x 4 colours, developed values >> 3
    std::vector<char> m_badPixelsPath;

    int m_whiteBalance = 0; // 0 camera, 1 automatic, 2 and 3 none
    int m_cameraMatrix = 1; // negative: follow the white balance
    int m_highlight = 0;
    int m_quality = 3;
    int m_autoExposure = 1;
};

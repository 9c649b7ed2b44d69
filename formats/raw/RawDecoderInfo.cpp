// What the raw decoder tells about a file without developing it: the information record,
// the camera time, the developed size and the embedded thumbnail.

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

#include "formats/jpeg/JpegFile.h"
#include "formats/raw/RawDecoder.h"
#include "formats/raw/RawImageInfo.h"
#include "formats/raw/RawLibrary.h"
#include "image/DibImage.h"

namespace {

template <std::size_t N> void copy_text(char (&to)[N], const char* from)
{
    std::strncpy(to, from, N - 1);
    to[N - 1] = '\0';
}

// The calendar text of `time` in local time, "Thu Jan  1 00:00:00 1970\n"; empty when the
// time cannot be converted.
void calendar_text(char (&to)[30], time_t time)
{
    std::tm local{};
    to[0] = '\0';
    if (localtime_r(&time, &local))
        std::strftime(to, sizeof to, "%a %b %e %H:%M:%S %Y\n", &local);
}

struct ProcessedImageFree {
    void operator()(libraw_processed_image_t* image) const { LibRaw::dcraw_clear_mem(image); }
};

// Thumbnail JPEGs are decoded one at a time across the process.
std::mutex& jpeg_thumb_lock()
{
    static std::mutex lock;
    return lock;
}

} // namespace

BOOL RawDecoder::ReadInfo(const char* path, RawImageInfo* info)
{
    if (!path || !info)
        return FALSE;
    RawLibrary& raw = *m_library;
    const bool hasRaw = raw.open_file(path) == LIBRAW_SUCCESS;
    if (!raw.imgdata.idata.make[0]) {
        raw.recycle();
        return FALSE;
    }
    calendar_text(info->dateTime, raw.imgdata.other.timestamp);
    copy_text(info->cameraMake, raw.imgdata.idata.make);
    copy_text(info->cameraModel, raw.imgdata.idata.model);
    copy_text(info->imageDescription, raw.imgdata.color.model2);
    info->iso = int32_t(raw.imgdata.other.iso_speed);
    float shutter = raw.imgdata.other.shutter;
    info->exposureTime = shutter > 1 ? 1 / shutter : shutter;
    info->aperture = raw.imgdata.other.aperture;
    info->focalLength = float(int(raw.imgdata.other.focal_len));
    info->raw = hasRaw;
    info->flashUsed = int32_t(raw.imgdata.color.flash_used);
    const libraw_thumbnail_t& thumb = raw.imgdata.thumbnail;
    if (thumb.tlength)
        info->thumbnailSize = uint32_t(thumb.theight) << 16 | thumb.twidth;
    copy_text(info->owner, raw.imgdata.other.artist);
    if (hasRaw && raw.adjust_sizes_info_only() == LIBRAW_SUCCESS) {
        info->height = raw.imgdata.sizes.iheight;
        info->width = raw.imgdata.sizes.iwidth;
        info->colour = raw.imgdata.idata.colors > 2;
    }
    raw.recycle();
    return TRUE;
}

RawImageInfo* RawDecoder::NewInfo(const char* path)
{
    auto info = std::make_unique<RawImageInfo>();
    std::memset(info.get(), 0, sizeof(RawImageInfo));
    return ReadInfo(path, info.get()) ? info.release() : nullptr;
}

int RawDecoder::FileTimestamp(const char* path, int64_t* out, TimestampMode mode)
{
    if (!Identify(path))
        return 0;
    const time_t time = m_library->imgdata.other.timestamp;
    m_library->recycle();
    if (time == 0)
        return 0;
    if (mode == TimestampMode::Get) {
        if (out)
            *out = time;
        return 1;
    }
    const timespec times[2] = {{time, 0}, {time, 0}};
    return utimensat(AT_FDCWD, path, times, 0) == 0 ? 1 : 0;
}

int RawDecoder::GetTimestamp(const char* path, int64_t* out)
{
    return FileTimestamp(path, out, TimestampMode::Get);
}

int RawDecoder::SetFileTimeFromCamera(const char* path)
{
    return FileTimestamp(path, nullptr, TimestampMode::SetFileTime);
}

BOOL RawDecoder::GetOutputSize(const char* path, SIZE* out)
{
    const bool hasRaw = Identify(path);
    const bool known = m_library->imgdata.idata.make[0] != '\0';
    if (hasRaw && out && m_library->adjust_sizes_info_only() == LIBRAW_SUCCESS)
        *out = {m_library->imgdata.sizes.iwidth, m_library->imgdata.sizes.iheight};
    m_library->recycle();
    return known;
}

SIZE RawDecoder::GetOutputSize(const char* path)
{
    SIZE size{0, 0};
    GetOutputSize(path, &size);
    return size;
}

CDibImage* RawDecoder::LoadThumbnail(const char* path, int* goOn, SIZE* rawSize, std::tm* time)
{
    if (!Identify(path))
        return nullptr;
    RawLibrary& raw = *m_library;
    if (rawSize)
        *rawSize = {raw.imgdata.sizes.raw_width, raw.imgdata.sizes.raw_height};
    if (time) {
        const time_t stamp = raw.imgdata.other.timestamp;
        localtime_r(&stamp, time);
    }
    std::unique_ptr<libraw_processed_image_t, ProcessedImageFree> thumb;
    int error = 0;
    if (raw.unpack_thumb() == LIBRAW_SUCCESS)
        thumb.reset(raw.dcraw_make_mem_thumb(&error));
    raw.recycle();
    if (!thumb || (goOn && *goOn == 0))
        return nullptr;

    auto image = std::make_unique<CDibImage>();
    if (thumb->type == LIBRAW_IMAGE_JPEG) {
        HGLOBAL dib;
        {
            std::lock_guard<std::mutex> hold(jpeg_thumb_lock());
            dib = DecodeJpegMemory(thumb->data, thumb->data_size);
        }
        if (!dib || !image->Attach(dib)) {
            GlobalFree(dib);
            return nullptr;
        }
        return image.release();
    }
    const int width = thumb->width;
    const int height = thumb->height;
    const int colors = std::max<int>(thumb->colors, 1);
    if (thumb->bits != 8 || std::size_t(width) * height * colors > thumb->data_size ||
        !image->CreateDIB(width, height, 24))
        return nullptr;
    BYTE* bits = image->GetBits();
    for (int y = 0; y < height; ++y) {
        if (goOn && *goOn == 0)
            return nullptr;
        const BYTE* from = thumb->data + std::size_t(y) * width * colors;
        BYTE* to = image->GetPixelPtr(0, y, bits);
        for (int x = 0; x < width; ++x, from += colors, to += 3)
            for (int c = 0; c < 3; ++c)
                to[2 - c] = from[std::min(c, colors - 1)];
    }
    return image.release();
}

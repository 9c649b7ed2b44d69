// What the raw decoder tells about a file without developing it: the information record,
// the camera time, the developed size and the embedded thumbnail.

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "formats/raw/RawDecoder.h"
#include "formats/raw/RawImageInfo.h"
#include "formats/raw/RawLibrary.h"
#include "formats/raw/RawThumbnailWriters.h"
#include "image/DibImage.h"

namespace {

template <std::size_t N> void copy_text(char (&to)[N], const char* from)
{
    // strncpy writes no terminator when the text fills its limit, so the last byte is set
    // separately. Longer texts are cut to N - 1 characters.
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

// The library allocated this block itself, so it has to go back through dcraw_clear_mem and not
// through delete.
struct ProcessedImageFree {
    void operator()(libraw_processed_image_t* image) const { LibRaw::dcraw_clear_mem(image); }
};

// unique_ptr does not call this for a null pointer, so a failed fopen needs no special case.
struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// A 24-bit image of rows of `colours` bytes a pixel (R, G, B; one byte for grey); null when
// the go-on flag turns 0 before a row.
CDibImage* image_of_rows(const BYTE* rows, int width, int height, int colours, const int* goOn)
{
    auto image = std::make_unique<CDibImage>();
    if (!image->CreateDIB(width, height, 24))
        return nullptr;
    BYTE* bits = image->GetBits();
    for (int y = 0; y < height; ++y) {
        if (goOn && *goOn == 0)
            return nullptr;
        // The source rows are packed without padding: at 100 pixels and 3 colours, row 2 starts at
        // byte 600.
        const BYTE* from = rows + std::size_t(y) * width * colours;
        BYTE* to = image->GetPixelPtr(0, y, bits);
        // The bytes are reversed into the DIB's blue, green, red order, and grey repeats its one
        // value three times.
        for (int x = 0; x < width; ++x, from += colours, to += 3)
            for (int c = 0; c < 3; ++c)
                to[2 - c] = from[std::min(c, colours - 1)];
    }
    return image.release();
}

// The thumbnail the library develops from its own raw data. The library develops it in a
// buffer of the main image's size, so a thumbnail with more pixels (rounded up to even sides)
// than that is refused here.
CDibImage* developed_thumbnail(RawLibrary& raw, const int* goOn)
{
    const libraw_image_sizes_t& sizes = raw.imgdata.sizes;
    const libraw_thumbnail_t& stored = raw.imgdata.thumbnail;
    // Done in 64 bits and before unpack_thumb: a 160 x 120 thumbnail counts as 161 x 121 = 19481
    // pixels.
    if (uint64_t(stored.twidth + 1) * (stored.theight + 1) > uint64_t(sizes.iwidth) * sizes.iheight)
        return nullptr;
    std::unique_ptr<libraw_processed_image_t, ProcessedImageFree> thumb;
    int error = 0;
    if (raw.unpack_thumb() == LIBRAW_SUCCESS)
        thumb.reset(raw.dcraw_make_mem_thumb(&error));
    if (!thumb || (goOn && *goOn == 0) || thumb->type != LIBRAW_IMAGE_BITMAP)
        return nullptr;
    // At least 1, since image_of_rows uses colours - 1 as an index.
    const int colours = std::max<int>(thumb->colors, 1);
    // image_of_rows trusts its sizes, so the block must be shown to hold all the rows before it is
    // called.
    if (thumb->bits != 8 || std::size_t(thumb->width) * thumb->height * colours > thumb->data_size)
        return nullptr;
    return image_of_rows(thumb->data, thumb->width, thumb->height, colours, goOn);
}

// The thumbnail as stored in the file, through the writer of its kind.
CDibImage* written_thumbnail(const char* path, const RawLibrary& raw, const int* goOn)
{
    const int kind = raw.ThumbnailKind();
    const INT64 offset = raw.ThumbnailOffset();
    if (kind == 0 || offset <= 0)
        return nullptr;
    // A handle of its own, placed at the thumbnail's first byte, which is where the writer starts
    // reading.
    std::unique_ptr<std::FILE, FileClose> file(std::fopen(path, "rb"));
    if (!file || fseeko(file.get(), off_t(offset), SEEK_SET) != 0)
        return nullptr;
    const libraw_thumbnail_t& thumb = raw.imgdata.thumbnail;
    RawThumbnailHeader header;
    header.width = thumb.twidth;
    header.height = thumb.theight;
    header.length = thumb.tlength;
    header.misc = raw.ThumbnailMisc();
    header.bigEndian = raw.BigEndian();
    HGLOBAL block = WriteRawThumbnail(kind, file.get(), header);
    // From here the block belongs to this function until Attach succeeds, so each other way out
    // has to free it.
    if (!block || (goOn && *goOn == 0)) {
        GlobalFree(block);
        return nullptr;
    }
    // A JPEG thumbnail is handed to the image as it is, without unpacking rows; on success the
    // image keeps the block.
    if (kind == kRawThumbJpeg) {
        auto image = std::make_unique<CDibImage>();
        if (!image->Attach(block)) {
            GlobalFree(block);
            return nullptr;
        }
        return image.release();
    }
    // The other kinds arrive as packed rows of 3 bytes a pixel. image_of_rows copies them, so the
    // block can be freed whether or not an image came back.
    CDibImage* image = image_of_rows(static_cast<const BYTE*>(GlobalLock(block)), header.width,
                                     header.height, 3, goOn);
    GlobalUnlock(block);
    GlobalFree(block);
    return image;
}

} // namespace

BOOL RawDecoder::ReadInfo(const char* path, RawImageInfo* info)
{
    if (!path || !info)
        return FALSE;
    RawLibrary& raw = *m_library;
    // Not a reason to stop by itself: the library may have recognised the camera of a file it
    // cannot open for decoding. The maker's name decides, and `hasRaw` is reported separately.
    const bool hasRaw = raw.open_file(path) == LIBRAW_SUCCESS;
    if (!raw.imgdata.idata.make[0]) {
        raw.recycle();
        return FALSE;
    }
    // Nothing in the record is written before this point, which keeps it unchanged when FALSE is
    // returned.
    calendar_text(info->dateTime, raw.imgdata.other.timestamp);
    copy_text(info->cameraMake, raw.imgdata.idata.make);
    copy_text(info->cameraModel, raw.imgdata.idata.model);
    copy_text(info->imageDescription, raw.imgdata.color.model2);
    info->iso = int32_t(raw.imgdata.other.iso_speed);
    float shutter = raw.imgdata.other.shutter;
    info->exposureTime = shutter > 1 ? 1 / shutter : shutter;
    info->aperture = raw.imgdata.other.aperture;
    // Cut to whole millimetres: 35.7 becomes 35.
    info->focalLength = float(int(raw.imgdata.other.focal_len));
    info->raw = hasRaw;
    info->flashUsed = int32_t(raw.imgdata.color.flash_used);
    const libraw_thumbnail_t& thumb = raw.imgdata.thumbnail;
    // Height in the upper 16 bits, width in the lower: 160 x 120 gives 120 x 65536 + 160 =
    // 7864480. Without a thumbnail the field keeps the caller's value.
    if (thumb.tlength)
        info->thumbnailSize = uint32_t(thumb.theight) << 16 | thumb.twidth;
    copy_text(info->owner, raw.imgdata.other.artist);
    // Works out the developed size without developing. If it fails or there is no raw data, the
    // size and colour fields stay as they were.
    if (hasRaw && raw.adjust_sizes_info_only() == LIBRAW_SUCCESS) {
        info->height = raw.imgdata.sizes.iheight;
        info->width = raw.imgdata.sizes.iwidth;
        info->colour = raw.imgdata.idata.colors > 2;
    }
    // Last, because the values above are read from the library's own record.
    raw.recycle();
    return TRUE;
}

RawImageInfo* RawDecoder::NewInfo(const char* path)
{
    auto info = std::make_unique<RawImageInfo>();
    // ReadInfo leaves some fields alone, and these must read as 0 in a new record.
    std::memset(info.get(), 0, sizeof(RawImageInfo));
    return ReadInfo(path, info.get()) ? info.release() : nullptr;
}

int RawDecoder::FileTimestamp(const char* path, int64_t* out, TimestampMode mode)
{
    if (!Identify(path))
        return 0;
    // Copied out before recycle, which clears the library's record.
    const time_t time = m_library->imgdata.other.timestamp;
    m_library->recycle();
    // 0 stands for a file without a camera time, so it is neither reported nor written to the
    // file.
    if (time == 0)
        return 0;
    if (mode == TimestampMode::Get) {
        if (out)
            *out = time;
        return 1;
    }
    // Access time first, then modification time, both in whole seconds.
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
    // `out` is left alone when this fails, yet the result may still be TRUE because it depends on
    // the maker's name alone.
    if (hasRaw && out && m_library->adjust_sizes_info_only() == LIBRAW_SUCCESS)
        *out = {m_library->imgdata.sizes.iwidth, m_library->imgdata.sizes.iheight};
    m_library->recycle();
    return known;
}

SIZE RawDecoder::GetOutputSize(const char* path)
{
    // Stays 0 x 0 when the other overload stores no size; its result is dropped, so that is the
    // caller's one sign of failure.
    SIZE size{0, 0};
    GetOutputSize(path, &size);
    return size;
}

CDibImage* RawDecoder::LoadThumbnail(const char* path, int* goOn, SIZE* rawSize, std::tm* time)
{
    if (!Identify(path))
        return nullptr;
    RawLibrary& raw = *m_library;
    // The whole sensor as stored, not the developed size GetOutputSize gives. This and the time
    // are set before the thumbnail is tried, so they are valid even if null is returned.
    if (rawSize)
        *rawSize = {raw.imgdata.sizes.raw_width, raw.imgdata.sizes.raw_height};
    if (time) {
        const time_t stamp = raw.imgdata.other.timestamp;
        localtime_r(&stamp, time);
    }
    // Some thumbnails have to be developed by the library, while the rest are read from the file
    // at their stored offset.
    CDibImage* image = raw.DevelopsThumbnail() ? developed_thumbnail(raw, goOn)
                                               : written_thumbnail(path, raw, goOn);
    // Both helpers read the library's record, so it is released after them; the image does not
    // depend on it.
    raw.recycle();
    return image;
}

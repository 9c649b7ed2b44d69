// Loading and saving a 24-megapixel TIFF (LZW with prediction) and loading a three-layer PSD
// of that size, layered and flattened.

#include <benchmark/benchmark.h>

#include "bench/copy_baseline.h"

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "formats/ImportImage.h"
#include "formats/psd/PsdFile.h"
#include "formats/psd_old/PsdFlattened.h"
#include "formats/tiff/TiffFile.h"

#include <tiffio.h>
#include "image/DibImage.h"
#include "image/dib.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// A repeatable pattern that depends on position and channel alone, cut to its low byte. For x =
// 32, y = 0, c = 1 the sum is 224 + 50 = 274, the exclusive or with 32 >> 5 = 1 gives 275, and the
// byte kept is 19.
BYTE sample(int x, int y, int c)
{
    return BYTE((x * 7 + y * 13 + c * 50) ^ (x >> 5));
}

// The process id in the name keeps two runs at the same time from writing to or removing each
// other's files.
std::string temp_path(const char* name)
{
    return (std::filesystem::temp_directory_path() /
            ("velmora-bench-" + std::to_string(getpid()) + "-" + name))
        .string();
}

// A file made once for the run and removed when the program ends.
struct BenchFile {
    std::string path;
    ~BenchFile() { std::filesystem::remove(path); }
};

// The bitmap is built on the first call and the same handle is returned from then on. It belongs
// to this function, so callers must not free it.
HGLOBAL photo_dib()
{
    static HGLOBAL dib = [] {
        HGLOBAL made = dib_create(kWidth, kHeight, 24);
        // The guard ends with the lambda, so its lock on the memory is gone before the handle is
        // given to a caller.
        GlobalLockGuard lock(made);
        for (int y = 0; y < kHeight; ++y) {
            // The row address is asked for on each row, so the loop does not depend on the row
            // order or padding of the bitmap.
            BYTE* p = dib_pixel_ptr(lock.get(), 0, y);
            for (int x = 0; x < kWidth; ++x, p += 3)
                for (int c = 0; c < 3; ++c)
                    p[c] = sample(x, y, c);
        }
        return made;
    }();
    return dib;
}

const std::string& saved_tiff()
{
    // The static is initialised once, so the file is written on the first call and later calls
    // only return its path. Its destructor deletes the file at program exit.
    static const BenchFile file{[] {
        std::string made = temp_path("photo.tif");
        WriteTiffFile(made.c_str(), photo_dib(), nullptr, nullptr);
        return made;
    }()};
    return file.path;
}

// PSD numbers are stored with the high byte first, whatever the byte order of the machine. The
// casts keep the low 16 bits of the value.
void put16(std::vector<BYTE>& out, unsigned v)
{
    out.push_back(BYTE(v >> 8));
    out.push_back(BYTE(v));
}

// The high half goes first: 6000, or 0x1770, becomes the bytes 00 00 17 70.
void put32(std::vector<BYTE>& out, std::uint32_t v)
{
    put16(out, v >> 16);
    put16(out, v & 0xFFFF);
}

// Three full-size RGB layers with raw channel data and an empty global mask information.
const std::string& three_layer_psd()
{
    static const BenchFile file{[] {
        constexpr int kLayers = 3;
        // A channel's length counts its two-byte compression code as well as one byte per pixel: 2
        // + 6000 * 4000 = 24,000,002.
        const std::uint32_t channelBytes = 2 + std::uint32_t(kWidth) * kHeight;
        std::vector<BYTE> records;
        put16(records, kLayers);
        for (int l = 0; l < kLayers; ++l) {
            // The layer rectangle in the order top, left, bottom, right, here the whole canvas.
            put32(records, 0), put32(records, 0), put32(records, kHeight), put32(records, kWidth);
            put16(records, 3);
            // Each channel is listed as its id (0 red, 1 green, 2 blue) and its data length. The
            // pixels come later, after the records of all the layers.
            for (int c = 0; c < 3; ++c)
                put16(records, unsigned(c)), put32(records, channelBytes);
            // Signature and normal blend mode, then opacity 255, and zero for clipping, flags and
            // the filler byte.
            records.insert(records.end(), {'8', 'B', 'I', 'M', 'n', 'o', 'r', 'm', 255, 0, 0, 0});
            // The 12 bytes of extra data are two empty blocks of four bytes each (the lengths of
            // the mask data and the blending ranges) and the four-byte name below. Its length byte
            // and three letters already fill a multiple of four, so it needs no padding.
            put32(records, 12), put32(records, 0), put32(records, 0);
            records.insert(records.end(), {3, 'L', 'y', 'r'});
        }
        std::vector<BYTE> head = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0};
        // Channel count, height, width, 8 bits per channel and colour mode 3, which is RGB. The
        // two zero lengths after it are the empty colour mode data and image resources.
        put16(head, 3), put32(head, kHeight), put32(head, kWidth), put16(head, 8), put16(head, 3);
        put32(head, 0), put32(head, 0);
        // The lengths stand before the data, so they are worked out in advance. Each record takes
        // 64 bytes, so the records come to 2 + 3 * 64 = 194, and with nine channels of 24,000,002
        // bytes the total is 216,000,212.
        const std::uint64_t info = records.size() + std::uint64_t(kLayers) * 3 * channelBytes;
        // The outer section also holds the four-byte length of the layer information and the
        // four-byte length of the global mask information, hence the 8.
        put32(head, std::uint32_t(info + 8));
        put32(head, std::uint32_t(info));
        std::string made = temp_path("layers.psd");
        std::ofstream out(made, std::ios::binary);
        out.write(reinterpret_cast<const char*>(head.data()), std::streamsize(head.size()));
        out.write(reinterpret_cast<const char*>(records.data()), std::streamsize(records.size()));
        // One row is reused for all the channel data, so the 216 MB of pixels go to disk without
        // being held in memory.
        std::vector<BYTE> row(kWidth);
        for (int l = 0; l < kLayers; ++l)
            for (int c = 0; c < 3; ++c) {
                // Compression code 0 means raw rows. The count is passed explicitly because the
                // bytes are zeros, which would end a C string at once.
                out.write("\0\0", 2);
                for (int y = 0; y < kHeight; ++y) {
                    // Adding the layer number shifts the pattern by one pixel per layer, so the
                    // three layers differ.
                    for (int x = 0; x < kWidth; ++x)
                        row[x] = sample(x + l, y, c);
                    out.write(reinterpret_cast<const char*>(row.data()), kWidth);
                }
            }
        out.write("\0\0\0\0", 4);
        out.write("\0\0", 2);
        // The stream is closed when the lambda ends, so the file is complete before its path
        // reaches a reader.
        return made;
    }()};
    return file.path;
}

void BM_TiffSaveLzw6000x4000(benchmark::State& state)
{
    // Every pass writes over the same file, which is deleted once the loop is done.
    const std::string path = temp_path("save.tif");
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteTiffFile(path.c_str(), photo_dib(), nullptr, nullptr));
    ReportCopyRatio(state);
    std::filesystem::remove(path);
}

void BM_TiffLoadLzw6000x4000(benchmark::State& state)
{
    saved_tiff(); // made before the timing
    for (auto _ : state) {
        ImportImagePtr image(ReadTiffFile(saved_tiff().c_str()));
        benchmark::DoNotOptimize(image.get());
    }
    ReportCopyRatio(state);
}

// What libtiff alone takes to decode the same file's strips into one buffer: the part of
// the load that is the codec's.
void BM_TiffLoadLzwLibtiffAlone(benchmark::State& state)
{
    // Room for the whole picture, 72,000,000 bytes, is allocated before the loop so that only
    // decoding is timed.
    std::vector<BYTE> pixels(std::size_t(kWidth) * kHeight * 3);
    for (auto _ : state) {
        TIFF* tiff = TIFFOpen(saved_tiff().c_str(), "r");
        std::size_t done = 0;
        // If the file can't be opened the loop is skipped and the byte count stays 0.
        for (tstrip_t s = 0; tiff && s < TIFFNumberOfStrips(tiff); ++s) {
            // Each strip is decoded right behind the one before it. The space left is passed as
            // the limit, so a strip can't write past the end of the buffer.
            const tmsize_t size = TIFFReadEncodedStrip(tiff, s, pixels.data() + done,
                                                       tmsize_t(pixels.size() - done));
            // libtiff returns -1 for a strip it can't decode. Stopping here keeps that value out
            // of the running offset.
            if (size < 0)
                break;
            done += std::size_t(size);
        }
        if (tiff)
            TIFFClose(tiff);
        benchmark::DoNotOptimize(done);
    }
    ReportCopyRatio(state);
}

void BM_PsdLoadThreeLayers6000x4000(benchmark::State& state)
{
    for (auto _ : state) {
        ImportImagePtr image(ReadPsdFile(three_layer_psd().c_str()));
        benchmark::DoNotOptimize(image.get());
    }
    ReportCopyRatio(state);
}

void BM_PsdFlattenedLoadThreeLayers6000x4000(benchmark::State& state)
{
    for (auto _ : state) {
        std::unique_ptr<CDibImage> image(psd_load_flattened(three_layer_psd().c_str(), nullptr));
        benchmark::DoNotOptimize(image.get());
    }
    ReportCopyRatio(state);
}

} // namespace

BENCHMARK(BM_TiffSaveLzw6000x4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiffLoadLzw6000x4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiffLoadLzwLibtiffAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PsdLoadThreeLayers6000x4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PsdFlattenedLoadThreeLayers6000x4000)->Unit(benchmark::kMillisecond);

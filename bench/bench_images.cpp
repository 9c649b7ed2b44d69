/*
 * Builds two large test images by formula, each on the first call, and hands the same object to
 * every caller. A benchmark that changes pixels must therefore work on a copy.
 */
#include "bench/bench_images.h"

#include "image/DibImage.h"
#include "image/dib.h"
#include "image/ops/op_frame.h"

HGLOBAL BenchPhotoDib()
{
    static HGLOBAL dib = [] {
        HGLOBAL made = dib_create_plain(6000, 4000, 24);
        GlobalLockGuard lock(made);
        BYTE* bits = dib_bits(lock.get());
        const std::size_t size = std::size_t(dib_stride(6000, 24)) * 4000;
        // A row is 6000 x 3 = 18000 bytes, a multiple of four and so unpadded; i / 3 % 6000 is the
        // column and i / 18000 the row.
        for (std::size_t i = 0; i < size; ++i)
            bits[i] = static_cast<BYTE>((i / 3 % 6000 / 50) * 7 + (i / 18000 / 40) * 3 + i % 3);
        return made;
    }();
    return dib;
}

CDibImage& BenchPhotoImage()
{
    static CDibImage image = [] {
        CDibImage made;
        made.CreateDIB(6000, 4000, 24);
        const LockedBits bits(made);
        for (int y = 0; y < 4000; ++y) {
            BYTE* row = bits.Row(y);
            for (int x = 0; x < 3 * 6000; ++x)
                row[x] = static_cast<BYTE>((x * 7 + y * 13) ^ (x >> 5));
        }
        return made;
    }();
    return image;
}

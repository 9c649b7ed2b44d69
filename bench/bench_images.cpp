#include "bench/bench_images.h"

#include "image/dib.h"

HGLOBAL BenchPhotoDib()
{
    static HGLOBAL dib = [] {
        HGLOBAL made = dib_create_plain(6000, 4000, 24);
        GlobalLockGuard lock(made);
        BYTE* bits = dib_bits(lock.get());
        const std::size_t size = std::size_t(dib_stride(6000, 24)) * 4000;
        for (std::size_t i = 0; i < size; ++i)
            bits[i] = static_cast<BYTE>((i / 3 % 6000 / 50) * 7 + (i / 18000 / 40) * 3 + i % 3);
        return made;
    }();
    return dib;
}

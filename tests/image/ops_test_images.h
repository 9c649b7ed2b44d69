#pragma once
// Small fixture images and probes shared by the image-operation tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "image/DibImage.h"
#include "platform/global_memory.h"
#include "platform/progress.h"

namespace ops_test {

using ImagePtr = std::unique_ptr<CDibImage>;

// A 24-bit image whose pixel (x, y) is colour(x, y) (0x00BBGGRR).
inline ImagePtr make_rgb(int width, int height, const std::function<COLORREF(int, int)>& colour)
{
    auto image = std::make_unique<CDibImage>();
    EXPECT_TRUE(image->CreateDIB(width, height, 24));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->SetPixelRGB(x, y, colour(x, y));
    return image;
}

inline ImagePtr make_flat_rgb(int width, int height, COLORREF colour)
{
    return make_rgb(width, height, [colour](int, int) { return colour; });
}

// An 8-bit grey image whose pixel (x, y) has index level(x, y).
inline ImagePtr make_grey(int width, int height, const std::function<int(int, int)>& level)
{
    auto image = std::make_unique<CDibImage>();
    EXPECT_TRUE(image->CreateGrayDIB(width, height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->SetPixelRGB(x, y, COLORREF(level(x, y) & 0xFF) << 16);
    return image;
}

inline COLORREF grey(int v)
{
    return RGB(v, v, v);
}

// The pixel as 0x00BBGGRR (an 8-bit index in bits 16-23).
inline COLORREF pixel(const CDibImage& image, int x, int y)
{
    COLORREF value = 0xFFFFFFFF;
    image.GetPixelRGB(x, y, &value);
    return value;
}

// An 8-bit image's index, or the red byte of a 24-bit one.
inline int level(const CDibImage& image, int x, int y)
{
    const COLORREF v = pixel(image, x, y);
    return image.GetBitCount() == 8 ? int(v >> 16) : GetRValue(v);
}

// Every stored byte of the image (rows and alpha plane), to compare whole images.
inline std::vector<BYTE> bytes_of(const CDibImage& image)
{
    std::vector<BYTE> bytes;
    const GlobalLockGuard lock(image.GetHandle());
    if (lock)
        bytes.assign(lock.get(), lock.get() + GlobalSize(image.GetHandle()));
    if (const BYTE* alpha = image.GetAlphaPlane())
        bytes.insert(bytes.end(), alpha, alpha + image.GetAlphaSize());
    return bytes;
}

// FNV-1a over every stored byte, to pin an operation's exact output in one number.
inline std::uint64_t digest_of(const CDibImage& image)
{
    std::uint64_t hash = 1469598103934665603ull;
    for (BYTE b : bytes_of(image)) {
        hash ^= b;
        hash *= 1099511628211ull;
    }
    return hash;
}

// Unrelated values in every byte (and a varied alpha plane when `alpha`), the same each run.
inline ImagePtr make_noise_rgb(int width, int height, bool alpha)
{
    auto image = make_rgb(width, height, [](int x, int y) {
        return COLORREF((unsigned(x * 7919 + y * 104729) * 2654435761u) >> 8);
    });
    if (alpha) {
        image->CreateAlpha(255);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image->SetAlpha(x, y, (x + y) % 7 == 0 ? 0 : BYTE(x * 13 + y * 5));
    }
    return image;
}

// Records what an operation reports.
class RecordingProgress : public CProgressCtrl {
public:
    void SetRange(int lower, int upper) override
    {
        ranges.emplace_back(lower, upper);
        CProgressCtrl::SetRange(lower, upper);
    }
    void SetPos(int pos) override
    {
        positions.push_back(pos);
        CProgressCtrl::SetPos(pos);
    }
    std::vector<std::pair<int, int>> ranges;
    std::vector<int> positions;
};

// True when the progress followed the row scheme over `rows` rows: range 0..rows, then
// positions 1..rows.
inline bool followed_row_scheme(const RecordingProgress& progress, int rows)
{
    if (progress.ranges != std::vector<std::pair<int, int>>{{0, rows}})
        return false;
    std::vector<int> expected;
    for (int i = 1; i <= rows; ++i)
        expected.push_back(i);
    return progress.positions == expected;
}

} // namespace ops_test

// The filter routines of the image, the effect engines and the transforms on a small image
// with parameters taken from the input: every value may be NaN, infinite, negative, huge or
// zero. A routine must never crash, hang or read outside the image, and one that reports
// failure must leave the image as it was.
//
// Input: routine, width, height, depth and alpha bytes, then parameters (see ParameterReader),
// then pixel bytes repeated over the image.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "effects/bumpmap_engine.h"
#include "effects/flare_engine.h"
#include "effects/lighting_engine.h"
#include "effects/rainbow_engine.h"
#include "effects/tile_engine.h"
#include "image/DibImage.h"
#include "image/dib_resize.h"
#include "image/image_limits.h"
#include "image/ops/channel_functions.h"
#include "image/ops/kernel_filters.h"
#include "image/ops/trim_frame.h"
#include "image/ops/unsharp_mask.h"
#include "platform/global_memory.h"

namespace {

// Turns a byte buffer into parameter values by moving one offset forward. Reading past the end is
// allowed and yields zero bytes, so a short input still supplies every parameter a routine asks
// for: an exhausted reader gives 0 from Int() and NaN, the first special value, from Real(). The
// buffer is not owned and must outlive the reader.
class ParameterReader {
public:
    ParameterReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    // A selector byte, then for ordinary values four bytes: the extremes come often.
    double Real()
    {
        static const double kSpecial[] = {std::numeric_limits<double>::quiet_NaN(),
                                          std::numeric_limits<double>::infinity(),
                                          -std::numeric_limits<double>::infinity(),
                                          0.0,
                                          -1.0,
                                          1e9,
                                          -1e9,
                                          std::numeric_limits<double>::max(),
                                          -std::numeric_limits<double>::max(),
                                          std::numeric_limits<double>::denorm_min(),
                                          2147483648.0,
                                          0.5};
        // With twelve special values, selectors 0 to 23 pick one and use no further bytes; 14, for
        // example, gives index 2, negative infinity. Selectors 24 to 255 take four more bytes.
        const uint8_t selector = Byte();
        constexpr unsigned kSpecialCount = sizeof kSpecial / sizeof kSpecial[0];
        if (selector < 2 * kSpecialCount)
            return kSpecial[selector % kSpecialCount];
        // Small values most of the time, so that the routines also do their real work.
        const int32_t raw = Int32();
        // The remainder keeps the sign of raw, so selectors below 192 give values within 255.9375
        // of zero in steps of a sixteenth: raw 5000 leaves 904 and becomes 56.5. The others reach
        // about 8.4 million either way.
        return selector < 192 ? raw % 4096 / 16.0 : raw / 256.0;
    }

    int Int()
    {
        // Reordering or extending this list changes what stored inputs mean, because a selector
        // maps to an entry by its remainder.
        static const int kSpecial[] = {0, -1, 1, std::numeric_limits<int>::max(),
                                       std::numeric_limits<int>::min(), 1 << 20, -(1 << 20),
                                       255, 256, 65536};
        // Ten special values take selectors 0 to 19; 13 gives index 3, the largest int.
        const uint8_t selector = Byte();
        constexpr unsigned kSpecialCount = sizeof kSpecial / sizeof kSpecial[0];
        if (selector < 2 * kSpecialCount)
            return kSpecial[selector % kSpecialCount];
        const int32_t raw = Int32();
        // The small branch stays within -63 and 63, close to the image sizes of 1 to 24 used
        // below; selectors from 192 up pass the full 32-bit range.
        return selector < 192 ? raw % 64 : raw;
    }

    // The offset stops at m_size, so the subtraction in RestSize() cannot wrap and Rest() points
    // at most one past the last byte.
    BYTE Byte() { return m_offset < m_size ? m_data[m_offset++] : 0; }

    const uint8_t* Rest() const { return m_data + m_offset; }
    size_t RestSize() const { return m_size - m_offset; }

private:
    int32_t Int32()
    {
        // The first byte becomes the most significant: 00 00 13 88 gives 5000. Accumulating in an
        // unsigned value keeps the shifts free of signed overflow.
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = v << 8 | Byte();
        return static_cast<int32_t>(v);
    }

    const uint8_t* m_data;
    size_t m_size;
    size_t m_offset = 0;
};

using Routine = std::function<BOOL(CDibImage&, ParameterReader&)>;

// Routines that return a new image: success is a non-null result, freed here.
BOOL owned(CDibImage* result)
{
    delete result;
    return result != nullptr;
}

// Sizes past the area limit must be refused; sizes within it but large only make a run slow.
bool worth_resizing(int width, int height)
{
    // The product is formed in 64 bits, since 65536 by 65536 would overflow an int. Its magnitude
    // is tested, so negative sizes are tried too. 256 by 256 is exactly 65536 and runs; 300 by 300
    // runs only if ImageAreaWithinLimit rejects it.
    return std::abs(std::int64_t(width) * height) <= 1 << 16 ||
           !ImageAreaWithinLimit(width, height);
}

// Takes ownership of the handle a resize returned and reduces it to success or failure. The new
// image is released straight away, so repeated runs do not pile up memory.
BOOL resized(HGLOBAL result)
{
    if (!result)
        return FALSE;
    GlobalFree(result);
    return TRUE;
}

// Supplies a separate second image for routines that need another operand or a map. The caller
// owns it, and in the table it lives until the lambda returns.
std::unique_ptr<CDibImage> copy_of(const CDibImage& image)
{
    auto copy = std::make_unique<CDibImage>();
    image.CopyRect(copy.get());
    return copy;
}

// Returns the one table, built on the first call and kept for later runs. An entry is chosen by a
// single byte modulo the table size, so adding, removing or moving entries changes which routine a
// stored input reaches, and entries past the 256th could not be reached. FALSE from an entry is a
// promise that the image is unchanged; entries without a result of their own return TRUE.
const std::vector<Routine>& routines()
{
    using P = ParameterReader;
    static const std::vector<Routine> table = {
        [](CDibImage& im, P& p) { return im.Solarize(p.Real()); },
        [](CDibImage& im, P& p) { return im.ThresholdLuminance(p.Real()); },
        [](CDibImage& im, P& p) {
            // The colour is read in its own statement so that its bytes are taken before those of
            // the Real() calls.
            const COLORREF ref = COLORREF(p.Int());
            return im.DesaturateOutsideColorRange(nullptr, ref, p.Real(), p.Real(), p.Real());
        },
        [](CDibImage& im, P& p) { return im.BevelFrame(p.Int(), p.Int(), p.Byte() & 1); },
        [](CDibImage& im, P& p) { return im.AddNoise(p.Int(), p.Int()); },
        [](CDibImage& im, P& p) {
            // The cast turns negative sizes into huge ones: -1 becomes 4294967295, which the
            // remainder by 9 below reduces to 3. Sizes up to 7 pass unchanged.
            const unsigned size = unsigned(p.Int());
            double kernel[49];
            for (double& k : kernel)
                k = p.Real();
            return im.Convolve(size <= 7 ? size : size % 9, kernel);
        },
        [](CDibImage& im, P& p) { return im.Sharpen(p.Int()); },
        [](CDibImage& im, P& p) { return im.EmbossEdges(p.Int()); },
        [](CDibImage& im, P& p) { return im.DetectEdges(p.Int()); },
        [](CDibImage& im, P& p) { return im.WeightedBlur(p.Int(), nullptr, p.Int() & 7); },
        [](CDibImage& im, P& p) { return im.GaussianKernelBlur(p.Real(), p.Real()); },
        [](CDibImage& im, P& p) { return im.Charcoal(p.Int()); },
        [](CDibImage& im, P& p) {
            const BOOL colour = p.Byte() & 1;
            return im.Emboss(colour, p.Real(), p.Real(), p.Real());
        },
        [](CDibImage& im, P& p) {
            return im.UnsharpMaskByKernel(p.Real(), p.Real(), p.Real(), p.Real());
        },
        [](CDibImage& im, P& p) { return im.Twirl(p.Real(), 0x808080, nullptr, p.Byte() & 1); },
        [](CDibImage& im, P& p) {
            return im.Wave(p.Real(), p.Real(), 0x808080, nullptr, p.Byte() & 1);
        },
        [](CDibImage& im, P& p) { return im.Pinch(p.Real(), 0x808080, nullptr, p.Byte() & 1); },
        [](CDibImage& im, P& p) { return im.Spread(unsigned(p.Int())); },
        [](CDibImage& im, P& p) { return im.Median(unsigned(p.Int()), nullptr, p.Byte() & 1); },
        [](CDibImage& im, P& p) { return im.Smooth(unsigned(p.Int())); },
        [](CDibImage& im, P&) { return im.ReduceNoise(); }, // the widest vector form there is
        [](CDibImage& im, P& p) { return im.OilPaint(p.Int()); },
        [](CDibImage& im, P& p) { return im.MotionBlurLinear(p.Int(), p.Int()); },
        [](CDibImage& im, P& p) { return im.MotionBlurRadial(p.Int(), p.Int()); },
        [](CDibImage& im, P& p) { return im.MotionBlurZoom(p.Int(), p.Int()); },
        [](CDibImage& im, P& p) {
            // C++ leaves the evaluation order of call arguments open, while declarators run left
            // to right. Naming h and v therefore fixes which input bytes each receives, and leaves
            // the flag to be read last.
            const double h = p.Real(), v = p.Real();
            return im.GaussianBlur(nullptr, nullptr, h, v, p.Byte() & 1);
        },
        [](CDibImage& im, P& p) { return im.SelectiveSharpen(nullptr, nullptr, p.Int(), FALSE); },
        [](CDibImage& im, P& p) {
            const double radius = p.Real();
            return im.SelectiveBlur(nullptr, nullptr, radius, p.Int(), FALSE);
        },
        [](CDibImage& im, P& p) {
            const double radius = p.Real(), amount = p.Real();
            return UnsharpMask(nullptr, &im, radius, amount, p.Int(), 0, nullptr);
        },
        [](CDibImage& im, P& p) {
            const unsigned channels = unsigned(p.Int());
            return im.ThresholdToWhite(nullptr, channels, p.Int(), p.Int(), p.Int(), p.Int());
        },
        [](CDibImage& im, P& p) {
            const unsigned channels = unsigned(p.Int());
            return im.ThresholdToBlack(nullptr, channels, p.Int(), p.Int(), p.Int(), p.Int());
        },
        [](CDibImage& im, P& p) {
            const unsigned channels = unsigned(p.Int());
            const double black = p.Real(), white = p.Real();
            return im.Level(nullptr, channels, black, white, p.Real());
        },
        [](CDibImage& im, P& p) {
            const unsigned channels = unsigned(p.Int());
            const BOOL sharpen = p.Byte() & 1;
            const double contrast = p.Real();
            return im.SigmoidalContrast(nullptr, channels, sharpen, contrast, p.Real());
        },
        [](CDibImage& im, P& p) {
            const unsigned channels = unsigned(p.Int());
            const double black = p.Real();
            return im.StretchHistogram(nullptr, channels, black, p.Real());
        },
        [](CDibImage& im, P& p) { return im.ApplyGamma(p.Real()); },
        [](CDibImage& im, P& p) {
            const double r = p.Real(), g = p.Real();
            return im.ApplyGammaRGB(r, g, p.Real());
        },
        [](CDibImage& im, P& p) {
            double m[9];
            for (double& v : m)
                v = p.Real();
            return im.MixChannels(nullptr, nullptr, m[0], m[1], m[2], m[3], m[4], m[5], m[6],
                                  m[7], m[8]);
        },
        [](CDibImage& im, P& p) {
            auto other = copy_of(im);
            // A braced list is evaluated left to right, so k[0] gets its bytes first, without
            // named locals.
            const double k[4] = {p.Real(), p.Real(), p.Real(), p.Real()};
            return im.CompositeLinear(other.get(), unsigned(p.Int()), k);
        },
        [](CDibImage& im, P& p) {
            auto map = copy_of(im);
            const double xs = p.Real(), ys = p.Real(), xo = p.Real(), yo = p.Real();
            // Displace returns a new image instead of changing this one; owned() frees it and
            // reports whether there was one.
            return owned(im.Displace(nullptr, nullptr, map.get(), xs, ys, xo, yo, p.Byte() & 1));
        },
        [](CDibImage& im, P& p) {
            const unsigned channels = unsigned(p.Int());
            // Masking also brings negative numbers into 0 to 7: -1 becomes 7.
            const int type = p.Int() & 7;
            double parameters[8];
            for (double& v : parameters)
                v = p.Real();
            // The remainder gives a count of 0 to 8, never more than the eight values filled
            // above.
            return im.ApplyFunction(nullptr, nullptr, channels, type, p.Byte() % 9, parameters);
        },
        [](CDibImage& im, P& p) {
            const unsigned channels = unsigned(p.Int());
            const int op = p.Byte() % 32;
            return im.EvaluateChannels(nullptr, nullptr, channels, op, p.Real());
        },
        [](CDibImage& im, P& p) {
            FrameGeometry frame{p.Int(), p.Int(), p.Int(), p.Int(), p.Int(), p.Int()};
            RECT inside{};
            return im.AddFrame(&frame, 0x406080, nullptr, &inside);
        },
        [](CDibImage& im, P& p) {
            RECT inside{};
            const int x = p.Int();
            return im.AddBorder(x, p.Int(), 0x406080, nullptr, &inside);
        },
        [](CDibImage& im, P& p) {
            TrimRect trim{p.Int(), p.Int(), p.Int(), p.Int()};
            RECT result{};
            const int basis = p.Int(), sides = p.Int();
            im.FindTrimRect(&trim, basis, sides, p.Int(), &result);
            // TRUE skips the comparison at the end of the run, so this entry only exercises the
            // search itself.
            return TRUE;
        },
        [](CDibImage& im, P& p) {
            int v[8];
            for (int& x : v)
                x = p.Int();
            return im.Colorize(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
        },
        [](CDibImage& im, P& p) {
            const double h = p.Real(), s = p.Real();
            return im.AdjustHSL(h, s, p.Real());
        },
        [](CDibImage& im, P& p) { return im.ColorTune(nullptr, 0x3080C0, p.Int(), p.Byte() & 1); },
        [](CDibImage& im, P& p) { return owned(im.MakeDecorativeFrame(nullptr, nullptr, p.Int())); },
        [](CDibImage& im, P& p) {
            const int tolerance = p.Int(), x = p.Int(), y = p.Int(), w = p.Int();
            return im.RemoveRedEye(tolerance, x, y, w, p.Int(), 0);
        },
        [](CDibImage& im, P& p) {
            const BYTE alpha = p.Byte();
            return im.MakeColorTransparent(alpha, 0x808080, p.Int(), p.Byte() & 1);
        },
        [](CDibImage& im, P& p) {
            im.ScaleAlpha(float(p.Real()));
            return TRUE;
        },
        [](CDibImage& im, P& p) { return im.RotateByAngle(p.Real(), p.Byte() & 1); },
        [](CDibImage& im, P& p) {
            const int w = p.Int(), h = p.Int();
            const DWORD flags = DWORD(p.Int());
            // A size that is not worth running counts as success, as nothing was attempted and no
            // failure was reported.
            return worth_resizing(w, h) ? resized(dib_resize(im.GetHandle(), w, h, flags)) : TRUE;
        },
        [](CDibImage& im, P& p) {
            const int w = p.Int(), h = p.Int();
            const BOOL triangle = p.Byte() & 1;
            return worth_resizing(w, h) ? resized(dib_resize_filtered(im.GetHandle(), w, h, triangle))
                                        : TRUE;
        },
        [](CDibImage& im, P& p) {
            static const ResizeKernel kKernels[] = {filter_hermite, filter_box,     filter_triangle,
                                                    filter_bell,    filter_bspline, filter_sinc,
                                                    filter_lanczos3, filter_mitchell};
            // The divisor must match the number of kernels listed above, or the index leaves the
            // array or misses an entry.
            const ResizeKernel kernel = kKernels[p.Byte() % 8];
            const double support = p.Real();
            const int w = p.Int(), h = p.Int();
            return worth_resizing(w, h) ? resized(dib_resample(im.GetHandle(), kernel, support, w, h))
                                        : TRUE;
        },
        [](CDibImage& im, P& p) {
            const int w = p.Int(), h = p.Int();
            return worth_resizing(w, h) ? resized(dib_scale_nearest(im.GetHandle(), w, h)) : TRUE;
        },
        [](CDibImage& im, P& p) {
            SIZE size{};
            const int w = p.Int(), h = p.Int();
            const double x = p.Real(), y = p.Real();
            // Only numbers are passed here, not the image, so a FALSE result meets an unchanged
            // image.
            return dib_scale_size(w, h, &size, x, y, p.Int());
        },
        [](CDibImage& im, P& p) {
            BumpMapSettings settings;
            settings.azimuth = p.Real();
            settings.elevation = p.Real();
            settings.depth = p.Int();
            settings.xOffset = p.Int();
            settings.yOffset = p.Int();
            settings.invert = p.Byte() & 1;
            settings.mapType = p.Int();
            settings.tiled = p.Byte() & 1;
            // The copy is made in either case; the low bit of a later byte decides whether the
            // engine gets it or null, which covers both ways of calling it.
            auto map = copy_of(im);
            return bumpmap_apply(&im, nullptr, &settings, p.Byte() & 1 ? map.get() : nullptr,
                                 FALSE, FALSE);
        },
        [](CDibImage& im, P& p) {
            const COLORREF from = COLORREF(p.Int()), to = COLORREF(p.Int());
            rainbow_map_image(&im, nullptr, from, to, p.Int(), nullptr);
            return TRUE;
        },
        [](CDibImage& im, P& p) {
            const int x = p.Int();
            flare_render(&im, nullptr, x, p.Int());
            return TRUE;
        },
        [](CDibImage& im, P&) {
            tile_make_seamless(&im, nullptr);
            return TRUE;
        },
        [](CDibImage& im, P& p) {
            LightingSettings& s = lighting_settings();
            // lighting_settings() hands out a reference to settings that outlive this run. Without
            // the saved copy, values from one input would carry over into the next, and a crash
            // might not repeat from its input alone.
            const LightingSettings kept = s;
            for (LightingVector* v : {&s.viewpoint, &s.surfaceNormal, &s.lightPosition,
                                      &s.lightDirection})
                *v = {p.Real(), p.Real(), p.Real()};
            s.lightType = p.Byte() & 1;
            s.lightColor = {p.Real(), p.Real(), p.Real(), p.Real()};
            for (double* v : {&s.ambientIntensity, &s.diffuseIntensity, &s.diffuseReflectivity,
                              &s.specularReflectivity, &s.highlight})
                *v = p.Real();
            // The result is held in a local so that the settings can be put back between rendering
            // and returning.
            const BOOL rendered = lighting_render_image(&im, nullptr);
            s = kept;
            return rendered;
        },
    };
    return table;
}

// Takes a snapshot for comparison: the whole memory block behind the handle, not just the pixels,
// followed by the alpha plane if there is one. An alpha plane that appears or vanishes therefore
// changes the length and counts as a difference. A block that cannot be locked adds nothing.
std::vector<BYTE> stored_bytes(const CDibImage& image)
{
    std::vector<BYTE> bytes;
    const GlobalLockGuard lock(image.GetHandle());
    if (lock)
        bytes.assign(lock.get(), lock.get() + GlobalSize(image.GetHandle()));
    if (const BYTE* alpha = image.GetAlphaPlane())
        bytes.insert(bytes.end(), alpha, alpha + image.GetAlphaSize());
    return bytes;
}

} // namespace

// Splits the input into four leading bytes, up to 96 parameter bytes and pixel data, runs one
// routine and checks its promise on failure. An input of 110 bytes leaves 10 for the pixels.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ParameterReader in(data, size);
    const auto& table = routines();
    const Routine& routine = table[in.Byte() % table.size()];
    // The remainder plus one keeps both sides between 1 and 24, never zero: byte 23 gives 24 and
    // byte 24 gives 1. Small images keep each run fast.
    const int width = in.Byte() % 24 + 1;
    const int height = in.Byte() % 24 + 1;
    // One byte carries both choices: bit 0 selects grey over 24-bit colour and bit 1 adds alpha,
    // so 3 means grey with alpha.
    const BYTE form = in.Byte();
    CDibImage image;
    const bool created = form & 1 ? image.CreateGrayDIB(width, height)
                                  : image.CreateDIB(width, height, 24);
    if (!created)
        return 0;
    if (form & 2)
        image.CreateAlpha(255);
    // Parameters first, the pixels from what is left.
    std::vector<BYTE> parameters(in.Rest(), in.Rest() + std::min<size_t>(in.RestSize(), 96));
    // Routines get a reader of their own, limited to the copied bytes. One that wants more than 96
    // reads zeros instead of running into the pixel data, and the split does not depend on the
    // routine. The limit holds nineteen ordinary values of five bytes each.
    ParameterReader values(parameters.data(), parameters.size());
    const uint8_t* pixels = in.Rest() + parameters.size();
    const size_t pixelCount = in.RestSize() - parameters.size();
    // This test also guards the remainders below against division by zero; without pixel bytes the
    // image stays as it was created.
    if (pixelCount > 0) {
        BYTE* bits = image.GetBits();
        // The stride covers whole stored rows, so any padding at their ends is filled as well.
        // Converting it first makes the product a size_t.
        const size_t total = size_t(image.m_nStride) * height;
        for (size_t i = 0; i < total; ++i)
            bits[i] = pixels[i % pixelCount];
        // Alpha reads the same bytes in steps of seven, so it does not simply follow the colour
        // bytes: with ten bytes the indices run 0, 7, 4, 1.
        if (BYTE* alpha = image.GetAlphaPlane())
            for (size_t i = 0; i < image.GetAlphaSize(); ++i)
                alpha[i] = pixels[(i * 7) % pixelCount];
    }
    // The snapshot has to come after the fill and before the routine, or the fill itself would
    // look like a change.
    const std::vector<BYTE> before = stored_bytes(image);
    // The second snapshot is taken only when the routine reports failure; a successful one may
    // change the image freely. Aborting makes the fuzzer record the input as a crash.
    if (!routine(image, values) && stored_bytes(image) != before)
        std::abort(); // a failure reported after the pixels changed
    return 0;
}

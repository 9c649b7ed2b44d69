// Spherize and glass: the active image is resampled through a displacement map built from
// generated images with per-channel operations. Both change the image in place through the
// selection, as one undo step.

#include <algorithm>
#include <memory>
#include <new>

#include "base/settings/app_settings.h"
#include "base/settings/profile.h"
#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/effect_roads.h"
#include "document/effect_status.h"
#include "image/DibImage.h"
#include "image/ops/channel_functions.h"
#include "image/ops/channel_ops.h"
#include "image/ops/op_frame.h"
#include "res/effect_strings.h"
#include "tools/blend_fill.h"

namespace {

constexpr unsigned kColour = kChannelRed | kChannelGreen | kChannelBlue;
constexpr int kNormalMode = 0;
constexpr int kUniformNoise = 6;

// A black 24-bit image; null when memory is short.
std::unique_ptr<CDibImage> new_image(int width, int height)
{
    auto image = std::unique_ptr<CDibImage>(new (std::nothrow) CDibImage);
    if (!image || !image->CreateDIB(width, height, 24))
        return nullptr;
    return image;
}

// Black at the start point to white at the end and beyond, in the given shape, over the whole
// image. The black-to-white ramp is the foreground-to-background one with black and white as
// the paint colours, without borrowing the program's colours.
void black_to_white(CDibImage& image, int shape, double sx, double sy, double ex, double ey)
{
    blend_gradient_fill(&image, nullptr, BLEND_BLACK_WHITE, kNormalMode, shape, 100, 0,
                        BLEND_REPEAT_NONE, 0, 0, 0, 0, sx, sy, ex, ey, 0, nullptr);
}

// The lens over W x H: white (1) at the centre falling to black (0) at the edge of the
// largest centred circle, stretched to an ellipse when the area is not square.
std::unique_ptr<CDibImage> make_lens(int width, int height)
{
    const int side = std::min(width, height);
    std::unique_ptr<CDibImage> lens = new_image(side, side);
    if (!lens)
        return nullptr;
    black_to_white(*lens, BLEND_SHAPE_RADIAL, side / 2, side / 2, side / 2, side);
    if (!lens->Invert())
        return nullptr;
    if (side == width && side == height)
        return lens;
    return std::unique_ptr<CDibImage>(
        CreateScaledImageCopy(lens.get(), width, height, 0, 0, g_appSettings.interpolation));
}

// Turns the lens L into the factor by which a pixel's distance from the centre is scaled to
// find the pixel it shows: (2 / pi asin L)^exponent / L, 0 where L is 0.
bool lens_to_lookup(CDibImage& lens, double exponent)
{
    CDibImage arc(lens);
    if (!arc.GetHandle())
        return false;
    const double arcsine[4] = {2, 0, 2, 0}; // width, centre, range, bias
    if (!arc.ApplyFunction(nullptr, nullptr, kColour, kChannelFunctionArcsin, 4, arcsine))
        return false;
    if (exponent != 1 && !arc.EvaluateChannels(nullptr, nullptr, kColour, kEvaluatePow, exponent))
        return false;
    return lens.CompositeDivide(&arc, kColour) != FALSE;
}

// A map along one axis: the ramp 0..1 across the area pulled towards 0.5 by the look-up,
// M x L - 0.5 L + 0.5.
std::unique_ptr<CDibImage> axis_map(const CDibImage& lookup, bool horizontal)
{
    const int w = lookup.GetWidth(), h = lookup.GetHeight();
    std::unique_ptr<CDibImage> map = new_image(w, h);
    if (!map)
        return nullptr;
    if (horizontal)
        black_to_white(*map, BLEND_SHAPE_LINEAR, 0, h / 2, w, h / 2);
    else
        black_to_white(*map, BLEND_SHAPE_LINEAR, w / 2, 0, w / 2, h);
    const double k[4] = {1, 0, -0.5, 0.5};
    if (!map->CompositeLinear(const_cast<CDibImage*>(&lookup), kColour, k))
        return nullptr;
    return map;
}

// The work image's pixels replaced by the displaced ones; false when the result could not
// be made.
bool displace_into(CDibImage& work, CDibImage& map, double xScale, double yScale,
                   BOOL relative)
{
    std::unique_ptr<CDibImage> result(
        work.Displace(nullptr, nullptr, &map, xScale, yScale, 0, 0, relative));
    if (!result)
        return false;
    work.TakeFrom(result.get());
    return true;
}

// A mask or channel (8 bits) is distorted as a grey picture whose red bytes it takes back;
// a 24-bit image is distorted as it is.
template <class Kernel> bool distort(CDibImage& work, Kernel kernel)
{
    if (work.GetBitCount() != 8)
        return kernel(work);
    const int w = work.GetWidth(), h = work.GetHeight();
    std::unique_ptr<CDibImage> grey = new_image(w, h);
    if (!grey)
        return false;
    LockedBits bits(work);
    if (!bits)
        return false;
    {
        LockedBits greyBits(*grey);
        if (!greyBits)
            return false;
        for (int y = 0; y < h; ++y) {
            const BYTE* from = bits.Row(y);
            BYTE* to = greyBits.Row(y);
            for (int x = 0; x < w; ++x)
                std::fill_n(to + 3 * x, 3, from[x]);
        }
    }
    // The kernel puts new pixels into the grey picture: lock it only afterwards.
    if (!kernel(*grey))
        return false;
    LockedBits result(*grey);
    if (!result)
        return false;
    for (int y = 0; y < h; ++y) {
        const BYTE* from = result.Row(y);
        BYTE* to = bits.Row(y);
        for (int x = 0; x < w; ++x)
            to[x] = from[3 * x + 2];
    }
    return true;
}

bool spherize(CDibImage& work, int amount)
{
    const int w = work.GetWidth(), h = work.GetHeight();
    std::unique_ptr<CDibImage> lookup = make_lens(w, h);
    if (!lookup || !lens_to_lookup(*lookup, amount / 100.0 + 1))
        return false;
    std::unique_ptr<CDibImage> x = axis_map(*lookup, true);
    if (!x)
        return false;
    std::unique_ptr<CDibImage> y;
    if (w == h) {
        // The square lens is round: the vertical map is the horizontal one turned.
        y = std::unique_ptr<CDibImage>(new (std::nothrow) CDibImage(*x));
        if (!y || !y->GetHandle() || !y->Rotate90())
            return false;
    } else {
        y = axis_map(*lookup, false);
    }
    if (!y || !x->CopyGreenFrom(y.get()))
        return false;
    y.reset();
    lookup.reset();
    return displace_into(work, *x, w / 2.0, h / 2.0, FALSE);
}

struct GlassSettings {
    int spread, density, curviness;
};

// Held to the dialog's range, so that a value edited into the store by hand stays harmless.
GlassSettings read_glass_settings()
{
    const auto value = [](const char* key, int fallback) {
        return std::clamp(GetProfileInt("disperse", key, fallback), 0, 20);
    };
    return {value("spread", 5), value("density", 2), value("curviness", 5)};
}

bool glass(CDibImage& work, const GlassSettings& s, HWND status, CProgressCtrl* progress)
{
    effect_send_status(status, "Add noise");
    std::unique_ptr<CDibImage> noise = new_image(work.GetWidth(), work.GetHeight());
    if (!noise || !noise->AddNoiseChannels(nullptr, progress, kColour, kUniformNoise, TRUE))
        return false;
    effect_send_status(status, "Blur");
    if (!noise->GaussianBlur(nullptr, progress, s.curviness, s.curviness, 0))
        return false;
    // Darkest value to 0, brightest to 255, by the intensity of all channels.
    effect_send_status(status, "Contrast Stretch");
    const double pixels = double(noise->GetWidth()) * noise->GetHeight();
    if (!noise->StretchHistogram(progress, kColour | kChannelIntensity, 0, pixels))
        return false;
    effect_send_status(status, "Evaluate");
    if (!noise->EvaluateChannels(nullptr, progress, kChannelRed, kEvaluateSine, s.density) ||
        !noise->EvaluateChannels(nullptr, progress, kChannelGreen, kEvaluateCosine, s.density))
        return false;
    effect_send_status(status, "Displace");
    return displace_into(work, *noise, s.spread, s.spread, TRUE);
}

} // namespace

int CImageDoc::ApplySpherize(HWND status, CProgressCtrl* progress)
{
    const int amount = std::clamp(GetProfileInt("spherize", "amount", 0), -100, 100);
    EffectSteps steps{IDS_SPHERIZE, 0, "Spherize"};
    steps.failureText = "Failed to spherize image";
    return effect_apply_in_place(
        *this, GetActiveImage(), steps,
        [amount](CDibImage& work, CProgressCtrl*) {
            return distort(work, [amount](CDibImage& image) { return spherize(image, amount); })
                       ? TRUE
                       : FALSE;
        },
        status, progress);
}

int CImageDoc::ApplyGlass(HWND status, CProgressCtrl* progress)
{
    const GlassSettings settings = read_glass_settings();
    EffectSteps steps{IDS_GLASS_EFFECT, 0, "Disperse"};
    steps.failureText = "Failed to create glass effect";
    return effect_apply_in_place(
        *this, GetActiveImage(), steps,
        [&](CDibImage& work, CProgressCtrl* p) {
            return distort(work, [&](CDibImage& image) { return glass(image, settings, status, p); })
                       ? TRUE
                       : FALSE;
        },
        status, progress);
}

// Composite tone operations built from the channel operations: the shadow lift and highlight
// compression through luminance masks, automatic gamma and automatic colour.

#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "base/settings/profile.h"
#include "image/DibImage.h"
#include "image/ops/channel_ops.h"
#include "image/ops/op_frame.h"
#include "platform/progress.h"
#include "res/image_strings.h"

namespace {

constexpr char kShadowSection[] = "shadow and highlight";

struct ShadowHighlightSettings {
    int shadowAmount, shadowWidth, shadowRadius;
    int highlightAmount, highlightWidth, highlightRadius;
    int midtoneContrast, colourContrast;
    float blackClip, whiteClip;
};

float profile_float(const char* key, const char* fallback)
{
    return std::strtof(GetProfileString(kShadowSection, key, fallback).c_str(), nullptr);
}

ShadowHighlightSettings read_shadow_highlight_settings()
{
    return {GetProfileInt(kShadowSection, "samt", 50),
            GetProfileInt(kShadowSection, "swid", 50),
            GetProfileInt(kShadowSection, "srad", 30),
            GetProfileInt(kShadowSection, "hamt", 0),
            GetProfileInt(kShadowSection, "hwid", 50),
            GetProfileInt(kShadowSection, "hrad", 30),
            GetProfileInt(kShadowSection, "mamt", 0),
            GetProfileInt(kShadowSection, "camt", 0),
            profile_float("bclip", "0.01"),
            profile_float("wclip", "0.01")};
}

void send_status(HWND status, const char* text)
{
    if (!status)
        return;
    const std::string message = text;
    SendMessage(status, WM_EFFECT_STATUS, reinterpret_cast<WPARAM>(&message));
}

std::unique_ptr<CDibImage> copy_of(const CDibImage& image)
{
    return make_work_copy(image);
}

// The image with a tone curve on its L* byte and the blurred, levelled luminance as alpha.
// `shadows` picks the shadow form (lift, mask of the dark tones) over the highlight one.
std::unique_ptr<CDibImage> tone_adjusted_layer(const CDibImage& lab, const CDibImage& luminance,
                                               CProgressCtrl* progress, int amount, int width,
                                               int radius, bool shadows)
{
    std::unique_ptr<CDibImage> layer = copy_of(lab);
    std::unique_ptr<CDibImage> mask = copy_of(luminance);
    if (!layer || !mask)
        return nullptr;
    layer->SigmoidalContrast(progress, kChannelRed, FALSE, amount / 20.0, shadows ? 255.0 : 0.0);
    layer->ConvertLabToRGB();
    mask->GaussianKernelBlur(0, radius / 3.0, progress);
    // 2.55 and the white point are single-precision values.
    const double step = double(2.55f);
    if (shadows) {
        mask->ThresholdToBlack(progress, kChannelGrey, width, 0, 0, 0);
        mask->Level(progress, kChannelGrey, width * step, double(100 * 2.55f), 1.0);
        mask->Invert(nullptr);
    } else {
        mask->ThresholdToWhite(progress, kChannelGrey, 100 - width, 0, 0, 0);
        mask->Level(progress, kChannelGrey, 0.0, (100 - width) * step, 1.0);
    }
    mask->CopyToAlpha(layer.get());
    return layer;
}

// Sigmoidal contrast in L*a*b* on the given channels: a negative amount softens with
// `divisor` 20, a positive one sharpens with `sharpenDivisor`.
void lab_contrast(CDibImage& image, CProgressCtrl* progress, unsigned channels, int amount,
                  double sharpenDivisor)
{
    image.ConvertRGBToLab();
    if (amount < 0)
        image.SigmoidalContrast(progress, channels, FALSE, -amount / 20.0, 127.5);
    else
        image.SigmoidalContrast(progress, channels, TRUE, amount / sharpenDivisor, 127.5);
    image.ConvertLabToRGB();
}

// ln(value * 100 / 255 / 100): the exponent base the automatic gammas are built from.
double log_of_fraction(double value)
{
    return std::log(value * 100.0 / 255.0 / 100.0);
}

// A gamma above 0 (infinity included: a black image turns white). A mean of 255 gives 0
// or NaN, which would put NaN into every byte.
bool usable_gamma(double gamma)
{
    return !std::isnan(gamma) && gamma > 0.0;
}

} // namespace

BOOL CDibImage::ShadowsHighlights(HWND status, CProgressCtrl* progress, CDibImage** shadowSlot,
                                  CDibImage** highlightSlot)
{
    // The L*a*b* steps need three colour bytes.
    if (op_channels(*this) != 3)
        return FALSE;
    const ShadowHighlightSettings s = read_shadow_highlight_settings();
    const bool shadowCached = shadowSlot && *shadowSlot;
    const bool highlightCached = highlightSlot && *highlightSlot;

    std::unique_ptr<CDibImage> lab, luminance;
    if (!shadowSlot || (!*shadowSlot && s.shadowAmount != 0) || !highlightSlot ||
        (!*highlightSlot && s.highlightAmount != 0)) {
        send_status(status, "Extract luminance channel and create a gray scale image");
        lab = copy_of(*this);
        if (!lab)
            return FALSE;
        lab->ConvertRGBToLab();
        luminance.reset(lab->ExtractChannel(1));
        if (!luminance)
            return FALSE;
        if (s.blackClip != 0 || s.whiteClip != 0) {
            const double w = m_nWidth, h = m_nHeight;
            luminance->StretchHistogram(progress, kChannelGrey, w * s.blackClip * h / 100,
                                        w * h - w * s.whiteClip * h / 100);
        }
    }

    std::unique_ptr<CDibImage> shadow, highlight;
    if (!shadowCached) {
        if (s.shadowAmount != 0) {
            send_status(status, "Adjust shadow");
            shadow = tone_adjusted_layer(*lab, *luminance, progress, s.shadowAmount, s.shadowWidth,
                                         s.shadowRadius, true);
        } else if (shadowSlot) {
            shadow = copy_of(*this);
        }
        if (!shadow && (shadowSlot || s.shadowAmount != 0))
            return FALSE;
    }
    if (!highlightCached) {
        if (s.highlightAmount != 0) {
            send_status(status, "Adjust highlight");
            highlight = tone_adjusted_layer(*lab, *luminance, progress, s.highlightAmount,
                                            s.highlightWidth, s.highlightRadius, false);
        } else if (highlightSlot) {
            highlight = copy_of(*this);
        }
        if (!highlight && (highlightSlot || s.highlightAmount != 0))
            return FALSE;
    }

    send_status(status, "Blend shadow and highlight");
    // A zero amount leaves the image itself, which is only read until the end; a layer no
    // slot keeps takes the blend itself.
    CDibImage* shadowImage = shadowCached ? *shadowSlot : shadow ? shadow.get() : this;
    CDibImage* highlightImage = highlightCached ? *highlightSlot : highlight ? highlight.get() : this;
    std::unique_ptr<CDibImage> result =
        shadow && !shadowSlot ? std::move(shadow) : copy_of(*shadowImage);
    if (!result)
        return FALSE;
    result->BlendWith(highlightImage, 50);
    if (shadowSlot && !*shadowSlot)
        *shadowSlot = shadow.release();
    if (highlightSlot && !*highlightSlot)
        *highlightSlot = highlight.release();
    lab.reset();
    luminance.reset();

    if (s.midtoneContrast != 0) {
        send_status(status, "Adjust midtone contrast");
        lab_contrast(*result, progress, kChannelRed, s.midtoneContrast, 10.0);
    }
    if (s.colourContrast != 0) {
        send_status(status, "Adjust color correction contrast");
        lab_contrast(*result, progress, kChannelGreen | kChannelBlue, s.colourContrast, 20.0);
    }
    // The document's routine has recorded the step before it called: a second snapshot here
    // would leave two steps, of which one undo took back only the last.
    Attach(result->Detach());
    if (status) {
        if (progress)
            progress->SetPos(0);
        send_status(status, "Done");
    }
    InvalidateRect(0, 0, m_nWidth, m_nHeight);
    return TRUE;
}

BOOL CDibImage::AutoGamma(BOOL recordUndo)
{
    double mean = 0;
    if (!grayscale_mean_of(*this, &mean))
        return FALSE;
    const double gamma = log_of_fraction(mean) / std::log(0.5);
    if (recordUndo)
        SaveUndo(IDS_AUTO_GAMMA, TRUE, RECT{});
    if (usable_gamma(gamma))
        ApplyGamma(gamma);
    const double clip = double(0.1f);
    const double w = m_nWidth, h = m_nHeight;
    StretchHistogram(nullptr, kChannelRed | kChannelGreen | kChannelBlue | kChannelIntensity,
                     h * (w * clip) / 100, w * h - h * (w * clip) / 100);
    InvalidateRect(0, 0, m_nWidth, m_nHeight);
    return TRUE;
}

BOOL CDibImage::AutoColor(BOOL recordUndo)
{
    double mean = 0;
    if (!grayscale_mean_of(*this, &mean))
        return FALSE;
    double red = 0, green = 0, blue = 0;
    GetChannelMeans(&red, &green, &blue);
    const double channelMean = (red + green + blue) / 3;
    const double gamma = log_of_fraction(channelMean) / log_of_fraction(mean);
    if (recordUndo)
        SaveUndo(IDS_AUTO_COLOR, TRUE, RECT{});
    if (usable_gamma(gamma))
        ApplyGamma(gamma);
    AutoContrast(nullptr);
    InvalidateRect(0, 0, m_nWidth, m_nHeight);
    return TRUE;
}

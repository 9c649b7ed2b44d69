// Shadows and highlights, automatic gamma and automatic colour.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/settings/profile.h"
#include "image/DibImage.h"
#include "image/ops/channel_ops.h"
#include "image/ops/op_frame.h"
#include "ops_test_images.h"
#include "platform/window_messages.h"
#include "settings_test_support.h"

using namespace ops_test;

namespace {

// Collects the status texts an operation reports, in the order they arrive. The WPARAM carries a
// pointer to the sender's std::string, so the text is copied during the call and stays readable
// after it.
class StatusRecorder : public MessageTarget {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM) override
    {
        if (message == WM_EFFECT_STATUS)
            texts.push_back(*reinterpret_cast<const std::string*>(wParam));
        return 1;
    }
    std::vector<std::string> texts;
};

// One channel of the default blend, half of each layer. The sum is made in float so that an odd
// total keeps its half until clamp_to_byte.
int clamp_average(int a, int b)
{
    return clamp_to_byte(0.5f * a + 0.5f * b);
}

ImagePtr gradient_photo()
{
    // The factors keep each channel within a byte: red ends at 240, green at 210 and blue falls to
    // 75, so nothing wraps.
    return make_rgb(16, 8, [](int x, int y) { return RGB(x * 16, y * 30, 255 - x * 12); });
}

// The lifted shadow layer as the operation makes it with the default settings: the L* byte
// through the softening curve with midpoint 255, back to RGB (its mask is opaque everywhere).
ImagePtr shadow_lifted(const CDibImage& image)
{
    // The work is done on a copy, as the three steps change the image they are called on. The
    // curve must run between the conversions, because channel 0x1 is L* only while the image holds
    // Lab.
    auto lifted = std::make_unique<CDibImage>(image, TRUE);
    lifted->ConvertRGBToLab();
    // 50 / 20.0 is 2.5; in whole numbers it would be 2 and give a different curve.
    lifted->SigmoidalContrast(nullptr, 0x1, FALSE, 50 / 20.0, 255);
    lifted->ConvertLabToRGB();
    return lifted;
}

class ShadowsHighlightsTest : public FreshProfileTest {
protected:
    // ShadowsHighlights takes no amounts as arguments and reads them from this profile section, so
    // SetAmounts has to come before the call it is meant for. A test that skips it runs with the
    // defaults.
    static void SetAmounts(int shadow, int highlight, int midtone, int colour)
    {
        WriteProfileInt("shadow and highlight", "samt", shadow);
        WriteProfileInt("shadow and highlight", "hamt", highlight);
        WriteProfileInt("shadow and highlight", "mamt", midtone);
        WriteProfileInt("shadow and highlight", "camt", colour);
    }
};

TEST_F(ShadowsHighlightsTest, DefaultsAverageTheLiftedShadowsWithTheImage)
{
    auto image = gradient_photo();
    auto lifted = shadow_lifted(*image);
    // Both the lifted layer and the original must be taken first, since the operation overwrites
    // the image.
    auto original = std::make_unique<CDibImage>(*image, TRUE);
    StatusRecorder status;
    ASSERT_TRUE(image->ShadowsHighlights(&status, nullptr, nullptr, nullptr));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            const COLORREF a = pixel(*lifted, x, y), b = pixel(*original, x, y);
            EXPECT_EQ(pixel(*image, x, y),
                      RGB(clamp_average(GetRValue(a), GetRValue(b)),
                          clamp_average(GetGValue(a), GetGValue(b)),
                          clamp_average(GetBValue(a), GetBValue(b))))
                << x << "," << y;
        }
    EXPECT_FALSE(image->HasAlpha());
    EXPECT_EQ(status.texts, (std::vector<std::string>{
                                "Extract luminance channel and create a gray scale image",
                                "Adjust shadow", "Blend shadow and highlight", "Done"}));
}

TEST_F(ShadowsHighlightsTest, ZeroAmountsKeepTheImageOrCompositeItsAlphaOverBlack)
{
    SetAmounts(0, 0, 0, 0);
    auto image = gradient_photo();
    const std::vector<BYTE> before = bytes_of(*image);
    ASSERT_TRUE(image->ShadowsHighlights(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(bytes_of(*image), before);

    auto translucent = make_flat_rgb(3, 2, RGB(200, 100, 50));
    // Alpha 128 over black scales the colours by 128 / 255: 200 becomes 100.4, stored as 100, and
    // 100 and 50 become 50 and 25.
    translucent->CreateAlpha(128);
    ASSERT_TRUE(translucent->ShadowsHighlights(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(pixel(*translucent, 1, 1), RGB(100, 50, 25));
    EXPECT_TRUE(translucent->HasAlpha()); // the image's own alpha plane stays
}

TEST_F(ShadowsHighlightsTest, SlotsAreFilledOnceAndThenUsedInsteadOfRecomputing)
{
    auto image = gradient_photo();
    CDibImage* shadow = nullptr;
    CDibImage* highlight = nullptr;
    // This run uses a copy, so the photo is still unchanged for the second run below.
    auto first = std::make_unique<CDibImage>(*image, TRUE);
    ASSERT_TRUE(first->ShadowsHighlights(nullptr, nullptr, &shadow, &highlight));
    ASSERT_NE(shadow, nullptr);
    ASSERT_NE(highlight, nullptr);
    // A null slot receives a new image that the caller has to delete.
    std::unique_ptr<CDibImage> ownedShadow(shadow), ownedHighlight(highlight);

    // Filled slots: no luminance pass, and the slots' images decide the result.
    auto dark = make_flat_rgb(16, 8, RGB(0, 0, 0));
    // The result is the average of the two slots: (0 + 200) / 2 = 100, then 50 and 25. The photo's
    // own pixel (5, 5) is RGB(80, 150, 195), so none of it is left.
    auto light = make_flat_rgb(16, 8, RGB(200, 100, 50));
    CDibImage* darkSlot = dark.get();
    CDibImage* lightSlot = light.get();
    StatusRecorder status;
    ASSERT_TRUE(image->ShadowsHighlights(&status, nullptr, &darkSlot, &lightSlot));
    EXPECT_EQ(darkSlot, dark.get());
    EXPECT_EQ(pixel(*image, 5, 5), RGB(100, 50, 25));
    EXPECT_EQ(status.texts, (std::vector<std::string>{"Blend shadow and highlight", "Done"}));
}

TEST_F(ShadowsHighlightsTest, MidtoneAndColourContrastChangeTheResultAndPaletteImagesAreRefused)
{
    auto plain = gradient_photo();
    auto contrasted = gradient_photo();
    ASSERT_TRUE(plain->ShadowsHighlights(nullptr, nullptr, nullptr, nullptr));
    // Written only after the plain run, which has to see the defaults; before it, both images
    // would come out alike.
    SetAmounts(50, 40, 30, -20);
    StatusRecorder status;
    ASSERT_TRUE(contrasted->ShadowsHighlights(&status, nullptr, nullptr, nullptr));
    EXPECT_NE(bytes_of(*contrasted), bytes_of(*plain));
    // Three more than the four texts of a default run.
    EXPECT_EQ(status.texts.size(), 7u);

    auto grey = make_grey(4, 4, [](int x, int) { return x * 60; });
    const std::vector<BYTE> before = bytes_of(*grey);
    EXPECT_FALSE(grey->ShadowsHighlights(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(bytes_of(*grey), before);
}

TEST(AutomaticGamma, BlackTurnsWhiteAndWhiteStaysWhite)
{
    struct Case {
        COLORREF colour;
        COLORREF gammaResult;
        COLORREF colourResult;
    };
    // Flat images at both ends of the scale. AutoGamma takes a mean of 0 all the way to white,
    // while AutoColor leaves black as it is.
    const Case cases[] = {
        {RGB(0, 0, 0), RGB(255, 255, 255), RGB(0, 0, 0)},
        {RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.colour);
        auto gamma = make_flat_rgb(4, 4, c.colour);
        ASSERT_TRUE(gamma->AutoGamma(FALSE));
        EXPECT_EQ(pixel(*gamma, 2, 2), c.gammaResult);
        auto colour = make_flat_rgb(4, 4, c.colour);
        ASSERT_TRUE(colour->AutoColor(FALSE));
        EXPECT_EQ(pixel(*colour, 2, 2), c.colourResult);
    }
}

TEST(AutomaticGamma, MiddleGreyMeanNeedsNoGammaAndGreyImagesKeepTheirBalance)
{
    // Half black, half white: mean luminance 127.5, gamma 1, and the stretch has nothing to do.
    auto halves = make_rgb(8, 2, [](int x, int) { return grey(x < 4 ? 0 : 255); });
    const std::vector<BYTE> before = bytes_of(*halves);
    ASSERT_TRUE(halves->AutoGamma(FALSE));
    EXPECT_EQ(bytes_of(*halves), before);

    // Values run from 40 to 185, so there is room to stretch; the channels start equal and must be
    // moved by the same amounts or a tint appears.
    auto greys = make_rgb(8, 2, [](int x, int y) { return grey(40 + x * 20 + y * 5); });
    ASSERT_TRUE(greys->AutoColor(FALSE));
    for (int x = 0; x < 8; ++x) {
        const COLORREF p = pixel(*greys, x, 1);
        EXPECT_EQ(GetRValue(p), GetGValue(p));
        EXPECT_EQ(GetGValue(p), GetBValue(p));
    }

    auto palette = make_grey(4, 4, [](int, int) { return 9; });
    EXPECT_FALSE(palette->AutoGamma(FALSE));
    EXPECT_FALSE(palette->AutoColor(FALSE));
}

} // namespace

namespace {

// The result's bytes for a 67 x 23 photo with the defaults, with every step set, and through
// slots, folded into one number each: the routine's output as it stood before its steps
// were made faster.
TEST_F(ShadowsHighlightsTest, ResultsKeepTheirBytes)
{
    const auto photo = [] {
        return make_rgb(67, 23, [](int x, int y) {
            return RGB((x * 7 + y * 13) % 256, (x * y + 40) % 256, (255 - x * 3 + y) % 256);
        });
    };
    const auto digest = [](const CDibImage& image) {
        std::uint64_t value = 1469598103934665603ull;
        // Each byte is mixed in and the value multiplied, wrapping at 2^64, so the order of the
        // bytes counts as well as their values. The start value and the factor are part of the
        // expected numbers: change either and they all have to be taken again.
        for (BYTE b : bytes_of(image))
            value = (value ^ b) * 1099511628211ull;
        return value;
    };
    auto defaults = photo();
    ASSERT_TRUE(defaults->ShadowsHighlights(nullptr, nullptr, nullptr, nullptr));
    CDibImage* shadow = nullptr;
    CDibImage* highlight = nullptr;
    auto slotted = photo();
    ASSERT_TRUE(slotted->ShadowsHighlights(nullptr, nullptr, &shadow, &highlight));
    std::unique_ptr<CDibImage> ownedShadow(shadow), ownedHighlight(highlight);
    // Changed only now, so that the two runs above share the defaults and can be compared.
    SetAmounts(35, 45, 30, -20);
    auto every = photo();
    ASSERT_TRUE(every->ShadowsHighlights(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(digest(*defaults), 402895663454080300u);
    EXPECT_EQ(digest(*slotted), digest(*defaults));
    EXPECT_EQ(digest(*shadow), 12216741950792021371u);
    EXPECT_EQ(digest(*every), 478870134024837649u);
}

// Digests of the bytes the stretch of intensities gave before it counted them whole: a varied
// photo with an alpha plane through auto gamma, and a grey image's own stretch.
TEST(AutomaticGamma, KeepsItsBytesOnAVariedImage)
{
    auto photo = make_rgb(97, 61, [](int x, int y) {
        return RGB((x * 7 + y * 3) % 200 + 20, (x * y) % 180 + 40, (x + 5 * y) % 230);
    });
    ASSERT_TRUE(photo->CreateAlpha(200));
    ASSERT_TRUE(photo->AutoGamma(FALSE));
    EXPECT_EQ(digest_of(*photo), 5726222761853104648ull);

    auto greys = make_grey(53, 17, [](int x, int y) { return (x * 5 + y * 11) % 150 + 30; });
    // The image has 53 * 17 = 901 pixels, so the limits are 9 and 892, nine pixels in from each
    // end of the count.
    ASSERT_TRUE(greys->StretchHistogram(nullptr, kChannelGrey | kChannelIntensity, 9, 53 * 17 - 9));
    EXPECT_EQ(digest_of(*greys), 3421256207410276397ull);
}

} // namespace

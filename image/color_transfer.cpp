/*
 * Applies the sRGB curve and weighs pixels for luminance. Both cut-offs mark one point, 10.3143 /
 * 12.92 = 0.79832, so each function undoes the other's straight part.
 */
#include "image/color_transfer.h"

#include <cmath>

float srgb_to_linear(float value)
{
    if (value <= 10.314300250662438f)
        return value / 12.92f;
    return float(255.0 * std::pow((value / 255.0 + 0.055) / 1.055, 2.4));
}

float linear_to_srgb(float value)
{
    if (value <= 0.7983204528376501f)
        return value * 12.92f;
    return float(255.0 * (1.055 * std::pow(value / 255.0, 1 / 2.4) - 0.055));
}

float luminance_709(int zero, const unsigned char* bgr)
{
    if (zero)
        return 0.0f;
    return 0.212656f * bgr[2] + 0.715158f * bgr[1] + 0.072186f * bgr[0];
}

/*
 * Converts a colour between RGB bytes and hue, saturation and lightness on demand. Two flags say
 * which form is up to date, and at least one of them is set at any time. A getter first refreshes
 * its form if it is stale, which is why the getters are not const. A setter of one component does
 * the same, then marks the other form stale; setters that replace a whole form skip the refresh.
 */
#include "image/RgbHslColor.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "image/web_colors.h"

namespace {

// m1 is the channel's lowest value and m2 its highest; the hue decides where on the ramp between
// them it lies. With m1 = 0 and m2 = 1 a hue of 30 gives 0.5, cut to 127.
BYTE HueToChannel(float m1, float m2, float hue)
{
    // One turn is enough: hues of 0 to 360 shifted by 120 either way stay within -120 to 480.
    if (hue > 360.0f)
        hue -= 360.0f;
    else if (hue < 0.0f)
        hue += 360.0f;
    float value;
    if (hue < 60.0f)
        value = m1 + (m2 - m1) * hue / 60.0f;
    else if (hue < 180.0f)
        value = m2;
    else if (hue < 240.0f)
        value = m1 + (m2 - m1) * (240.0f - hue) / 60.0f;
    else
        value = m1;
    return static_cast<BYTE>(value * 255.0f);
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    // The cast matters because tolower is undefined for negative char values.
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

} // namespace

void RgbHslColor::SetColorRef(COLORREF color)
{
    m_red = GetRValue(color);
    m_green = GetGValue(color);
    m_blue = GetBValue(color);
    // The top byte has no part in the conversions; it is kept so that GetColorRef gives back the
    // whole value.
    m_fourth = static_cast<BYTE>(color >> 24);
    m_rgbCurrent = true;
    m_hslCurrent = false;
}

COLORREF RgbHslColor::GetColorRef()
{
    MakeRgbCurrent();
    return RGB(m_red, m_green, m_blue) | (static_cast<COLORREF>(m_fourth) << 24);
}

void RgbHslColor::SetRed(BYTE red)
{
    // Without this, green and blue could be left over from before an HSL change and would be
    // declared current along with the new red.
    MakeRgbCurrent();
    m_red = red;
    m_hslCurrent = false;
}

void RgbHslColor::SetGreen(BYTE green)
{
    MakeRgbCurrent();
    m_green = green;
    m_hslCurrent = false;
}

void RgbHslColor::SetBlue(BYTE blue)
{
    MakeRgbCurrent();
    m_blue = blue;
    m_hslCurrent = false;
}

void RgbHslColor::SetRGB(BYTE red, BYTE blue, BYTE green)
{
    m_red = red;
    m_blue = blue;
    m_green = green;
    m_rgbCurrent = true;
    m_hslCurrent = false;
}

BYTE RgbHslColor::GetRed()
{
    MakeRgbCurrent();
    return m_red;
}

BYTE RgbHslColor::GetGreen()
{
    MakeRgbCurrent();
    return m_green;
}

BYTE RgbHslColor::GetBlue()
{
    MakeRgbCurrent();
    return m_blue;
}

void RgbHslColor::SetHue(float hue)
{
    // The two components that stay must be refreshed before HSL becomes the form that counts.
    MakeHslCurrent();
    m_hue = hue;
    m_rgbCurrent = false;
}

void RgbHslColor::SetSaturation(float saturation)
{
    MakeHslCurrent();
    m_saturation = saturation;
    m_rgbCurrent = false;
}

void RgbHslColor::SetLightness(float lightness)
{
    MakeHslCurrent();
    m_lightness = lightness;
    m_rgbCurrent = false;
}

void RgbHslColor::SetHSL(float hue, float lightness, float saturation)
{
    m_hue = hue;
    m_lightness = lightness;
    m_saturation = saturation;
    m_hslCurrent = true;
    m_rgbCurrent = false;
}

float RgbHslColor::GetHue()
{
    MakeHslCurrent();
    return m_hue;
}

float RgbHslColor::GetSaturation()
{
    MakeHslCurrent();
    return m_saturation;
}

float RgbHslColor::GetLightness()
{
    MakeHslCurrent();
    return m_lightness;
}

std::string RgbHslColor::FormatHex() const
{
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", m_red, m_green, m_blue);
    return text;
}

bool RgbHslColor::ParseHex(const std::string& text)
{
    int digits[6];
    // Characters after the sixth are ignored, but a leading # fails as it is no digit. "FF8000"
    // gives 15 x 16 + 15 = 255, then 128 and 0.
    bool ok = text.size() >= 6;
    for (int i = 0; ok && i < 6; ++i) {
        digits[i] = HexDigit(text[i]);
        ok = digits[i] >= 0;
    }
    if (!ok) {
        m_red = m_green = m_blue = 0;
        return false;
    }
    m_red = static_cast<BYTE>(digits[0] * 16 + digits[1]);
    m_green = static_cast<BYTE>(digits[2] * 16 + digits[3]);
    m_blue = static_cast<BYTE>(digits[4] * 16 + digits[5]);
    m_rgbCurrent = true;
    m_hslCurrent = false;
    return true;
}

std::string RgbHslColor::GetName()
{
    // This also refreshes the RGB bytes, which FormatHex below needs since it converts nothing
    // itself. The comparison includes the top byte.
    const COLORREF value = GetColorRef();
    const WebColorEntry* table = GetWebColorTable();
    for (int i = kWebColorCount - 1; i >= 0; --i) {
        if (table[i].color == value)
            return table[i].name;
    }
    return "#" + FormatHex();
}

void RgbHslColor::MakeRgbCurrent()
{
    if (m_rgbCurrent)
        return;
    // Without saturation the colour is a grey and the hue has no effect.
    if (m_saturation == 0.0f) {
        m_red = m_green = m_blue = static_cast<BYTE>(m_lightness * 255.0f);
    } else {
        // m1 and m2 lie evenly about the lightness. Hue 30, lightness 0.5 and saturation 1 give m2
        // = 1 and m1 = 0, and the hues 150, 30 and -90 make the bytes 255, 127 and 0.
        const float m2 = m_lightness <= 0.5f ? m_lightness * (1.0f + m_saturation)
                                             : m_lightness + m_saturation - m_lightness * m_saturation;
        const float m1 = 2.0f * m_lightness - m2;
        m_red = HueToChannel(m1, m2, m_hue + 120.0f);
        m_green = HueToChannel(m1, m2, m_hue);
        m_blue = HueToChannel(m1, m2, m_hue - 120.0f);
    }
    m_rgbCurrent = true;
}

void RgbHslColor::MakeHslCurrent()
{
    if (m_hslCurrent)
        return;
    const int max = std::max({m_red, m_green, m_blue});
    const int min = std::min({m_red, m_green, m_blue});
    // 510 is twice 255, so this is the mean of the largest and smallest channel on a scale of 0 to
    // 1.
    m_lightness = static_cast<float>(max + min) / 510.0f;
    // Greys have no hue, and the divisions below would divide by 0.
    if (max == min) {
        m_saturation = 0.0f;
        m_hue = 0.0f;
    } else {
        const float d = static_cast<float>(max - min);
        m_saturation = m_lightness <= 0.5f ? d / static_cast<float>(max + min)
                                           : d / static_cast<float>(510 - (max + min));
        // Each of these is 0 for the largest channel and 1 for the smallest. For 255, 128, 0 they
        // are 0, 0.498 and 1, so the hue is (1 + 6 - 0.498) x 60 = 390.1, brought back to 30.1.
        const float rc = static_cast<float>(max - m_red) / d;
        const float gc = static_cast<float>(max - m_green) / d;
        const float bc = static_cast<float>(max - m_blue) / d;
        // Three tests in turn, each overriding the one before.
        if (m_red == max)
            m_hue = (bc + 6.0f - gc) * 60.0f;
        if (m_green == max)
            m_hue = (rc + 2.0f - bc) * 60.0f;
        if (m_blue == max)
            m_hue = (gc + 4.0f - rc) * 60.0f;
        // Pure red comes out as exactly 360 and stays so; HueToChannel gives the same bytes for it
        // as for 0.
        if (m_hue > 360.0f)
            m_hue -= 360.0f;
    }
    m_hslCurrent = true;
}

#pragma once
// A colour kept in RGB and HSL form; a form that went stale is recomputed from the other
// only when it is read or changed.

#include <string>

#include "platform/win_types.h"

class RgbHslColor {
public:
    void SetColorRef(COLORREF color);
    COLORREF GetColorRef();

    void SetRed(BYTE red);
    void SetGreen(BYTE green);
    void SetBlue(BYTE blue);
    // Note the argument order: red, blue, green.
    void SetRGB(BYTE red, BYTE blue, BYTE green);
    BYTE GetRed();
    BYTE GetGreen();
    BYTE GetBlue();

    // Hue in degrees (0..360), saturation and lightness 0..1.
    void SetHue(float hue);
    void SetSaturation(float saturation);
    void SetLightness(float lightness);
    // Note the argument order: hue, lightness, saturation.
    void SetHSL(float hue, float lightness, float saturation);
    float GetHue();
    float GetSaturation();
    float GetLightness();

    // Six upper-case hexadecimal digits, red first.
    std::string FormatHex() const;
    // Reads six hexadecimal digits, red first. On failure the colour becomes black (the
    // forms' flags stay as they were) and the result is false.
    bool ParseHex(const std::string& text);
    // The name of the last table entry with this exact value, else "#" and the hex digits.
    std::string GetName();

private:
    void MakeRgbCurrent();
    void MakeHslCurrent();

    BYTE m_red = 0;
    BYTE m_green = 0;
    BYTE m_blue = 0;
    BYTE m_fourth = 0; // the colour value's top byte
    float m_hue = 0.0f;
    float m_saturation = 0.0f;
    float m_lightness = 0.0f;
    bool m_rgbCurrent = true;
    bool m_hslCurrent = false;
};

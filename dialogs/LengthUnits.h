#pragma once
// One length of a size dialog held in pixels, inches and centimetres at once, with the unit
// its edit shows (0 pixels, 1 inches, 2 cm) and that edit's text. Values computed from a
// physical length are truncated to whole pixels.

#include <string>

struct LengthFields {
    long long& pixels;
    double& inches;
    double& cm;
    int& unit;
    std::string& text;
};

inline constexpr int kLengthPixels = 0;
inline constexpr int kLengthInches = 1;
inline constexpr int kLengthCm = 2;

// Inches and centimetres from the pixels at `resolution` pixels per inch (0 counts as 1).
void LengthFromPixels(LengthFields length, unsigned resolution);
// The pixels again from the length in the edit's unit; pixels keep theirs.
void LengthKeepShown(LengthFields length, unsigned resolution);
// The user typed `text` in the edit's unit: integer pixels, real inches or cm (text that is
// no number reads as 0, as far as it is one: "12px" is 12); the other two follow.
void LengthTyped(LengthFields length, const std::string& text, unsigned resolution);
// The edit's text in its unit: "%d" pixels, "%.3f" inches or cm.
void LengthFormat(LengthFields length);

// "%.3f" of the value.
std::string FormatThreeDecimals(double value);
// A resolution edit: pixels per inch as an integer, or pixels per cm as a real; 0 becomes 1.
unsigned ParseResolution(const std::string& text, bool perCm, double* perCmValue);

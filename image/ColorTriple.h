#pragma once
// Three integer colour components, read either as red, green, blue (0..255 each) or as
// hue (0..360 degrees), saturation and value (0..255): the colour model of the colour
// chooser's custom page.

struct ColorTriple {
    int first = 0;  // red or hue
    int second = 0; // green or saturation
    int third = 0;  // blue or value

    // Reads this triple as hue, saturation, value and writes red, green, blue into `out`.
    void HsvToRgb(ColorTriple& out) const;
    // Reads this triple as red, green, blue and writes hue, saturation, value into `out`;
    // a grey has hue 0 and saturation 0.
    void RgbToHsv(ColorTriple& out) const;
};

#pragma once
// What a ruler shows, apart from drawing it: the unit of its labels and the places of its
// labelled marks and their ten subdivisions along the ruler.

#include <string>
#include <vector>

// "ruler"/"unit": 0 pixels, 1 inches, 2 centimetres.
inline constexpr int kRulerUnitPixels = 0;
inline constexpr int kRulerUnitInches = 1;
inline constexpr int kRulerUnitCentimetres = 2;

struct RulerUnits {
    double length = 100.0; // image pixels per labelled interval
    int labelStep = 100;   // what the label grows by per interval
};

// The units for the setting at `pixelsPerInch` (96 when the ruler has no image).
RulerUnits RulerUnitsFor(int unitSetting, double pixelsPerInch);

// One ruler's geometry along its length, in its own client pixels.
struct RulerLayout {
    RulerUnits units;
    double zoom = 1.0;
    int bandEnd = 0;      // where the white band ends: zoom x the received canvas size
    int margin = 0;       // where the image starts when it is centred in the view
    int scroll = 0;       // the view's scroll position along the ruler
    int clientLength = 0; // the ruler's own length; nothing past it is listed
    int thickness = 16;
};

struct RulerLabel {
    int position;
    std::string text;
};

struct RulerTick {
    int position;
    int start; // across the ruler: the tick runs from here to the edge next to the image
};

struct RulerMarks {
    std::vector<RulerLabel> labels; // each with its full-thickness line
    std::vector<RulerTick> ticks;
};

// The labelled marks and their subdivisions that fall on the ruler (0 to its length), each
// mark at the exact zoom rounded to a whole pixel. Below 100 % zoom only every k-th mark is
// labelled (k = 1 / zoom), and its subdivisions span the distance to the next labelled one.
RulerMarks ComputeRulerMarks(const RulerLayout& layout);

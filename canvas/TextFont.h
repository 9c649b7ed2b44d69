#pragma once
// Fonts of text layers: a LOGFONT made into a pango font, its metrics, the lines of a text
// and the layout of one line. Sizes are pixels: a LOGFONT height of -h (or h) is a font of h
// pixels; `scale` multiplies it for supersampled drawing.

#include <pango/pangocairo.h>

#include <string>
#include <vector>

#include "platform/win_types.h"

// The height a LOGFONT of height 0 gets.
inline constexpr int kDefaultTextHeight = 16;
// The largest font size the text tool's size box takes (four digits).
inline constexpr int kLargestTextHeight = 9999;

// A face name read from the LOGFONT, never past its 32 bytes.
std::string LogFontFaceName(const LOGFONT& font);
// The caller frees it with pango_font_description_free.
PangoFontDescription* NewFontDescription(const LOGFONT& font, int scale = 1);
// The font's pixel size: |lfHeight| (the default for 0) times `scale`.
int FontPixelSize(const LOGFONT& font, int scale = 1);

// What the text code needs of a font, in whole pixels.
struct TextFontMetrics {
    int ascent = 0;
    int height = 0;           // ascent plus descent
    int externalLeading = 0;  // gap between lines
    int LineStep() const { return height + externalLeading; }
};
TextFontMetrics MeasureFontMetrics(const LOGFONT& font, int scale = 1);

// Text lines: a CR ends a line and the LF after it is skipped. A last line without CR counts
// only when it has at least one character.
struct TextLine {
    std::string text;
    bool endedByCr = false;
};
std::vector<TextLine> SplitTextLines(const std::string& text);
// The first `count` characters of UTF-8 text (the whole text when it has no more).
std::string FirstCharacters(const std::string& text, int count);

// A one-line layout in the font, unhinted so that measures do not depend on the screen.
// Without a context it lays out for measuring; with one it draws there.
class TextLineLayout {
public:
    TextLineLayout(const LOGFONT& font, const std::string& line, int scale = 1,
                   cairo_t* context = nullptr);
    ~TextLineLayout();
    TextLineLayout(const TextLineLayout&) = delete;
    TextLineLayout& operator=(const TextLineLayout&) = delete;

    PangoLayout* Layout() const { return m_layout; }
    // Sum of the advances, in pixels.
    int AdvanceWidth() const;
    // Ink reaching left of the origin and right of the advance end (0 when none).
    int LeftOverhang() const;
    int RightOverhang() const;
    // Draws the line with its baseline start at (x, y) of the context it was made for.
    void ShowAt(double x, double y) const;

private:
    PangoLayout* m_layout = nullptr;
    cairo_t* m_context = nullptr;
};

// Font options shared by every text layout: no hinting, and antialiasing as asked.
void ApplyTextFontOptions(PangoContext* context, bool antialias);

// The font families the text can be drawn in, each once, sorted by name.
std::vector<std::string> ListFontFamilies();
// The family the font's text is drawn in: its own face when installed, else the face the
// system puts in its place; empty when no font can be loaded.
std::string DrawnFamilyName(const LOGFONT& font);

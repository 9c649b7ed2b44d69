/*
 * Turns a LOGFONT into pango font descriptions, and measures and draws single lines of text with
 * them. Metrics and layouts both take their font from NewFontDescription, so measured and drawn
 * text agree in face, size, weight and style. A layout made without a cairo context uses one
 * shared measuring context and cannot draw; one made with a cairo context can draw through ShowAt.
 * Text with several lines goes through SplitTextLines first, since a layout shows just its first
 * line.
 */
#include "canvas/TextFont.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>

namespace {

// One measuring context for the window thread, on the default font map.
PangoContext* MeasuringContext()
{
    // Made on first use and kept until the process ends. pango's default cairo font map is per
    // thread, so the context stays tied to the map of the first calling thread.
    static PangoContext* context = [] {
        PangoContext* made = pango_font_map_create_context(pango_cairo_font_map_get_default());
        ApplyTextFontOptions(made, true);
        return made;
    }();
    return context;
}

int PixelsUp(int pangoUnits)
{
    // Rounds up for values from zero: with 1024 units to a pixel, 1024 gives 1 and 1025 gives 2.
    return (pangoUnits + PANGO_SCALE - 1) / PANGO_SCALE;
}

} // namespace

std::string LogFontFaceName(const LOGFONT& font)
{
    // A name that fills the whole array has no terminator, so the search stops at the array's
    // size.
    return std::string(font.lfFaceName, strnlen(font.lfFaceName, sizeof font.lfFaceName));
}

int FontPixelSize(const LOGFONT& font, int scale)
{
    // The sign is dropped, so heights of -20 and 20 both give 60 at scale 3. The cap comes before
    // the scaling, which keeps the product within int for small scales.
    long height = font.lfHeight == 0 ? kDefaultTextHeight : std::labs(font.lfHeight);
    return static_cast<int>(std::min<long>(height, 0x7FFF)) * scale;
}

PangoFontDescription* NewFontDescription(const LOGFONT& font, int scale)
{
    PangoFontDescription* description = pango_font_description_new();
    std::string face = LogFontFaceName(font);
    if (!face.empty())
        pango_font_description_set_family(description, face.c_str());
    // Zero or less counts as unset and becomes 400; other weights are held to pango's range, so 50
    // becomes 100.
    int weight = font.lfWeight <= 0 ? 400 : std::clamp<int>(font.lfWeight, 100, 1000);
    pango_font_description_set_weight(description, static_cast<PangoWeight>(weight));
    pango_font_description_set_style(description,
                                     font.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // An absolute size is in device units, not points, so the resolution has no say: 20 at scale 3
    // is passed as 60 * 1024 = 61440.
    pango_font_description_set_absolute_size(description,
                                             double(FontPixelSize(font, scale)) * PANGO_SCALE);
    return description;
}

void ApplyTextFontOptions(PangoContext* context, bool antialias)
{
    cairo_font_options_t* options = cairo_font_options_create();
    // Hinting would fit glyphs and advances to the pixel grid differently at each size, and text
    // at three times the size would no longer be about three times as wide.
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options,
                                     antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_changed(context);
}

TextFontMetrics MeasureFontMetrics(const LOGFONT& font, int scale)
{
    PangoFontDescription* description = NewFontDescription(font, scale);
    PangoFontMetrics* metrics = pango_context_get_metrics(MeasuringContext(), description, nullptr);
    TextFontMetrics out;
    int ascent = pango_font_metrics_get_ascent(metrics);
    int descent = pango_font_metrics_get_descent(metrics);
    // Ascent and descent are rounded up separately, so the height is a sum of whole pixels. An
    // ascent of 15.2, a descent of 4.1 and a line height of 21.5 give 16, 21 and a leading of 22 -
    // 21 = 1.
    out.ascent = PixelsUp(ascent);
    out.height = out.ascent + PixelsUp(descent);
    int lineHeight = PixelsUp(pango_font_metrics_get_height(metrics));
    out.externalLeading = std::max(0, lineHeight - out.height);
    pango_font_metrics_unref(metrics);
    pango_font_description_free(description);
    return out;
}

std::vector<TextLine> SplitTextLines(const std::string& text)
{
    std::vector<TextLine> lines;
    std::size_t start = 0;
    // A break is a carriage return with an optional line feed after it: "a\r\n\rb" gives "a", an
    // empty line and "b". Empty text gives no lines, and a break at the very end adds no empty
    // line after it.
    while (start < text.size()) {
        std::size_t cr = text.find('\r', start);
        if (cr == std::string::npos) {
            lines.push_back({text.substr(start), false});
            break;
        }
        lines.push_back({text.substr(start, cr - start), true});
        start = cr + 1;
        if (start < text.size() && text[start] == '\n')
            ++start;
    }
    return lines;
}

std::string FirstCharacters(const std::string& text, int count)
{
    // The character functions below need valid UTF-8, so other text is cut by bytes.
    if (!g_utf8_validate(text.c_str(), static_cast<gssize>(text.size()), nullptr))
        return text.substr(0, static_cast<std::size_t>(count));
    glong length = g_utf8_strlen(text.c_str(), static_cast<gssize>(text.size()));
    if (length <= count)
        return text;
    // The cut falls between characters: for a two-byte first letter and a count of 1, both bytes
    // are kept.
    const char* end = g_utf8_offset_to_pointer(text.c_str(), count);
    return text.substr(0, static_cast<std::size_t>(end - text.c_str()));
}

TextLineLayout::TextLineLayout(const LOGFONT& font, const std::string& line, int scale,
                               cairo_t* context)
    : m_context(context)
{
    // pango_cairo_create_layout makes a context of its own, so the options set next do not reach
    // the shared one. It also takes over the transformation in force, which is why rotated text
    // turns the context before making its layout.
    m_layout = context ? pango_cairo_create_layout(context) : pango_layout_new(MeasuringContext());
    if (context)
        ApplyTextFontOptions(pango_layout_get_context(m_layout), false);
    PangoFontDescription* description = NewFontDescription(font, scale);
    pango_layout_set_font_description(m_layout, description);
    pango_font_description_free(description);
    pango_layout_set_text(m_layout, line.c_str(), static_cast<int>(line.size()));
}

TextLineLayout::~TextLineLayout()
{
    g_object_unref(m_layout);
}

int TextLineLayout::AdvanceWidth() const
{
    PangoRectangle logical;
    pango_layout_get_extents(m_layout, nullptr, &logical);
    // Rounds to the nearest pixel: 1535 units give 1 and 1536 give 2.
    return PANGO_PIXELS(logical.width);
}

int TextLineLayout::LeftOverhang() const
{
    PangoRectangle ink;
    PangoRectangle logical;
    pango_layout_get_extents(m_layout, &ink, &logical);
    // Blank text has no ink and so no overhang. Ink starting 1500 units before the logical box
    // counts as 2 pixels.
    if (ink.width == 0 || ink.x >= logical.x)
        return 0;
    return PixelsUp(logical.x - ink.x);
}

int TextLineLayout::RightOverhang() const
{
    PangoRectangle ink;
    PangoRectangle logical;
    pango_layout_get_extents(m_layout, &ink, &logical);
    int inkRight = ink.x + ink.width;
    int logicalRight = logical.x + logical.width;
    if (ink.width == 0 || inkRight <= logicalRight)
        return 0;
    return PixelsUp(inkRight - logicalRight);
}

void TextLineLayout::ShowAt(double x, double y) const
{
    // The line belongs to the layout and is not released here. A layout made only for measuring
    // has no context and draws nothing.
    PangoLayoutLine* line = pango_layout_get_line_readonly(m_layout, 0);
    if (!line || !m_context)
        return;
    cairo_move_to(m_context, x, y);
    pango_cairo_show_layout_line(m_context, line);
}

std::vector<std::string> ListFontFamilies()
{
    PangoFontFamily** families = nullptr;
    int count = 0;
    pango_font_map_list_families(pango_cairo_font_map_get_default(), &families, &count);
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.emplace_back(pango_font_family_get_name(families[i]));
    // Only the array is the caller's to free; the families belong to the font map.
    g_free(families);
    std::sort(names.begin(), names.end());
    // std::unique drops only neighbouring duplicates, so the sort has to come first.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::string DrawnFamilyName(const LOGFONT& font)
{
    // The font of a laid-out line, not the font map's first match: the line takes the face
    // the system puts first for the letters, as the text layers' lines do.
    const TextLineLayout line(font, "Aa");
    PangoLayoutLine* first = pango_layout_get_line_readonly(line.Layout(), 0);
    if (!first || !first->runs)
        return {};
    const auto* run = static_cast<const PangoGlyphItem*>(first->runs->data);
    PangoFontDescription* used = pango_font_describe(run->item->analysis.font);
    const char* family = pango_font_description_get_family(used);
    // The family string belongs to the description, so it is copied before that is freed.
    std::string name = family ? family : "";
    pango_font_description_free(used);
    return name;
}

#include "canvas/TextMeasure.h"

#include <algorithm>
#include <cmath>

#include "canvas/TextFont.h"

TextLineMeasure MeasureTextLine(const LOGFONT& font, const std::string& line, int scale)
{
    TextLineMeasure out;
    out.height = MeasureFontMetrics(font, scale).height;
    if (line.empty())
        return out;
    TextLineLayout layout(font, line, scale);
    out.leftOverhang = layout.LeftOverhang();
    out.width = layout.AdvanceWidth() + out.leftOverhang + layout.RightOverhang();
    return out;
}

int GetItalicOverhang(const LOGFONT& font, const std::string& character)
{
    if (!font.lfItalic)
        return 0;
    LOGFONT upright = font;
    upright.lfItalic = 0;
    int italic = MeasureTextLine(font, character).width;
    int plain = MeasureTextLine(upright, character).width;
    return italic > plain ? italic - plain : 0;
}

SIZE GetMultiLineTextSize(const LOGFONT& font, const std::string& text)
{
    const int gap = MeasureFontMetrics(font).externalLeading;
    SIZE size{0, 0};
    for (const TextLine& line : SplitTextLines(text)) {
        TextLineMeasure measure = MeasureTextLine(font, line.text);
        size.cy += measure.height + (line.endedByCr ? gap : 0);
        size.cx = std::max<LONG>(size.cx, measure.width);
    }
    return size;
}

RECT MeasureMultiLineText(const LOGFONT& font, const std::string& text, int x, int y,
                          int alignment)
{
    SIZE size = GetMultiLineTextSize(font, text);
    int top = SplitTextLines(text).empty() ? 0 : GetTextTop(font, y);
    int width = size.cx;
    int left = x;
    if (alignment == TEXT_ALIGN_CENTER)
        left = x - width / 2;
    else if (alignment == TEXT_ALIGN_RIGHT)
        left = x - width;
    return RECT{left, top, left + width, top + size.cy};
}

RECT GetTextBounds(const LOGFONT& font, const std::string& text, int x, int y, int alignment)
{
    if (font.lfEscapement == 0)
        return MeasureMultiLineText(font, text, x, y, alignment);
    RECT box = MeasureMultiLineText(font, text, x, y, TEXT_ALIGN_LEFT);
    double angle = -(font.lfEscapement / 10.0) * (6.283185307179586 / 360.0);
    double c = std::cos(angle);
    double s = std::sin(angle);
    const double corners[4][2] = {{double(box.left), double(box.top)},
                                  {double(box.right), double(box.top)},
                                  {double(box.right), double(box.bottom)},
                                  {double(box.left), double(box.bottom)}};
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (const auto& corner : corners) {
        double dx = corner[0] - x;
        double dy = corner[1] - y;
        double rx = x + dx * c - dy * s;
        double ry = y + dx * s + dy * c;
        minX = std::min(minX, rx);
        minY = std::min(minY, ry);
        maxX = std::max(maxX, rx);
        maxY = std::max(maxY, ry);
    }
    return RECT{static_cast<LONG>(std::trunc(minX)), static_cast<LONG>(std::trunc(minY)),
                static_cast<LONG>(std::trunc(maxX)), static_cast<LONG>(std::trunc(maxY))};
}

int GetTextDrawOriginX(const LOGFONT& font, int x, const RECT& bounds, int alignment)
{
    if (font.lfEscapement <= 0)
        return x;
    int width = bounds.right - bounds.left;
    if (alignment == TEXT_ALIGN_CENTER)
        return x - width / 2;
    if (alignment == TEXT_ALIGN_RIGHT)
        return x - width;
    return x;
}

int GetTextTop(const LOGFONT& font, int y)
{
    return y - MeasureFontMetrics(font).ascent;
}

bool GetGlyphExtents(const LOGFONT& font, const std::string& line, int y, GlyphExtents& out)
{
    if (line.empty() || !g_utf8_validate(line.c_str(), static_cast<gssize>(line.size()), nullptr))
        return false;
    TextLineLayout layout(font, line);
    PangoRectangle ink;
    pango_layout_get_extents(layout.Layout(), &ink, nullptr);
    const int baseline = pango_layout_get_baseline(layout.Layout());
    // Whole pixels that hold every bit of ink: up from the baseline and down from it.
    const int above = (baseline - ink.y + PANGO_SCALE - 1) / PANGO_SCALE;
    const int below = (ink.y + ink.height - baseline + PANGO_SCALE - 1) / PANGO_SCALE;
    out.top = y - std::max(0, above);
    out.bottom = y + std::max(0, below);
    return true;
}

int GetTextInkHeight(const LOGFONT& font, const std::string& line)
{
    GlyphExtents extents;
    if (GetGlyphExtents(font, line, 0, extents))
        return extents.bottom - extents.top;
    return MeasureFontMetrics(font).height;
}

int GetTextWidthNoOverhang(const LOGFONT& font, const std::string& line)
{
    if (line.empty())
        return 0;
    TextLineLayout layout(font, line);
    int width = layout.AdvanceWidth();
    if (font.lfItalic || font.lfWeight == 700)
        width = std::max(0, width - layout.RightOverhang());
    return width & 0xFFFF;
}

DWORD GetTextExtentNoOverhang(const LOGFONT& font, const std::string& line)
{
    const auto height = static_cast<DWORD>(MeasureFontMetrics(font).height & 0xFFFF);
    return static_cast<DWORD>(GetTextWidthNoOverhang(font, line)) | (height << 16);
}

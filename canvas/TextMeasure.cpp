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

RECT MeasureMultiLineText(const LOGFONT& font, const std::string& text, int x, int y,
                          int alignment)
{
    TextFontMetrics metrics = MeasureFontMetrics(font);
    int top = 0;
    int height = 0;
    int width = 0;
    bool first = true;
    for (const TextLine& line : SplitTextLines(text)) {
        TextLineMeasure measure = MeasureTextLine(font, line.text);
        if (first)
            top = y - metrics.ascent;
        first = false;
        height += measure.height + (line.endedByCr ? metrics.externalLeading : 0);
        width = std::max(width, measure.width);
    }
    int left = x;
    if (alignment == TEXT_ALIGN_CENTER)
        left = x - width / 2;
    else if (alignment == TEXT_ALIGN_RIGHT)
        left = x - width;
    return RECT{left, top, left + width, top + height};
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

/*
 * Draws text line by line into a cairo context and turns it into an 8-bit mask. RenderTextCoverage
 * makes a 1-bit surface, draws on it with one of the two line-drawing functions and has
 * ReduceMonoBitmap count the set bits into the caller's buffer. The same factor has to be used for
 * the surface size, the font scale, the start position and the reduction, or the text would land
 * in the wrong blocks.
 */
#include "canvas/TextDraw.h"

#include <cmath>

#include "canvas/TextFont.h"
#include "canvas/TextMeasure.h"

void DrawMultiLineText(cairo_t* context, const LOGFONT& font, int scale, const std::string& text,
                       double x, double y, TextAnchorMode mode, bool fromBaseline)
{
    TextFontMetrics metrics = MeasureFontMetrics(font, scale);
    // ShowAt places text by its baseline, so a cell top moves down by the ascent: y = 0 with an
    // ascent of 12 gives a first baseline of 12.
    double baseline = fromBaseline ? y : y + metrics.ascent;
    for (const TextLine& line : SplitTextLines(text)) {
        if (!line.text.empty()) {
            TextLineLayout layout(font, line.text, scale, context);
            double start = x;
            if (mode == TextAnchorMode::Center)
                start = x - layout.AdvanceWidth() / 2.0;
            else if (mode == TextAnchorMode::Right)
                start = x - layout.AdvanceWidth();
            layout.ShowAt(start, baseline);
        }
        // Empty lines draw nothing but still take up their step.
        baseline += metrics.LineStep();
    }
}

void DrawRotatedMultiLineText(cairo_t* context, const LOGFONT& font, int scale,
                              const std::string& text, int x, int y)
{
    // lfEscapement counts tenths of a degree and 0.017453 is about pi / 180: 900 becomes 90
    // degrees, about 1.5708. With y pointing down, cairo turns clockwise for positive angles, so
    // the rotation below negates it to turn the text counterclockwise.
    double angle = font.lfEscapement == 0 ? 0.0 : (font.lfEscapement / 10.0) * 0.017453;
    double cosine = static_cast<float>(std::cos(angle));
    double sine = static_cast<float>(std::sin(angle));
    int step = MeasureFontMetrics(font, scale).LineStep();
    for (const TextLine& line : SplitTextLines(text)) {
        if (!line.text.empty()) {
            cairo_save(context);
            cairo_translate(context, x, y);
            cairo_rotate(context, -angle);
            TextLineLayout layout(font, line.text, scale, context);
            layout.ShowAt(0, 0);
            cairo_restore(context);
        }
        // Each start is cut to whole pixels and the next line builds on the cut value: a step of
        // 20 at 45 degrees moves 14 each way per line, not 14.14.
        y = static_cast<int>(step * cosine + y);
        x = static_cast<int>(step * sine + x);
    }
}

bool ReduceMonoBitmap(cairo_surface_t* mono, int factor, BYTE* out, int width, int height,
                      int outStride)
{
    // The bit lookup below fits only A1 pixels, and a factor of 0 would make the divisor zero.
    if (cairo_image_surface_get_format(mono) != CAIRO_FORMAT_A1 || factor < 1)
        return false;
    cairo_surface_flush(mono);
    const unsigned char* bits = cairo_image_surface_get_data(mono);
    int stride = cairo_image_surface_get_stride(mono);
    // Every sampled block must lie inside the surface, or the lookup would read past its pixels.
    if (cairo_image_surface_get_width(mono) < width * factor ||
        cairo_image_surface_get_height(mono) < height * factor)
        return false;
    // cairo keeps 1-bit pixels in 32-bit words, the first pixel in the word's lowest bit on
    // little-endian machines and in its highest bit on big-endian ones.
    auto bitAt = [&](int x, int y) {
        // The stride counts bytes, the offset after it 32-bit words: pixel 37 is in word 1 at
        // position 5.
        const auto* word = reinterpret_cast<const std::uint32_t*>(bits + y * stride) + x / 32;
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        return (*word >> (x % 32)) & 1u;
#else
        return (*word >> (31 - x % 32)) & 1u;
#endif
    };
    int area = factor * factor;
    for (int i = 0; i < height; ++i) {
        BYTE* row = out + static_cast<std::ptrdiff_t>(i) * outStride;
        for (int j = 0; j < width; ++j) {
            int count = 0;
            for (int by = 0; by < factor; ++by)
                for (int bx = 0; bx < factor; ++bx)
                    count += static_cast<int>(bitAt(j * factor + bx, i * factor + by));
            // With factor 3, 4 set bits of 9 give 4 * 255 / 9 = 113, and all nine give exactly
            // 255.
            row[j] = static_cast<BYTE>(count * 255 / area);
        }
    }
    return true;
}

bool RenderTextCoverage(const TextCoverageSource& source, const RECT& rect, BYTE* out,
                        int outStride)
{
    int factor = source.antialias ? 3 : 1;
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    // Dividing the limit keeps width * factor from overflowing; at factor 3 the longest side
    // accepted is 10922.
    if (width <= 0 || height <= 0 || width > kMaxTextSurfaceSide / factor ||
        height > kMaxTextSurfaceSide / factor)
        return false;
    std::string first = FirstCharacters(source.text, 1);
    int overhang = GetItalicOverhang(source.font, first);

    cairo_surface_t* mono =
        cairo_image_surface_create(CAIRO_FORMAT_A1, width * factor, height * factor);
    if (cairo_surface_status(mono) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(mono);
        return false;
    }
    cairo_t* context = cairo_create(mono);
    cairo_set_antialias(context, CAIRO_ANTIALIAS_NONE);
    // Text with a positive escapement is placed by the anchor and ignores the alignment; other
    // text is placed by the alignment within the rectangle and ignores the anchor.
    if (source.font.lfEscapement <= 0) {
        double x0 = 0;
        TextAnchorMode mode = TextAnchorMode::Left;
        if (source.alignment == TEXT_ALIGN_CENTER) {
            x0 = width / 2;
            mode = TextAnchorMode::Center;
        } else if (source.alignment != TEXT_ALIGN_LEFT) {
            // Subtracted in mask pixels, before the position is multiplied by the factor.
            x0 = width - overhang;
            mode = TextAnchorMode::Right;
        }
        DrawMultiLineText(context, source.font, factor, source.text, x0 * factor, 0, mode,
                          false);
    } else {
        int x0 = (source.anchor.x - rect.left) * factor;
        int y0 = (source.anchor.y - rect.top) * factor;
        DrawRotatedMultiLineText(context, source.font, factor, source.text, x0, y0);
    }
    cairo_destroy(context);
    bool reduced = ReduceMonoBitmap(mono, factor, out, width, height, outStride);
    cairo_surface_destroy(mono);
    return reduced;
}

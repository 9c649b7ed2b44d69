#include "tools/blend_fill.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "base/state/frame_globals.h"
#include "document/image_apply_region.h"
#include "image/DibImage.h"
#include "pixel/pixel_region.h"
#include "pixel/temp_buffer.h"
#include "platform/parallel_for.h"
#include "platform/progress.h"
#include "res/paint_tool_strings.h"
#include "tools/adaptive_supersample.h"
#include "tools/gradients.h"
#include "tools/tool_options.h"

namespace {

// Where the supersampler's pixels go: one packed row (colour bytes, then alpha) at a time.
struct PutPixelData {
    const PixelRegion* region;
    int bytes; // colour bytes plus alpha
    BYTE* row;
    int width;
};

ColorRGBA color_of(COLORREF c)
{
    return {GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0, 1.0};
}

BYTE to_byte(double component)
{
    return static_cast<BYTE>(component * 255);
}

BYTE grey_byte(const ColorRGBA& c)
{
    return static_cast<BYTE>((0.30 * c.r + 0.59 * c.g + 0.11 * c.b + 0.001) * 255);
}

// Packs a colour as the region stores it: blue, green, red, alpha; or grey and alpha.
void pack(const ColorRGBA& c, int pixelBytes, BYTE* out)
{
    if (pixelBytes >= 3) {
        out[0] = to_byte(c.b);
        out[1] = to_byte(c.g);
        out[2] = to_byte(c.r);
        if (pixelBytes > 3)
            out[3] = to_byte(c.a);
    } else {
        out[0] = grey_byte(c);
        if (pixelBytes > 1)
            out[1] = to_byte(c.a);
    }
}

void blend_put_pixel(int x, int y, const ColorRGBA* color, void* data)
{
    auto* put = static_cast<PutPixelData*>(data);
    pack(*color, put->bytes, put->row + std::size_t(x) * put->bytes);
    if (x + 1 == put->width)
        pixel_region_write_row(put->region, put->region->x, put->region->y + y, put->width,
                               put->row);
}

BlendRepeatFunc repeat_function(int repeat)
{
    switch (repeat) {
    case BLEND_REPEAT_SAWTOOTH:
        return blend_repeat_sawtooth;
    case BLEND_REPEAT_TRIANGULAR:
        return blend_repeat_triangular;
    default:
        return blend_repeat_none;
    }
}

// The end colours of the ramp for the blend mode.
void end_colors(BlendRenderData* rd, int reverse)
{
    ColorRGBA fg = color_of(g_foregroundColor);
    ColorRGBA bg = color_of(g_backgroundColor);
    if (rd->blend_mode == BLEND_BLACK_WHITE) {
        fg = {0, 0, 0, 1};
        bg = {1, 1, 1, 1};
    }
    rd->start = fg;
    rd->end = bg;
    if (reverse && rd->blend_mode != BLEND_FG_TRANSPARENT)
        std::swap(rd->start, rd->end);
    if (rd->blend_mode == BLEND_FG_BG_HSV) {
        color_rgb_to_hsv_double(rd->start.r, rd->start.g, rd->start.b);
        color_rgb_to_hsv_double(rd->end.r, rd->end.g, rd->end.b);
    } else if (rd->blend_mode == BLEND_FG_TRANSPARENT) {
        rd->end = rd->start;
        rd->start.a = reverse ? 0.0 : 1.0;
        rd->end.a = reverse ? 1.0 : 0.0;
    }
}

double shapeburst_value(double x, double y)
{
    const ShapeburstMap& map = blend_shapeburst_map;
    if (!map.values)
        return 0.0;
    const int ix = static_cast<int>(std::clamp(x, 0.0, double(map.width - 1)));
    const int iy = static_cast<int>(std::clamp(y, 0.0, double(map.height - 1)));
    return map.values[std::size_t(iy) * map.width + ix];
}

double shape_factor(const BlendRenderData& rd, double x, double y)
{
    const double rx = x - rd.sx, ry = y - rd.sy;
    switch (rd.shape) {
    case BLEND_SHAPE_LINEAR:
        return blend_calc_linear_factor(rd.dist, rd.axis, rd.offset, rx, ry);
    case BLEND_SHAPE_BILINEAR:
        return blend_calc_bilinear_factor(rd.dist, rd.axis, rd.offset, rx, ry);
    case BLEND_SHAPE_RADIAL:
        return blend_calc_radial_factor(rd.dist, rd.offset, rx, ry);
    case BLEND_SHAPE_SQUARE:
        return blend_calc_square_factor(rd.dist, rd.offset, rx, ry);
    case BLEND_SHAPE_CONICAL_SYMMETRIC:
        return blend_calc_conical_sym_factor(rd.dist, rd.axis, rd.offset, rx, ry);
    case BLEND_SHAPE_CONICAL_ASYMMETRIC:
        return blend_calc_conical_asym_factor(rd.dist, rd.axis, rd.offset, rx, ry);
    case BLEND_SHAPE_SHAPEBURST_ANGULAR:
        return blend_calc_shapeburst_angular_factor(shapeburst_value(x, y));
    case BLEND_SHAPE_SHAPEBURST_SPHERICAL:
        return blend_calc_shapeburst_spherical_factor(shapeburst_value(x, y));
    case BLEND_SHAPE_SHAPEBURST_DIMPLED:
        return blend_calc_shapeburst_dimpled_factor(shapeburst_value(x, y));
    case BLEND_SHAPE_SPIRAL_CLOCKWISE:
    case BLEND_SHAPE_SPIRAL_ANTICLOCKWISE:
        return blend_calc_spiral_factor(rd.dist, rd.axis, rd.offset, rx, ry,
                                        rd.shape == BLEND_SHAPE_SPIRAL_CLOCKWISE);
    default:
        return 0.0;
    }
}

// The packed colours of depths met before, one slot per hash of a depth's bits: a later
// pixel of the same depth takes the same bytes without the ramp being worked out again.
class DepthColours {
public:
    static constexpr int kMaxBytes = 4;

    const BYTE* Find(float depth) const
    {
        const Slot& slot = m_slots[slot_of(depth)];
        return slot.used && slot.depth == bits_of(depth) ? slot.bytes : nullptr;
    }
    void Keep(float depth, const BYTE* bytes, int count)
    {
        Slot& slot = m_slots[slot_of(depth)];
        slot.used = true;
        slot.depth = bits_of(depth);
        std::memcpy(slot.bytes, bytes, std::size_t(count));
    }

private:
    static constexpr int kSlotBits = 14;
    struct Slot {
        std::uint32_t depth = 0;
        bool used = false;
        BYTE bytes[kMaxBytes] = {};
    };
    static std::uint32_t bits_of(float depth) { return std::bit_cast<std::uint32_t>(depth); }
    static std::size_t slot_of(float depth)
    {
        return (bits_of(depth) * 2654435761u) >> (32 - kSlotBits);
    }
    std::array<Slot, std::size_t(1) << kSlotBits> m_slots{};
};

bool is_shapeburst(int shape)
{
    return shape >= BLEND_SHAPE_SHAPEBURST_ANGULAR && shape <= BLEND_SHAPE_SHAPEBURST_DIMPLED;
}

// Rows the threads take at a time.
constexpr int kBandRows = 32;
// Rows of a fill whose rows are all alike composited at a time.
constexpr int kUniformBandRows = 64;

// How a linear or bi-linear ramp repeats over the fill area. Its factor is the position
// along the axis, so an axis along the rows (or a ramp without length) gives every row the
// same pixels, and an axis along the columns gives each row one colour throughout. Those
// fills render one row, or one pixel a row, and repeat it. The factors of such pixels differ
// at most in the sign of a zero, which no colour of the ramp tells apart.
enum class RampRepeat { None, Rows, Columns };

RampRepeat ramp_repeat(const BlendRenderData& rd)
{
    if (rd.shape != BLEND_SHAPE_LINEAR && rd.shape != BLEND_SHAPE_BILINEAR)
        return RampRepeat::None;
    if (rd.axis[1] == 0.0)
        return RampRepeat::Rows;
    return rd.axis[0] == 0.0 ? RampRepeat::Columns : RampRepeat::None;
}

// Renders rows [begin, end) of the fill without supersampling; a shapeburst fill's `known`
// holds the colours of depths this thread met before (null for other shapes). False when
// memory is short.
bool render_rows(const BlendRenderData& rd, const PixelRegion* region, int width, int begin,
                 int end, DepthColours* known)
{
    const int pixelBytes = region->bytes + 1;
    std::unique_ptr<BYTE[]> row(
        new (std::nothrow) BYTE[std::size_t(width) * pixelBytes + DepthColours::kMaxBytes]);
    if (!row)
        return false;
    // A shapeburst pixel's colour follows from its depth alone, and depths repeat: along the
    // flat stretches of the map and on every ring around the deepest point.
    const ShapeburstMap& depths = blend_shapeburst_map;
    const bool repeatDepths = known && is_shapeburst(rd.shape) && depths.values &&
                              depths.width == width && depths.height >= end &&
                              pixelBytes <= DepthColours::kMaxBytes;
    const RampRepeat repeat = ramp_repeat(rd);
    for (int y = begin; y < end; ++y) {
        if (repeat == RampRepeat::Rows && y > begin) {
            pixel_region_write_row(region, region->x, region->y + y, width, row.get());
            continue;
        }
        BYTE* out = row.get();
        if (repeat == RampRepeat::Columns) {
            ColorRGBA color{0, 0, 0, 0};
            blend_render_pixel(0, y, &color, const_cast<BlendRenderData*>(&rd));
            pack(color, pixelBytes, out);
            for (int x = 1; x < width; ++x)
                std::memcpy(out + std::size_t(x) * pixelBytes, out, std::size_t(pixelBytes));
            pixel_region_write_row(region, region->x, region->y + y, width, row.get());
            continue;
        }
        const float* depth = repeatDepths ? depths.values + std::size_t(y) * width : nullptr;
        for (int x = 0; x < width; ++x, out += pixelBytes) {
            const BYTE* same = nullptr;
            if (depth)
                same = x > 0 && depth[x] == depth[x - 1] ? out - pixelBytes
                                                         : known->Find(depth[x]);
            if (same) {
                // A whole slot at once: the row has room past its end, and the bytes beyond
                // this pixel are written again by the next.
                std::memmove(out, same, DepthColours::kMaxBytes);
                continue;
            }
            ColorRGBA color{0, 0, 0, 0};
            // The callback's data is not const, but it only reads it.
            blend_render_pixel(x, y, &color, const_cast<BlendRenderData*>(&rd));
            pack(color, pixelBytes, out);
            if (depth)
                known->Keep(depth[x], out, pixelBytes);
        }
        pixel_region_write_row(region, region->x, region->y + y, width, row.get());
    }
    return true;
}

} // namespace

void blend_render_pixel(double x, double y, ColorRGBA* color, void* renderData)
{
    const auto& rd = *static_cast<const BlendRenderData*>(renderData);
    if (rd.shape < BLEND_SHAPE_LINEAR || rd.shape > BLEND_SHAPE_SPIRAL_ANTICLOCKWISE)
        return;
    const double factor = rd.repeat(shape_factor(rd, x, y));
    if (rd.blend_mode == BLEND_CUSTOM) {
        gradient_get_color_at(rd.gradient, factor, &color->r, &color->g, &color->b, &color->a);
        return;
    }
    color->r = rd.start.r + (rd.end.r - rd.start.r) * factor;
    color->g = rd.start.g + (rd.end.g - rd.start.g) * factor;
    color->b = rd.start.b + (rd.end.b - rd.start.b) * factor;
    color->a = rd.start.a + (rd.end.a - rd.start.a) * factor;
    if (rd.blend_mode == BLEND_FG_BG_HSV)
        color_hsv_to_rgb_double(color->r, color->g, color->b);
}

bool blend_fill_region(CDibImage* image, CImageDoc* doc, const PixelRegion* region, int width,
                       int height, int blendMode, int shape, double offset, int repeat,
                       int reverse, int supersample, int maxDepth, double threshold, double sx,
                       double sy, double ex, double ey, CProgressCtrl* progress)
{
    BlendRenderData rd;
    rd.offset = offset;
    rd.sx = sx;
    rd.sy = sy;
    rd.shape = shape;
    rd.blend_mode = blendMode;
    // A custom gradient that is not in the list paints the foreground-to-background ramp.
    if (blendMode == BLEND_CUSTOM) {
        rd.gradient = gradient_get(gradients_list, current_gradient_index);
        if (!rd.gradient)
            rd.blend_mode = BLEND_FG_BG_RGB;
    }
    end_colors(&rd, reverse);

    const double dx = ex - sx, dy = ey - sy;
    if (shape == BLEND_SHAPE_SQUARE) {
        rd.dist = std::max(std::fabs(dx), std::fabs(dy));
    } else if (shape >= BLEND_SHAPE_LINEAR && shape <= BLEND_SHAPE_SPIRAL_ANTICLOCKWISE) {
        rd.dist = std::sqrt(dx * dx + dy * dy);
        if (is_shapeburst(shape)) {
            if (!blend_precalc_shapeburst(image, doc))
                return false;
        } else if (shape != BLEND_SHAPE_RADIAL && rd.dist > 0) {
            rd.axis[0] = dx / rd.dist;
            rd.axis[1] = dy / rd.dist;
        }
    }
    rd.repeat = repeat_function(repeat);

    if (supersample) {
        const int pixelBytes = region->bytes + 1;
        std::unique_ptr<BYTE[]> row(new (std::nothrow) BYTE[std::size_t(width) * pixelBytes]);
        if (!row)
            return false;
        PutPixelData put{region, pixelBytes, row.get(), width};
        return adaptive_supersample_area(0, 0, width - 1, height - 1, maxDepth, threshold,
                                         blend_render_pixel, &rd, blend_put_pixel, &put,
                                         progress) > 0;
    }
    if (progress) {
        progress->SetRange(0, 100);
        progress->SetPos(0);
    }
    // Bands of rows over the cores; a tiled region is written from one thread.
    std::unique_ptr<DepthColours[]> known;
    if (is_shapeburst(shape)) {
        known.reset(new (std::nothrow) DepthColours[std::size_t(ParallelWorkerCount())]);
        if (!known)
            return false;
    }
    std::atomic<bool> complete{true};
    ParallelFor(
        height, region->tiles ? height : kBandRows,
        [&](int begin, int end, int slot) {
            if (!render_rows(rd, region, width, begin, end, known ? &known[slot] : nullptr))
                complete = false;
        },
        [&](int done) {
            if (progress)
                progress->SetPos(done * 100 / height);
        });
    return complete;
}

void blend_gradient_fill(CDibImage* image, CImageDoc* doc, int blendMode, int paintMode,
                         int shape, double opacityPercent, double offset, int repeat,
                         int reverse, int supersample, int maxDepth, double threshold, double sx,
                         double sy, double ex, double ey, int pushUndo, CProgressCtrl* progress)
{
    int left = 0, top = 0, right = image->GetWidth(), bottom = image->GetHeight();
    if (doc)
        image->GetSelectionBounds(doc, &left, &top, &right, &bottom);
    const int w = right - left, h = bottom - top;
    if (w <= 0 || h <= 0)
        return;

    // A ramp along the rows gives every row the same pixels: a band of them is rendered and
    // composited down the fill area, without a block of its size.
    const bool rowsAlike = !supersample &&
                           (shape == BLEND_SHAPE_LINEAR || shape == BLEND_SHAPE_BILINEAR) &&
                           ey - sy == 0.0;
    const int rows = rowsAlike ? std::min(h, kUniformBandRows) : h;
    const int bytes = image->GetBytesPerPixel();
    TempBufferPtr buffer = make_temp_buffer_ptr(temp_buffer_new(w, rows, bytes + 1, 0, 0, nullptr,
                                                                false));
    if (!buffer)
        return;
    PixelRegion region;
    pixel_region_attach_temp_buffer(&region, buffer.get(), 0, 0, w, rows);
    if (!blend_fill_region(image, doc, &region, w, rows, blendMode, shape, offset, repeat, reverse,
                           supersample, maxDepth, threshold, sx - left, sy - top, ex - left,
                           ey - top, progress))
        return;

    const int opacity = static_cast<int>(opacityPercent * 255 / 100 + 0.5);
    const int maskType = quick_paint_options && g_brushMaskSettings.type != 0
                             ? g_brushMaskSettings.type
                             : 0;
    if (rowsAlike)
        image_apply_uniform_region(image, doc, &region, h, pushUndo, IDS_UNDO_GRADIENT, opacity,
                                   paintMode, left, top, maskType);
    else
        image_apply_region(image, doc, &region, pushUndo, IDS_UNDO_GRADIENT, opacity, paintMode,
                           left, top, nullptr, maskType);
    image->InvalidateRect(left, top, w, h);
}

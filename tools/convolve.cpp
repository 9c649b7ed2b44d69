/*
 * Softens or sharpens the image under a brush by running a small weighted kernel over it, one dab
 * at a time. Loading fills one shared options record for whichever variant was asked for last, and
 * the paint callback and the polyline calls both end in convolve_motion. A dab that passes its
 * checks rebuilds g_kernel from variant and rate, convolves a copy of the pixels into the paint
 * canvas and hands that to the paint core to put back. Polyline values reach their dabs through
 * g_polyline.
 */
#include "tools/convolve.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/settings/profile.h"
#include "image/DibImage.h"
#include "pixel/brush_mask.h"
#include "pixel/pixel_region.h"
#include "pixel/region_ops.h"
#include "pixel/temp_buffer.h"
#include "tools/brush_record.h"
#include "tools/edge_padding.h"
#include "tools/paint_core.h"
#include "tools/paint_core_events.h"
#include "tools/polyline_stroke.h"
#include "tools/tool_record.h"
#include "tools/tool_registry.h"
#include "tools/variant_paint_tool.h"

ConvolveOptions* convolve_options = nullptr;
int bss_opacity = 100;

namespace {

constexpr int kCells = CONVOLVE_KERNEL_SIZE * CONVOLVE_KERNEL_SIZE;
// Index 12 of 25, row 2 and column 2 counted from 0: the one cell that convolve_calculate_kernel
// rewrites.
constexpr int kCentre = kCells / 2;

// 0 on the outer ring, 1 on the eight inner neighbours; the centre follows the rate.
float g_blur[kCells] = {0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 1, 64, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0};
// The negative centre outweighs the eight ones, so the sum is negative too. Dividing by it gives
// the centre a weight above 1 and the neighbours small negative weights, which raises local
// contrast.
float g_sharpen[kCells] = {0, 0, 0, 0,    0, 0, 1, 1, 1, 0, 0, 1, -512,
                           1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0};
float g_working[kCells] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
ConvolveKernel g_kernel{};

struct PolylineStroke {
    int variant = CONVOLVE_BLUR;
    double rate = 50.0;
};
PolylineStroke g_polyline;

ConvolveOptions* reload(int variant)
{
    return reload_variant_tool_options(convolve_options, variant, &convolve_options_load,
                                       &convolve_options_new_blur, &convolve_options_new_sharpen);
}

void convolve_cursor_update(ToolRecord* tool, ToolMouseEvent* event, ToolView* view)
{
    variant_cursor_update(tool, event, view,
                          convolve_options && convolve_options->variant == CONVOLVE_SHARPEN);
}

ToolRecord* new_tool(int variant)
{
    // Both variants are built as TOOL_TYPE_BLUR and share one record, so loading the variant here
    // is what tells them apart.
    reload(variant);
    return variant_paint_tool_new(TOOL_TYPE_BLUR, convolve_paint, convolve_cursor_update);
}

void polyline_dab(PaintCore* core, CDibImage* image, int phase)
{
    if (phase == PAINT_PHASE_DAB)
        convolve_motion(core, image, pressure_options_none(), g_polyline.variant,
                        g_polyline.rate);
}

// Where the brush area meets an image edge along one axis: none, cut at the near side (left
// or top) or at the far side; `shortfall` is how far the area falls short (<= 0).
enum class Cut { None, Near, Far };
Cut edge_cut(int position, int brushSize, int canvasStart, int canvasSize, int* shortfall)
{
    // An uncut area begins half a brush and one pixel before the position. For a brush of 11 at
    // position 3 that is 3 - 5 - 1 = -3; an area starting at 0 therefore counts as cut near, with
    // a shortfall of -3.
    int m = position - brushSize / 2 - 1;
    if (m != canvasStart) {
        *shortfall = m;
        return Cut::Near;
    }
    // An uncut area is the brush plus one pixel on either side: 13 for a brush of 11, so an area
    // of 9 gives -4 and a far cut.
    m = canvasSize - brushSize - 2;
    *shortfall = m;
    return m != 0 ? Cut::Far : Cut::None;
}

// A buffer of the region's size holding its pixels: its alpha, or 255 without one.
TempBufferPtr region_copy(const PixelRegion* from, int bytes, int width, int height, int x, int y,
                          const BYTE* fill)
{
    // The fill goes in first, so whatever the region does not cover below keeps it as padding. The
    // extra byte per pixel is for alpha.
    TempBufferPtr copy = make_temp_buffer_ptr(temp_buffer_new(width, height, bytes + 1, 0, 0,
                                                              fill, false));
    if (!copy)
        return copy;
    PixelRegion to;
    pixel_region_attach_temp_buffer(&to, copy.get(), x, y, from->w, from->h);
    if (pixel_region_has_alpha(from))
        pixel_region_copy(from, &to);
    else
        pixel_region_copy_opaque(from, &to);
    return copy;
}

} // namespace

const ConvolveKernel& convolve_kernel()
{
    return g_kernel;
}

void convolve_options_load(ConvolveOptions* options, int variant)
{
    paint_options_load_shared(&options->paint, "bss", &bss_opacity, nullptr, false);
    // The rate is kept per variant, in "bss0" for blur and "bss1" for sharpen, while the opacity
    // above comes from the shared "bss".
    const std::string section = "bss" + std::to_string(variant ? 1 : 0);
    // The page's range: beyond it the kernel's centre overflows.
    options->rate = options->rate_default =
        std::clamp(GetProfileInt(section.c_str(), "rate value", 50), 0, 100);
    // Any non-zero variant is stored as 1, in step with the section chosen above.
    options->variant = options->variant_default = variant != 0;
}

ConvolveOptions* convolve_options_new_blur()
{
    return new_variant_tool_options(TOOL_TYPE_BLUR, convolve_options_reset, &convolve_options_load,
                                    CONVOLVE_BLUR);
}

ConvolveOptions* convolve_options_new_sharpen()
{
    return new_variant_tool_options(TOOL_TYPE_BLUR, convolve_options_reset, &convolve_options_load,
                                    CONVOLVE_SHARPEN);
}

void convolve_options_reset()
{
    reset_paint_tool_options(convolve_options);
}

void convolve_options_free()
{
    free_paint_tool_options(convolve_options);
}

ToolRecord* blur_new()
{
    return new_tool(CONVOLVE_BLUR);
}

ToolRecord* sharpen_new()
{
    return new_tool(CONVOLVE_SHARPEN);
}

void convolve_free(ToolRecord* tool)
{
    paint_core_free(tool);
}

void blur_init(ToolView*)
{
    reload(CONVOLVE_BLUR);
}

void sharpen_init(ToolView*)
{
    reload(CONVOLVE_SHARPEN);
}

void convolve_paint(PaintCore* core, CDibImage* image, int phase)
{
    // The other phases need no work: the kernel is rebuilt within the dab and nothing is held from
    // one to the next.
    if (phase == PAINT_PHASE_DAB && convolve_options)
        convolve_motion(core, image, convolve_options->paint.pressure, convolve_options->variant,
                        convolve_options->rate);
}

// Keeps four decimals and drops the rest toward zero: a centre of 32.125 becomes 321250 and a
// neighbour of 1 becomes 10000. The scale cancels out when the result is divided by the sum of the
// same entries.
void convolve_kernel_to_int(const float* kernel, int* entries, int size)
{
    for (int i = 0; i < size * size; ++i)
        entries[i] = static_cast<int>(kernel[i] * 10000);
}

void convolve_kernel_copy(const float* from, float* to, int size)
{
    std::copy(from, from + size * size, to);
}

int convolve_kernel_sum(const int* entries, int size)
{
    int sum = 0;
    for (int i = 0; i < size * size; ++i)
        sum += entries[i];
    return sum;
}

// Rewrites the centre of the variant's template, then derives the integer entries and their
// divisor from a copy. Blur at rate 50 has the centre 64 - 31.875 = 32.125 and the divisor 321250
// + 80000 = 401250, so the neighbours together weigh about 20%. At rate 100 the centre is 0.25 and
// they weigh about 97%.
void convolve_calculate_kernel(int variant, double rate)
{
    // Without the cap a blur rate of 101 would already turn the centre negative.
    const float percent = static_cast<float>(std::min(rate / 100, 1.0));
    if (variant == CONVOLVE_BLUR) {
        g_blur[kCentre] = 64 - 63.75f * percent;
        convolve_kernel_copy(g_blur, g_working, CONVOLVE_KERNEL_SIZE);
    } else {
        // Rate 50 gives -288, a divisor of -2800000 and a centre weight of about 1.03; rate 100
        // gives -64, -560000 and about 1.14.
        g_sharpen[kCentre] = 448 * percent - 512;
        convolve_kernel_copy(g_sharpen, g_working, CONVOLVE_KERNEL_SIZE);
    }
    g_kernel.size = CONVOLVE_KERNEL_SIZE;
    convolve_kernel_to_int(g_working, g_kernel.entries, CONVOLVE_KERNEL_SIZE);
    g_kernel.divisor = convolve_kernel_sum(g_kernel.entries, CONVOLVE_KERNEL_SIZE);
    // Guards the division against entries that cancel out. For rates from 0 to 100 the blur sum is
    // at least 82500 and the sharpen sum at most -560000.
    if (g_kernel.divisor == 0)
        g_kernel.divisor = 1;
}

// The pressure pointer must not be null, as it is read for the brush mode at the end; a stroke
// without pressure passes pressure_options_none().
void convolve_motion(PaintCore* core, CDibImage* image, const PressureOptions* pressure,
                     int variant, double rate)
{
    if (!image || !core->brush || !core->brush->GetMask())
        return;
    const TempBuffer* brushMask = core->brush->GetMask();
    if (brushMask->width < g_kernel.size || brushMask->height < g_kernel.size)
        return;
    double scale = 0;
    TempBuffer* canvas = paint_core_prepare_pressure_area(core, image, pressure, &scale);
    if (!canvas)
        return;
    PixelRegion source;
    pixel_region_attach_image(&source, image, canvas->x, canvas->y, canvas->width, canvas->height,
                              false);
    convolve_calculate_kernel(variant, rate);

    int bw, bh;
    // The edge test needs the size the brush has at this dab's scale, not that of the stored mask.
    brush_scale_size(brushMask, scale, &bw, &bh);
    const int x = static_cast<int>(core->current.x), y = static_cast<int>(core->current.y);
    int mx = 0, my = 0;
    const Cut cutX = edge_cut(x, bw, canvas->x, canvas->width, &mx);
    const Cut cutY = edge_cut(y, bh, canvas->y, canvas->height, &my);

    PixelRegion canvasRegion;
    pixel_region_attach_temp_buffer(&canvasRegion, canvas, 0, 0, canvas->width, canvas->height);
    const int bytes = canvas->bytes;
    // Alpha follows the colour bytes, so fill[bytes] makes the padding opaque. The array of four
    // limits bytes to 3.
    BYTE fill[4] = {};
    fill[bytes] = 255;
    // With no margin to add, the result can go straight into the canvas.
    if (cutX == Cut::None && cutY == Cut::None) {
        TempBufferPtr copy =
            region_copy(&source, bytes, canvas->width, canvas->height, 0, 0, fill);
        if (!copy)
            return;
        PixelRegion from;
        pixel_region_attach_temp_buffer(&from, copy.get(), 0, 0, canvas->width, canvas->height);
        pixel_region_convolve(&from, &canvasRegion, g_kernel.entries, g_kernel.size,
                              g_kernel.divisor, kConvolveNormal);
    } else {
        edge_padding_colour(image, x, y, fill);
        // A shortfall of -3 becomes a margin of 3. At a near cut the pixels move to offset 3 and
        // the margin lies before them; at a far cut they stay at 0 and it lies after them.
        const int marginX = mx < 0 ? -mx : 0, marginY = my < 0 ? -my : 0;
        const int width = canvas->width + marginX, height = canvas->height + marginY;
        const int atX = cutX == Cut::Near ? marginX : 0, atY = cutY == Cut::Near ? marginY : 0;
        TempBufferPtr padded = region_copy(&source, bytes, width, height, atX, atY, fill);
        TempBufferPtr convolved = make_temp_buffer_ptr(
            temp_buffer_new(width, height, bytes + 1, 0, 0, nullptr, false));
        if (!padded || !convolved)
            return;
        PixelRegion from, to, window;
        pixel_region_attach_temp_buffer(&from, padded.get(), 0, 0, width, height);
        pixel_region_attach_temp_buffer(&to, convolved.get(), 0, 0, width, height);
        pixel_region_convolve(&from, &to, g_kernel.entries, g_kernel.size, g_kernel.divisor,
                              kConvolveNormal);
        // Takes back just the canvas-sized part, starting where the pixels were placed, so the
        // margin never reaches the canvas.
        pixel_region_attach_temp_buffer(&window, convolved.get(), atX, atY, canvas->width,
                                        canvas->height);
        pixel_region_copy(&window, &canvasRegion);
    }
    // The opacity is scaled from percent to a byte: 100 gives 255 and 50 gives 127.
    paint_core_replace_canvas(core, image, 255, bss_opacity * 255 / 100,
                              pressure->pressure ? BRUSH_PRESSURE : BRUSH_SOFT, scale,
                              PAINT_APPLY_INCREMENTAL);
}

BYTE convolve_stroke(ToolView* view, CDibImage* image, int count, const double* points,
                     int variant)
{
    // The comparison maps every value but CONVOLVE_SHARPEN to blur. The shared record is changed
    // by this, not just read.
    const ConvolveOptions& options = *reload(variant == CONVOLVE_SHARPEN);
    return convolve_stroke_with(view, image, options.rate, options.variant, count, points);
}

BYTE convolve_stroke_with(ToolView* view, CDibImage* image, double rate, int variant, int count,
                          const double* points)
{
    // The dab callback receives only core, image and phase, so these values must be in place
    // before the stroke starts.
    g_polyline = {variant, rate};
    return paint_core_stroke_polyline(view, image, count, points, polyline_dab);
}

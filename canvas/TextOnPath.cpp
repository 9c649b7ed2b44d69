#include "canvas/TextOnPath.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "canvas/TextFont.h"

namespace {

// Traced paths beyond these sizes are refused rather than grown without end.
constexpr std::size_t kMaxTracedPoints = std::size_t(1) << 22;
constexpr double kMaxCoordinate = 1e6;

constexpr unsigned char kFigureStart = 0;
constexpr unsigned char kLine = 1;
constexpr unsigned char kCloseFlag = 0x80;

struct FlatPoint {
    TextPathPoint point;
    unsigned char type;
};

// A scratch context for building and flattening paths.
struct ScratchContext {
    ScratchContext()
    {
        surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
        context = cairo_create(surface);
    }
    ~ScratchContext()
    {
        cairo_destroy(context);
        cairo_surface_destroy(surface);
    }
    cairo_surface_t* surface;
    cairo_t* context;
};

void AddCardinalSpline(cairo_t* cr, const std::vector<TextPathPoint>& p, bool closed)
{
    // Tension 0.5: the control points lie a sixth of the neighbours' span from each point.
    const double t = 0.5 / 3.0;
    const std::size_t n = p.size();
    auto at = [&](long i) -> const TextPathPoint& {
        if (closed)
            return p[static_cast<std::size_t>((i + long(n)) % long(n))];
        return p[static_cast<std::size_t>(std::clamp<long>(i, 0, long(n) - 1))];
    };
    cairo_move_to(cr, p[0].x, p[0].y);
    long segments = closed ? long(n) : long(n) - 1;
    for (long i = 0; i < segments; ++i) {
        const TextPathPoint& a = at(i);
        const TextPathPoint& b = at(i + 1);
        const TextPathPoint& before = at(i - 1);
        const TextPathPoint& after = at(i + 2);
        cairo_curve_to(cr, a.x + t * (b.x - before.x), a.y + t * (b.y - before.y),
                       b.x - t * (after.x - a.x), b.y - t * (after.y - a.y), b.x, b.y);
    }
    if (closed)
        cairo_close_path(cr);
}

void AddRequestPath(cairo_t* cr, const TextOnPathRequest& request)
{
    const std::vector<TextPathPoint>& p = request.points;
    if (request.curveType == TEXT_CURVE_BEZIER) {
        cairo_move_to(cr, p[0].x, p[0].y);
        for (std::size_t i = 1; i + 2 < p.size(); i += 3)
            cairo_curve_to(cr, p[i].x, p[i].y, p[i + 1].x, p[i + 1].y, p[i + 2].x, p[i + 2].y);
    } else if (request.curveType != TEXT_CURVE_SPLINE) {
        cairo_move_to(cr, p[0].x, p[0].y);
        for (std::size_t i = 1; i < p.size(); ++i)
            cairo_line_to(cr, p[i].x, p[i].y);
    } else {
        AddCardinalSpline(cr, p, request.closed && p.size() > 2);
    }
}

std::vector<FlatPoint> FlattenRequestPath(const TextOnPathRequest& request)
{
    std::vector<FlatPoint> flat;
    for (const TextPathPoint& point : request.points)
        if (!std::isfinite(point.x) || !std::isfinite(point.y) ||
            std::fabs(point.x) > kMaxCoordinate || std::fabs(point.y) > kMaxCoordinate)
            return flat;
    if (request.points.empty())
        return flat;
    ScratchContext scratch;
    cairo_set_tolerance(scratch.context, 1.0);
    AddRequestPath(scratch.context, request);
    cairo_path_t* path = cairo_copy_path_flat(scratch.context);
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
        const cairo_path_data_t* data = &path->data[i];
        switch (data[0].header.type) {
        case CAIRO_PATH_MOVE_TO:
            flat.push_back({{data[1].point.x, data[1].point.y}, kFigureStart});
            break;
        case CAIRO_PATH_LINE_TO:
            flat.push_back({{data[1].point.x, data[1].point.y}, kLine});
            break;
        case CAIRO_PATH_CLOSE_PATH:
            if (!flat.empty())
                flat.back().type |= kCloseFlag;
            break;
        default:
            break;
        }
    }
    cairo_path_destroy(path);
    // cairo starts a figure again at the point a closed one began; it adds nothing.
    while (!flat.empty() && flat.back().type == kFigureStart && flat.size() > 1 &&
           (flat[flat.size() - 2].type & kCloseFlag))
        flat.pop_back();
    return flat;
}

std::vector<std::string> Characters(const std::string& text)
{
    std::vector<std::string> out;
    const char* p = text.c_str();
    const char* end = p + text.size();
    bool valid = g_utf8_validate(p, static_cast<gssize>(text.size()), nullptr);
    while (p < end) {
        const char* next = valid ? g_utf8_next_char(p) : p + 1;
        out.emplace_back(p, next);
        p = next;
    }
    return out;
}

// A layout of one character in the request's font, for measuring or for its outline.
PangoLayout* CharacterLayout(cairo_t* cr, const LOGFONT& font, const std::string& character)
{
    PangoLayout* layout = pango_cairo_create_layout(cr);
    ApplyTextFontOptions(pango_layout_get_context(layout), true);
    PangoFontDescription* description = NewFontDescription(font);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    pango_layout_set_text(layout, character.c_str(), static_cast<int>(character.size()));
    return layout;
}

double LogicalWidth(PangoLayout* layout)
{
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    return double(logical.width) / PANGO_SCALE;
}

// One pass: draws on `target`, or with a null target collects the glyph boxes.
bool RunPass(cairo_t* target, const TextOnPathRequest& request, std::vector<GlyphBox>* boxes)
{
    std::vector<TextPathPoint> q = TraceTextPath(request);
    if (q.empty())
        return false;
    int n = static_cast<int>(q.size()) - 1;

    ScratchContext scratch;
    cairo_t* cr = target ? target : scratch.context;
    std::vector<std::string> characters = Characters(request.text);
    std::vector<double> widths;
    for (const std::string& character : characters) {
        PangoLayout* layout = CharacterLayout(cr, request.font, character);
        widths.push_back(LogicalWidth(layout));
        g_object_unref(layout);
    }

    double size = FontPixelSize(request.font);
    cairo_save(cr);
    cairo_set_antialias(cr, request.antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(cr, 1.0);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    double red = GetRValue(request.color) / 255.0;
    double green = GetGValue(request.color) / 255.0;
    double blue = GetBValue(request.color) / 255.0;
    for (const PlacedCharacter& placed : LayOutCharacters(q, n, widths, request.alignment)) {
        double x = std::trunc(placed.middle.x);
        double y = std::trunc(placed.middle.y);
        double top = y;
        if (request.position == TEXT_PATH_OVER)
            top = std::trunc(y - size);
        else if (request.position == TEXT_PATH_CENTER)
            top = std::trunc(y - size / 2);
        PangoLayout* layout = CharacterLayout(cr, request.font, characters[placed.index]);
        cairo_new_path(cr);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, (placed.angle - request.rotationOffset) * M_PI / 180.0);
        cairo_translate(cr, -x, -y);
        cairo_move_to(cr, x - LogicalWidth(layout) / 2, top);
        pango_cairo_layout_path(cr, layout);
        cairo_restore(cr);
        g_object_unref(layout);
        if (boxes) {
            GlyphBox box;
            cairo_path_extents(cr, &box.x1, &box.y1, &box.x2, &box.y2);
            if (box.x2 > box.x1 || box.y2 > box.y1)
                boxes->push_back(box);
            cairo_new_path(cr);
            continue;
        }
        cairo_set_source_rgb(cr, red, green, blue);
        if (request.outline) {
            cairo_stroke(cr);
        } else {
            cairo_stroke_preserve(cr);
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
    return true;
}

} // namespace

void StepSegment(double x1, double y1, double x2, double y2, std::vector<TextPathPoint>& out)
{
    long x = static_cast<long>(x1);
    long y = static_cast<long>(y1);
    long xEnd = static_cast<long>(x2);
    long yEnd = static_cast<long>(y2);
    long dx = std::labs(xEnd - x);
    long dy = std::labs(yEnd - y);
    long sx = xEnd - x < 0 ? -1 : 1;
    long sy = yEnd - y < 0 ? -1 : 1;
    long err = 0;
    if (dy < dx) {
        for (;;) {
            out.push_back({double(x), double(y)});
            if (x == xEnd)
                break;
            err += 2 * dy;
            x += sx;
            if (err > dx) {
                y += sy;
                err -= 2 * dx;
            }
        }
    } else {
        for (;;) {
            out.push_back({double(x), double(y)});
            if (y == yEnd)
                break;
            err += 2 * dx;
            if (err > dy) {
                x += sx;
                err -= 2 * dy;
            }
            y += sy;
        }
    }
}

double ChordAngle(const TextPathPoint& a, const TextPathPoint& b)
{
    double d = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
    if (d == 0)
        return 0;
    if (b.x < a.x)
        return std::asin((a.y - b.y) / d) * 180.0 / 3.141592 - 180.0;
    return std::asin((b.y - a.y) / d) * 180.0 / 3.141592;
}

std::vector<PlacedCharacter> LayOutCharacters(const std::vector<TextPathPoint>& q, int n,
                                              const std::vector<double>& widths, int alignment)
{
    std::vector<PlacedCharacter> placed;
    if (n < 0 || q.empty())
        return placed;
    double total = 0;
    for (double width : widths)
        total += width;
    long s = 0;
    if (alignment == 1)
        s = static_cast<long>((n - total) / 2);
    else if (alignment != 0)
        s = static_cast<long>(n - total - (widths.empty() ? 0.0 : widths.back()));
    TextPathPoint a = s >= 1 && s <= n ? q[static_cast<std::size_t>(s)] : q[0];
    for (std::size_t i = 0; i < widths.size(); ++i) {
        long c = static_cast<long>(widths[i]);
        if (c / 2 + s < 0 || s + c >= n) {
            s += c;
            continue;
        }
        s += c;
        const TextPathPoint& b = q[static_cast<std::size_t>(s)];
        placed.push_back({static_cast<int>(i), q[static_cast<std::size_t>(s - c / 2)],
                          ChordAngle(a, b)});
        a = b;
    }
    return placed;
}

std::vector<TextPathPoint> TraceTextPath(const TextOnPathRequest& request)
{
    std::vector<FlatPoint> flat = FlattenRequestPath(request);
    std::vector<TextPathPoint> traced;
    for (std::size_t p = 0; p + 1 < flat.size(); ++p) {
        if (flat[p + 1].type == kFigureStart || (flat[p].type & kCloseFlag))
            traced.push_back(flat[p].point);
        else
            StepSegment(flat[p].point.x, flat[p].point.y, flat[p + 1].point.x,
                        flat[p + 1].point.y, traced);
        if (traced.size() > kMaxTracedPoints)
            return {};
    }
    if (flat.size() == 1)
        traced.push_back(flat[0].point);
    traced.erase(std::unique(traced.begin(), traced.end()), traced.end());
    return traced;
}

bool RenderTextOnPath(cairo_t* context, const TextOnPathRequest& request)
{
    return RunPass(context, request, nullptr);
}

std::vector<GlyphBox> MeasureTextOnPath(const TextOnPathRequest& request)
{
    std::vector<GlyphBox> boxes;
    if (!RunPass(nullptr, request, &boxes))
        boxes.clear();
    return boxes;
}

RECT TextOnPathBounds(const TextOnPathRequest& request)
{
    const std::vector<GlyphBox> boxes = MeasureTextOnPath(request);
    RECT out{};
    if (boxes.empty())
        return out;
    bool first = true;
    for (const GlyphBox& box : boxes) {
        RECT r{static_cast<LONG>(box.x1), static_cast<LONG>(box.y1), 0, 0};
        r.right = r.left + static_cast<LONG>(box.x2 - box.x1);
        r.bottom = r.top + static_cast<LONG>(box.y2 - box.y1);
        if (first) {
            out = r;
            first = false;
        } else {
            out.left = std::min(out.left, r.left);
            out.top = std::min(out.top, r.top);
            out.right = std::max(out.right, r.right);
            out.bottom = std::max(out.bottom, r.bottom);
        }
    }
    LONG grow = 2 * FontPixelSize(request.font);
    return RECT{out.left - grow, out.top - grow, out.right + grow, out.bottom + grow};
}

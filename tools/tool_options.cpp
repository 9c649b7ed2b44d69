/*
 * Sets up the option records and fills them from the profile. A painting tool's record starts in
 * paint_options_init, which allocates the pressure record it owns; only then can
 * paint_options_load_shared write the switches through that pointer, and pressure_brush_opacity
 * read them for a dab. paint_options_free ends the pressure record's life.
 */
#include "tools/tool_options.h"

#include "base/settings/profile.h"

int quick_paint_options = 1;

namespace {

constexpr char kPathToolTitle[] = "Bezier Selection";
constexpr char kUnknownSelectTitle[] = "ERROR: Unknown Select Tool Type";
constexpr double kDefaultThreshold = 15.0;

// A switch read as an int and kept as both value and default.
void load_pair(const char* section, const char* key, int defaultValue, BYTE* value,
               BYTE* valueDefault)
{
    *value = *valueDefault = static_cast<BYTE>(GetProfileInt(section, key, defaultValue));
}

} // namespace

void tool_options_init(ToolOptions* options, const char* title, ToolOptionsReset reset)
{
    options->title = title;
    options->reset = reset;
}

ToolOptions* tool_options_new(const char* title)
{
    auto* options = new ToolOptions;
    tool_options_init(options, title, nullptr);
    return options;
}

PressureOptions* pressure_options_new(int)
{
    return new PressureOptions;
}

void pressure_options_reset(PressureOptions*) {}

// Overwrites the pressure pointer without looking at it, so call this once per record, or again
// only after paint_options_free.
void paint_options_init(PaintOptions* options, int, ToolOptionsReset)
{
    options->incremental = options->incremental_default = 0;
    options->pressure = pressure_options_new(0);
}

PaintOptions* paint_options_new(int toolType, ToolOptionsReset reset)
{
    auto* options = new PaintOptions;
    paint_options_init(options, toolType, reset);
    return options;
}

void paint_options_reset(PaintOptions* options)
{
    pressure_options_reset(options->pressure);
}

void paint_options_free(PaintOptions* options)
{
    delete options->pressure;
    options->pressure = nullptr;
}

// The whole record is replaced by a default one first, so title and reset have to be set after
// that assignment.
void select_options_init(SelectOptions* options, int kind, ToolOptionsReset reset)
{
    *options = SelectOptions{};
    tool_options_init(&options->tool, kind == 0 ? kPathToolTitle : kUnknownSelectTitle, reset);
    options->threshold = kDefaultThreshold;
}

SelectOptions* select_options_new(int kind, ToolOptionsReset reset)
{
    auto* options = new SelectOptions;
    select_options_init(options, kind, reset);
    return options;
}

void select_options_reset() {}

void paint_options_load_shared(PaintOptions* options, const char* section, int* opacity,
                               int* paintMode, bool readsBuildUp)
{
    const char* shared = quick_paint_options ? "qpaint" : section;
    *opacity = GetProfileInt(shared, "opacity", 100);
    if (paintMode)
        *paintMode = GetProfileInt(shared, "paint mode", 0);

    // The pressure record must exist by now. The fallback of 0 replaces the struct's initial 1 for
    // opacity and pressure, so both are off when the profile has no entry.
    PressureOptions* p = options->pressure;
    load_pair("brushmask", "pressure opacity", 0, &p->opacity, &p->opacity_default);
    load_pair("brushmask", "pressure", 0, &p->pressure, &p->pressure_default);
    load_pair("brushmask", "rate", 0, &p->rate, &p->rate_default);
    load_pair("brushmask", "size", 0, &p->size, &p->size_default);
    load_pair("brushmask", "color", 0, &p->color, &p->color_default);

    // Otherwise incremental keeps what it held, which is 0 straight after paint_options_init.
    if (readsBuildUp)
        load_pair(section, "build up", 1, &options->incremental, &options->incremental_default);
}

int pressure_brush_opacity(int base, const PressureOptions* pressure, double penPressure)
{
    // The factor 2 makes pressure 0.5, the value without a tablet, leave the base unchanged. Base
    // 200 gives 100 at pressure 0.25; at 0.75 it gives 300, which the return caps at 255.
    int opacity = base;
    if (pressure->opacity)
        opacity = static_cast<int>(base * 2 * penPressure);
    return opacity > 254 ? 255 : opacity;
}

#pragma once
// The option records the tools share: the header of the non-painting tools' records, the head
// and pen-pressure record of every painting tool, the record of the path and scissors tools,
// and the common reload of a painting tool's settings. Each record lives for the rest of the
// run once its tool has made it; a value/default pair keeps what the settings gave as both.

#include "platform/win_types.h"

using ToolOptionsReset = void (*)();

struct ToolOptions {
    const char* title = nullptr;
    ToolOptionsReset reset = nullptr;
};

// What the pen's pressure drives, each a value and its default (1 on).
struct PressureOptions {
    BYTE opacity = 1, opacity_default = 1;   // brush opacity times 2 x pressure
    BYTE pressure = 1, pressure_default = 1; // the brush mask follows the pressure
    BYTE rate = 0, rate_default = 0;         // repeat and smudge rates follow the pressure
    BYTE size = 0, size_default = 0;         // the brush scales with the pressure
    BYTE color = 0, color_default = 0;       // kept; nothing reads it
};

// Head of every painting tool's option record; the tool's own fields follow it.
struct PaintOptions {
    BYTE incremental = 0, incremental_default = 0; // build-up apply mode
    PressureOptions* pressure = nullptr;           // owned
};

struct SelectOptions {
    ToolOptions tool;
    BYTE feather = 0, feather_default = 0;
    double feather_radius = 0.0, feather_radius_default = 0.0;
    BYTE antialias = 1, antialias_default = 1;
    BYTE flag2 = 0, flag2_default = 0;
    double threshold = 15.0;
    BYTE flag3 = 0, flag3_default = 0;
    double width = 1.0, width_default = 1.0;
    double height = 1.0, height_default = 1.0;
    int last = 0;
};

// While it is non-zero the painting tools take opacity and paint mode from "qpaint".
extern int quick_paint_options;

void tool_options_init(ToolOptions* options, const char* title, ToolOptionsReset reset);
ToolOptions* tool_options_new(const char* title);

PressureOptions* pressure_options_new(int toolType);
void pressure_options_reset(PressureOptions* options);

// Incremental off, and a new pressure record. The type and reset routine name the tool;
// the head keeps neither.
void paint_options_init(PaintOptions* options, int toolType, ToolOptionsReset reset);
PaintOptions* paint_options_new(int toolType, ToolOptionsReset reset);
void paint_options_reset(PaintOptions* options);
// Frees the pressure record; the caller frees the record that holds the head.
void paint_options_free(PaintOptions* options);

// A new options record of a paint tool (one that holds its PaintOptions as `paint`): the head
// set up for the tool, then the tool's settings loaded.
template <class ToolOptions>
ToolOptions* new_paint_tool_options(int toolType, ToolOptionsReset reset,
                                    void (*load)(ToolOptions*))
{
    auto* options = new ToolOptions;
    paint_options_init(&options->paint, toolType, reset);
    load(options);
    return options;
}

// The tool's settings loaded again into its record, or a new record when it has none yet.
template <class ToolOptions>
ToolOptions* refresh_paint_tool_options(ToolOptions*& options, ToolOptions* (*make)(),
                                        void (*load)(ToolOptions*))
{
    if (options)
        load(options);
    else
        options = make();
    return options;
}

// The pressure switches of a paint tool's record back to their defaults, when it has one.
template <class ToolOptions> void reset_paint_tool_options(ToolOptions* options)
{
    if (options)
        paint_options_reset(&options->paint);
}

// Frees a paint tool's options record (one that holds its PaintOptions as `paint`) and
// forgets it.
template <class ToolOptions> void free_paint_tool_options(ToolOptions*& options)
{
    if (!options)
        return;
    paint_options_free(&options->paint);
    delete options;
    options = nullptr;
}

// Kind 0 is the path tool, any other the scissors.
void select_options_init(SelectOptions* options, int kind, ToolOptionsReset reset);
SelectOptions* select_options_new(int kind, ToolOptionsReset reset);
void select_options_reset();

// The settings every painting tool reloads: opacity (percent) and, when `paintMode` is given,
// the paint mode from "qpaint" or the tool's `section`; the five pressure switches from
// "brushmask"; "build up" from `section` when `readsBuildUp`.
void paint_options_load_shared(PaintOptions* options, const char* section, int* opacity,
                               int* paintMode, bool readsBuildUp);

// A dab's brush opacity (0-255) from `base`: doubled by the pen's pressure when the pressure
// options' opacity switch is on, truncated; 255 from 255 up.
int pressure_brush_opacity(int base, const PressureOptions* pressure, double penPressure);

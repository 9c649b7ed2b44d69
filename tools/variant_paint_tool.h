#pragma once
// What the two retouch tools that each hold two variants share (blur and sharpen, dodge and
// burn): one options record for both, loaded for the variant chosen, and a tool record whose
// Ctrl and Alt do nothing and whose cursor shows the second variant as the toggled tool.

#include "tools/paint_core.h"
#include "tools/tool_options.h"
#include "tools/tool_record.h"

// A new options record loaded for the variant, its head set up for the tool.
template <class Options>
Options* new_variant_tool_options(int toolType, ToolOptionsReset reset, void (*load)(Options*, int),
                                  int variant)
{
    auto* options = new Options;
    paint_options_init(&options->paint, toolType, reset);
    load(options, variant);
    return options;
}

// The record loaded again for the variant, or the variant's new record when there is none.
template <class Options>
Options* reload_variant_tool_options(Options*& options, int variant, void (*load)(Options*, int),
                                     Options* (*makeFirst)(), Options* (*makeSecond)())
{
    if (options)
        load(options, variant);
    else
        options = variant ? makeSecond() : makeFirst();
    return options;
}

// A painting tool calling `paint`, with `cursorUpdate` for its cursor; Ctrl and Alt do nothing.
ToolRecord* variant_paint_tool_new(int toolType, PaintCallback paint,
                                   ToolEventCallback cursorUpdate);

// The paint core's cursor, with the tool shown toggled while its second variant is chosen.
void variant_cursor_update(ToolRecord* tool, ToolMouseEvent* event, ToolView* view, bool second);

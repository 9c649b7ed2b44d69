/*
 * Calls the free routine of each tool module that caches options, one by one. Nothing registers
 * itself, so a new module with a cached record needs its own call added here.
 */
#include "tools/tool_option_records.h"

#include "tools/airbrush.h"
#include "tools/blend_tool.h"
#include "tools/bucket_tool.h"
#include "tools/clone.h"
#include "tools/convolve.h"
#include "tools/dodgeburn.h"
#include "tools/eraser.h"
#include "tools/heal.h"
#include "tools/paintbrush.h"
#include "tools/pencil.h"
#include "tools/smudge.h"

void FreeToolOptionRecords()
{
    bucket_options_free();
    paintbrush_options_free();
    pencil_options_free();
    eraser_options_free();
    airbrush_options_free();
    clone_options_free();
    heal_options_free();
    convolve_options_free();
    dodgeburn_options_free();
    smudge_options_free();
    blend_options_free();
}

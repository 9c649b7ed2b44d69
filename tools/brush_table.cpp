/*
 * Keeps the table of built-in brushes, which it owns, and decides which brush painting gets.
 * GetCurrentBrush tries the override first, then the generated brush if that is switched on, then
 * the table entry at current_brush_index.
 */
#include "tools/brush_table.h"

#include "pixel/brush_mask.h"
#include "tools/brush_generated.h"
#include "tools/brush_record.h"

CGBrush* builtin_brushes[kBuiltinBrushCount] = {};
int current_brush_index = 5;
int generated_brush_active = 0;
CGBrushGenerated* current_generated_brush = nullptr;

namespace {

// The resource of each table entry, by index.
constexpr const char* kBuiltinResources[kBuiltinBrushCount] = {
    "1circle",     "3circle",        "3fcircle",  "5circle",       "5fcircle",    "7circle",
    "7fcircle",    "9circle",        "9fcircle",  "11circle",      "11fcircle",   "13circle",
    "13fcircle",   "15circle",       "15fcircle", "17circle",      "17fcircle",   "19circle",
    "19fcircle",   "PIXEL",          "5x5square", "5x5squareblur", "10x10square", "10x10squareblur",
    "20x20square", "20x20quareblur", "callig4",   "callig1",       "callig3",     "callig2",
};

CGBrush* g_overrideBrush = nullptr;

} // namespace

void brushes_load_builtin()
{
    for (std::size_t i = 0; i < kBuiltinBrushCount; ++i) {
        // Deleting the old entry first lets the table be loaded again without a leak, but pointers
        // taken from it earlier become invalid.
        delete builtin_brushes[i];
        builtin_brushes[i] = new CGBrush;
        if (!builtin_brushes[i]->LoadFromResource(kBuiltinResources[i])) {
            delete builtin_brushes[i];
            builtin_brushes[i] = nullptr;
        }
    }
    brush_masks_init();
}

void brushes_free_builtin()
{
    for (CGBrush*& brush : builtin_brushes) {
        delete brush;
        brush = nullptr;
    }
}

CGBrush* GetBuiltinBrush(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= kBuiltinBrushCount)
        return nullptr;
    return builtin_brushes[index];
}

CGBrush* GetCurrentBrush()
{
    if (g_overrideBrush)
        return g_overrideBrush;
    // A switched-on generated brush that does not exist gives null, not the picked built-in brush.
    if (generated_brush_active)
        return current_generated_brush ? current_generated_brush->GetBrush() : nullptr;
    return GetBuiltinBrush(current_brush_index);
}

void SetCurrentBrush(CGBrush* brush)
{
    // The pointer is only borrowed: the caller keeps the brush alive until it sets another or
    // null.
    g_overrideBrush = brush;
}

#pragma once
// The 30 built-in brushes, loaded at start-up, and the brush that painting uses: the picked
// built-in brush, or the generated brush while that is switched on.

#include <cstddef>

class CGBrush;
class CGBrushGenerated;

inline constexpr std::size_t kBuiltinBrushCount = 30;

// Null where a brush failed to load.
extern CGBrush* builtin_brushes[kBuiltinBrushCount];
// The picked built-in brush; 5, the 7-pixel circle, at start.
extern int current_brush_index;
// While non-zero, painting uses current_generated_brush. Both belong to the brush palette.
extern int generated_brush_active;
extern CGBrushGenerated* current_generated_brush;

// Loads every built-in brush from its resource and empties the paint core's cache of
// subsampled masks, so that no mask of an earlier brush survives.
void brushes_load_builtin();
// Deletes every loaded built-in brush.
void brushes_free_builtin();
// The table entry, null outside the table.
CGBrush* GetBuiltinBrush(int index);

// The brush painting uses now, or null. The paint core asks at every stroke begin and, for
// tools that want it, at every dab.
CGBrush* GetCurrentBrush();
// A brush of the caller's own that painting uses in place of the one chosen above (tests and
// benchmarks paint with masks of their own); null returns to the chosen one.
void SetCurrentBrush(CGBrush* brush);

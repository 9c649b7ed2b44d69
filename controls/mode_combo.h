#pragma once
// The two blend-mode lists: the layer-mode list (layers palette, effect dialogs) and the
// paint-mode list (brush palette, colour reset), in the program's own grouping of modes
// with a separator line after each group.

#include "pixel/layer_modes.h"

class CSeparatorComboBox;

// Appends the 19 entries of the layer-mode list to an empty combo box.
void mode_combo_fill_layer_modes(CSeparatorComboBox& combo);
// Appends the 21 entries of the paint-mode list; the index of the last one.
int mode_combo_fill_paint_modes(CSeparatorComboBox& combo);
// Selects the entry of `mode` and returns its index; a mode the list lacks selects and
// returns 0 ("Normal").
int mode_combo_select_layer_mode(CSeparatorComboBox& combo, int mode);
int mode_combo_select_paint_mode(CSeparatorComboBox& combo, int mode);
// The mode whose name entry `index` shows (either list); 0 for a name of no mode.
LayerMode mode_combo_get_mode(const CSeparatorComboBox& combo, int index);

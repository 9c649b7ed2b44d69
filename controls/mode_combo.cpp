/*
 * Fills two combo boxes from one table of modes and converts between a mode and its row. The paint
 * list is the layer list with two more entries at rows 2 and 3, so selecting a mode there shifts
 * the later rows. Reading a mode back goes by the row's text instead, which works for either list.
 * The row arithmetic relies on separators not counting as entries and on the table order matching
 * the fill functions.
 */
#include "controls/mode_combo.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "controls/SeparatorComboBox.h"
#include "platform/string_table.h"
#include "res/layer_mode_strings.h"

namespace {

// One list entry: its name from the string table, or a fixed name that is never translated.
struct ModeEntry {
    UINT stringId;
    // When set, it wins over stringId, which is then 0 in these tables.
    const char* literal;
    LayerMode mode;
    bool groupEnds; // a separator follows it in the layer-mode list
};

std::string NameOf(const ModeEntry& entry)
{
    return entry.literal ? std::string(entry.literal) : LoadResString(entry.stringId);
}

constexpr ModeEntry kBehind = {IDS_MODE_BEHIND, nullptr, LAYER_MODE_BEHIND, false};
constexpr ModeEntry kColorErase = {0, "Color Erase", LAYER_MODE_COLOR_ERASE, false};

// The layer-mode list; the paint-mode list puts kBehind and kColorErase after "Dissolve".
constexpr ModeEntry kLayerModes[] = {
    {IDS_MODE_NORMAL, nullptr, LAYER_MODE_NORMAL, false},
    {IDS_MODE_DISSOLVE, nullptr, LAYER_MODE_DISSOLVE, true},
    {IDS_MODE_DARKEN, nullptr, LAYER_MODE_DARKEN_ONLY, false},
    {IDS_MODE_MULTIPLY, nullptr, LAYER_MODE_MULTIPLY, false},
    {0, "Burn", LAYER_MODE_BURN, false},
    {IDS_MODE_SUBTRACT, nullptr, LAYER_MODE_SUBTRACT, true},
    {IDS_MODE_LIGHTEN, nullptr, LAYER_MODE_LIGHTEN_ONLY, false},
    {IDS_MODE_SCREEN, nullptr, LAYER_MODE_SCREEN, false},
    {0, "Dodge", LAYER_MODE_DODGE, false},
    {IDS_MODE_ADDITION, nullptr, LAYER_MODE_ADDITION, true},
    {IDS_MODE_OVERLAY, nullptr, LAYER_MODE_OVERLAY, false},
    {0, "Soft Light", LAYER_MODE_SOFT_LIGHT, false},
    {0, "Hard Light", LAYER_MODE_HARD_LIGHT, true},
    {IDS_MODE_DIFFERENCE, nullptr, LAYER_MODE_DIFFERENCE, false},
    {IDS_MODE_DIVIDE, nullptr, LAYER_MODE_DIVIDE, true},
    {IDS_MODE_HUE, nullptr, LAYER_MODE_HUE, false},
    {IDS_MODE_SATURATION, nullptr, LAYER_MODE_SATURATION, false},
    {IDS_MODE_COLOR, nullptr, LAYER_MODE_COLOR, false},
    {IDS_MODE_VALUE, nullptr, LAYER_MODE_VALUE, false},
};
// The paint list also needs "Normal" and "Dissolve" to stay the first two entries, since its extra
// modes are placed by row number after them.
static_assert(std::size(kLayerModes) == 19);
constexpr int kPaintExtras = 2; // "Behind" and "Color Erase"

// The group end is passed apart from the entry because "Dissolve" ends its group in one list but
// not in the other.
void Append(CSeparatorComboBox& combo, const ModeEntry& entry, bool groupEnds)
{
    combo.addItem(QString::fromStdString(NameOf(entry)));
    if (groupEnds)
        combo.AddSeparatorAfterLast();
}

// The index of `mode` in the layer-mode list; -1 when it has no entry there.
int LayerListIndex(int mode)
{
    for (int i = 0; i < static_cast<int>(std::size(kLayerModes)); ++i)
        if (kLayerModes[i].mode == mode)
            return i;
    return -1;
}

int Select(CSeparatorComboBox& combo, int index)
{
    combo.setCurrentIndex(index);
    return index;
}

} // namespace

void mode_combo_fill_layer_modes(CSeparatorComboBox& combo)
{
    for (const ModeEntry& entry : kLayerModes)
        Append(combo, entry, entry.groupEnds);
}

int mode_combo_fill_paint_modes(CSeparatorComboBox& combo)
{
    // The first group goes on past "Dissolve" with the two painting-only modes.
    Append(combo, kLayerModes[0], false);
    Append(combo, kLayerModes[1], false);
    Append(combo, kBehind, false);
    Append(combo, kColorErase, true);
    for (std::size_t i = 2; i < std::size(kLayerModes); ++i)
        Append(combo, kLayerModes[i], kLayerModes[i].groupEnds);
    return combo.count() - 1;
}

int mode_combo_select_layer_mode(CSeparatorComboBox& combo, int mode)
{
    // A missing mode gives -1, raised to 0 here; "Behind" and "Color Erase" therefore select
    // "Normal" in this list.
    return Select(combo, std::max(LayerListIndex(mode), 0));
}

int mode_combo_select_paint_mode(CSeparatorComboBox& combo, int mode)
{
    // These two modes are not in kLayerModes, so their rows are fixed numbers that must follow the
    // order of filling.
    if (mode == LAYER_MODE_BEHIND)
        return Select(combo, 2);
    if (mode == LAYER_MODE_COLOR_ERASE)
        return Select(combo, 3);
    const int index = LayerListIndex(mode);
    // Rows 0 and 1 agree in both lists, and later ones move down by two: "Darken" goes from 2 to
    // 4. A mode not found gives -1 and ends at 0.
    return Select(combo, index < 2 ? std::max(index, 0) : index + kPaintExtras);
}

LayerMode mode_combo_get_mode(const CSeparatorComboBox& combo, int index)
{
    // Names are loaded anew for the comparison, so the string table must still give the text the
    // list was filled with. If two modes shared a name, the earlier table entry would be returned.
    const std::string text = combo.itemText(index).toStdString();
    for (const ModeEntry& entry : kLayerModes)
        if (NameOf(entry) == text)
            return entry.mode;
    for (const ModeEntry& entry : {kBehind, kColorErase})
        if (NameOf(entry) == text)
            return entry.mode;
    return LAYER_MODE_NORMAL;
}

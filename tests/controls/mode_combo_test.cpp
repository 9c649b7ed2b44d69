/*
 * Fills two combo boxes with the layer and the paint modes and checks their entries, separators
 * and the mapping between modes and indices in both directions. The paint list has two more
 * entries than the layer list, so the same index can stand for different modes.
 */
#include "controls/mode_combo.h"

#include <gtest/gtest.h>

#include "app/qt_app_support.h"
#include "controls/SeparatorComboBox.h"

TEST(ModeCombo, LayerListHas19EntriesAndPaintList21WithFiveSeparatorsEach)
{
    TestQtApp();
    CSeparatorComboBox layer;
    mode_combo_fill_layer_modes(layer);
    EXPECT_EQ(layer.count(), 19);
    EXPECT_EQ(layer.Separators(), (std::vector<int>{1, 5, 9, 12, 14}));
    EXPECT_EQ(layer.itemText(6), "Lightening");

    CSeparatorComboBox paint;
    // The fill returns 20, the index of the last entry, not the count of 21.
    EXPECT_EQ(mode_combo_fill_paint_modes(paint), 20);
    EXPECT_EQ(paint.count(), 21);
    // Behind and Color Erase come in at 2 and 3, so each separator lies two further on than in the
    // layer list: 1 becomes 3, 14 becomes 16.
    EXPECT_EQ(paint.Separators(), (std::vector<int>{3, 7, 11, 14, 16}));
    EXPECT_EQ(paint.itemText(2), "Behind");
    EXPECT_EQ(paint.itemText(3), "Color Erase");
}

TEST(ModeCombo, SelectingAndReadingModes)
{
    TestQtApp();
    CSeparatorComboBox layer;
    CSeparatorComboBox paint;
    mode_combo_fill_layer_modes(layer);
    mode_combo_fill_paint_modes(paint);

    struct Row {
        int mode;
        int layerIndex;
        int paintIndex;
    };
    // Modes after the two extra entries differ by two, as Burn does with 4 and 6. A mode the list
    // does not offer, or a number that is no mode, selects entry 0.
    const Row rows[] = {
        {LAYER_MODE_NORMAL, 0, 0},
        {LAYER_MODE_DISSOLVE, 1, 1},
        {LAYER_MODE_BEHIND, 0, 2},
        {LAYER_MODE_COLOR_ERASE, 0, 3},
        {LAYER_MODE_BURN, 4, 6},
        {LAYER_MODE_DARKEN_ONLY, 2, 4},
        {LAYER_MODE_VALUE, 18, 20},
        {LAYER_MODE_GRAIN_EXTRACT, 0, 0},
        {LAYER_MODE_GRAIN_MERGE, 0, 0},
        {LAYER_MODE_ERASE, 0, 0},
        {LAYER_MODE_REPLACE, 0, 0},
        {LAYER_MODE_ANTI_ERASE, 0, 0},
        {-1, 0, 0},
        {99, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        EXPECT_EQ(mode_combo_select_layer_mode(layer, row.mode), row.layerIndex);
        EXPECT_EQ(layer.currentIndex(), row.layerIndex);
        EXPECT_EQ(mode_combo_select_paint_mode(paint, row.mode), row.paintIndex);
        EXPECT_EQ(paint.currentIndex(), row.paintIndex);
    }

    EXPECT_EQ(mode_combo_get_mode(layer, 4), LAYER_MODE_BURN);
    EXPECT_EQ(mode_combo_get_mode(paint, 4), LAYER_MODE_DARKEN_ONLY);
    // Every entry of either list reads back as the mode that selects it.
    for (CSeparatorComboBox* combo : {&layer, &paint})
        for (int index = 0; index < combo->count(); ++index) {
            const int mode = mode_combo_get_mode(*combo, index);
            EXPECT_EQ(combo == &layer ? mode_combo_select_layer_mode(layer, mode)
                                      : mode_combo_select_paint_mode(paint, mode),
                      index);
        }
    // Entry 0 still reads as the normal mode after its text has been changed to something that
    // names no mode.
    layer.setItemText(0, "Nothing");
    EXPECT_EQ(mode_combo_get_mode(layer, 0), LAYER_MODE_NORMAL);
}

/*
 * Gives names to the plain int tags that tell one sort of undo step from another: region edits,
 * group brackets, channel, canvas, floating-layer, layer and guide changes. The values are not
 * dense, with 20, 32 and 33 among the gaps, so they suit a switch or comparison and not a table
 * index.
 */
#pragma once
// Kinds of undo steps. Stored with each step and read by the callbacks and the history list;
// the numbers are fixed.

#include "platform/win_types.h"

// Zero is also what a zero-initialised kind holds, so a step whose kind was never set counts as
// this one.
inline constexpr int UNDO_KIND_NONE = 0; // left out of the history list
inline constexpr int UNDO_KIND_REGION = 1;
// Begin and end have separate values, so a walk through the steps can tell which edge of a group
// it has reached.
inline constexpr int UNDO_KIND_GROUP_BEGIN = 10;
inline constexpr int UNDO_KIND_GROUP_END = 11;
inline constexpr int UNDO_KIND_CHANNEL_DELETE = 12;
inline constexpr int UNDO_KIND_CHANNEL_ADD = 13;
inline constexpr int UNDO_KIND_CHANNEL_MOVE = 14;
inline constexpr int UNDO_KIND_CANVAS_SIZE = 19;
inline constexpr int UNDO_KIND_QUICK_MASK = 21;
inline constexpr int UNDO_KIND_RESOLUTION = 22;
inline constexpr int UNDO_KIND_FLOAT_STORE_BACKGROUND = 23;
inline constexpr int UNDO_KIND_FLOAT_RESTORE_BACKGROUND = 24;
inline constexpr int UNDO_KIND_ANCHOR = 25;
inline constexpr int UNDO_KIND_FLOAT_TARGET = 26;
inline constexpr int UNDO_KIND_LAYER_ADD = 27;
inline constexpr int UNDO_KIND_LAYER_DELETE = 28;
inline constexpr int UNDO_KIND_LAYER_IMAGE = 29;
inline constexpr int UNDO_KIND_LAYER_MASK_ADD = 30;
inline constexpr int UNDO_KIND_LAYER_MASK_REMOVE = 31;
inline constexpr int UNDO_KIND_LAYER_MOVE = 34;
inline constexpr int UNDO_KIND_LAYER_STATE = 35;
inline constexpr int UNDO_KIND_LAYER_OPACITY = 36;
inline constexpr int UNDO_KIND_LAYER_LOCK_TRANSPARENCY = 37;
inline constexpr int UNDO_KIND_LAYER_BLEND_MODE = 38;
inline constexpr int UNDO_KIND_LAYER_VISIBILITY = 39;
inline constexpr int UNDO_KIND_IMAGE_SNAPSHOT = 40;
inline constexpr int UNDO_KIND_CHANNEL_SNAPSHOT = 41;
inline constexpr int UNDO_KIND_CHANNEL_IMAGE = 42;
inline constexpr int UNDO_KIND_SAVE_SETTINGS = 43;
inline constexpr int UNDO_KIND_GUIDE = 44;

#pragma once
// Command ids of the document's own commands.

#include "platform/win_types.h"

inline constexpr UINT ID_EDIT_UNDO = 57643;
inline constexpr UINT ID_EDIT_REDO = 57644;
inline constexpr UINT ID_EDIT_PURGE_UNDO = 8727;
inline constexpr UINT ID_HISTORY_UNDO_TO = 1718;
inline constexpr UINT ID_HISTORY_REDO = 1719;
inline constexpr UINT ID_FILE_EXTRACT_SOUND = 8792;

#pragma once
// Control ids and texts of the document's small dialogs: New Guide, the Photo CD size, Fill
// and Layer Location.

#include "platform/win_types.h"

// New Guide (template 445).
inline constexpr int IDC_GUIDE_ORIENTATION = 980;
inline constexpr int IDC_GUIDE_POSITION = 101;
inline constexpr const char* kNewGuideTitle = "New Guide";
// The position's range when the caller gives no upper bound.
inline constexpr int kNewGuideDefaultBound = 1000;

// The Photo CD size (template 397).
inline constexpr int IDC_PHOTO_CD_SIZE = 1019;
inline constexpr const char* kPhotoCdTitle = "Kodak Photo CD";
inline constexpr const char* kPhotoCdPrompt = "Please select size:";

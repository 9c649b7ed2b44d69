#pragma once
// Control ids and texts of the document's small dialogs: New Guide, the Photo CD size, Fill
// and Layer Location.

#include "platform/win_types.h"

// New Guide (template 445).
inline constexpr int IDC_GUIDE_ORIENTATION = 980;
inline constexpr int IDC_GUIDE_POSITION = 101;
inline constexpr int IDC_GUIDE_POSITION_SPIN = 1260;
inline constexpr const char* kNewGuideTitle = "New Guide";
// The position's range when the caller gives no upper bound.
inline constexpr int kNewGuideDefaultBound = 1000;

// The Photo CD size (template 397).
inline constexpr int IDC_PHOTO_CD_SIZE = 1019;
inline constexpr const char* kPhotoCdTitle = "Kodak Photo CD";
inline constexpr const char* kPhotoCdPrompt = "Please select size:";

// Layer Location (template 333).
inline constexpr int IDC_LOCATION_X = 1389;
inline constexpr int IDC_LOCATION_Y = 1308;
inline constexpr int kLocationLimit = 32767; // either way
inline constexpr const char* kLayerLocationTitle = "Layer Location";
inline constexpr const char* kLayerSizeFormat = "Layer size: %u x %u";
inline constexpr const char* kLockedLayerNotMoved = "Warning: %u layer is locked and is not moved.";
inline constexpr const char* kLockedLayersNotMoved =
    "Warning: %u layers are locked and are not moved.";

// Fill (template 30254).
inline constexpr int IDC_FILL_CONTENT = 980;
inline constexpr int IDC_FILL_COLOR = 1403;
inline constexpr int IDC_FILL_OPACITY = 1426;
inline constexpr int IDC_FILL_OPACITY_SLIDER = 1460;
inline constexpr int IDC_FILL_OPACITY_SPIN = 1264;
inline constexpr int IDC_FILL_BLEND = 1019;
inline constexpr const char* kFillTitle = "Fill";
// The "Opened image" content: kept in the list, never shown.
inline constexpr int kFillContentOpenedImage = 7;

#pragma once
// Fonts kept with their users as the 60 raw bytes of a LOGFONT, in values of the key "type"
// directly below HKEY_CURRENT_USER, outside the settings profile.

#include "platform/win_types.h"

inline constexpr const char* kTextToolFontValue = "LogFont";
inline constexpr const char* kPhotoFrameFontValue = "LogFontPhoto";
inline constexpr const char* kWatermarkFontValue = "LogFontWatermark";

// Reads the stored font over `font`. False, with `font` untouched, when there is none, the
// stored value is not binary of exactly the size of a LOGFONT, or its face name does not end
// within the record.
bool ReadFontSetting(const char* valueName, LOGFONT& font);
// The stored font, or the text tool's current font when none can be read.
LOGFONT StoredFontOrTextFont(const char* valueName);
bool WriteFontSetting(const char* valueName, const LOGFONT& font);

// The text tool's font height is pixels of the screen, as its default ("text font size", 8
// points at the screen's resolution) is; its page shows and takes the size in whole points.
// The screen's vertical resolution those pixels are of.
int TextToolDpi();
// A height's size in whole points (0 for the default height 0).
int TextFontPoints(LONG height);
// The character height (negative) of a size in whole points; 0 for 0.
LONG TextFontHeight(int points);

#pragma once
// Fonts kept with their users as the 60 raw bytes of a LOGFONT, in values of the key "type"
// directly below HKEY_CURRENT_USER, outside the settings profile.

#include "platform/win_types.h"

inline constexpr const char* kTextToolFontValue = "LogFont";
inline constexpr const char* kPhotoFrameFontValue = "LogFontPhoto";
inline constexpr const char* kWatermarkFontValue = "LogFontWatermark";

// Reads the stored font over `font`. False, with `font` untouched, when there is none or
// the stored value is not binary of exactly the size of a LOGFONT.
bool ReadFontSetting(const char* valueName, LOGFONT& font);
bool WriteFontSetting(const char* valueName, const LOGFONT& font);

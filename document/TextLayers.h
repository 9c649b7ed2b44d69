#pragma once
// What text layers are made with, and the re-fit every change of a text layer ends with.
// The CImageDoc members that create and change text layers live in TextLayers.cpp.

#include <string>

#include "platform/win_types.h"

class CImageDoc;
class CSprite;

struct TextLayerSettings {
    LOGFONT font{};
    int alignment = 0; // 0 left, 1 centre, 2 right
    COLORREF color = 0;
    BOOL antialias = TRUE;
    int extraA = 0;
    int extraB = 0;
};

// The settings a text layer was made with.
TextLayerSettings GetTextLayerSettings(const CSprite& layer);

// "<prefix> - <first 10 characters of text>".
std::string TextLayerDerivedName(const char* prefix, const std::string& text);

// Measures the layer's text at its anchor (or along its path) and renders it again; shows
// the failure and keeps the old image when that fails. FALSE then.
BOOL FitTextLayer(CSprite* layer, CImageDoc* doc);

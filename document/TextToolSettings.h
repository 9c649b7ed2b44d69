#pragma once
// The text tool's stored settings, which new and re-rendered text layers are made with: the
// font as the raw "LogFont" value of the key "type", and "type"/"antialias", "color" and
// "align".

#include <string>

#include "document/TextLayers.h"

class CImageDoc;
class CSprite;

inline constexpr const char* kTextSection = "type";

// The stored settings; the program's default text font when no usable font is stored, the
// foreground colour when no colour is.
TextLayerSettings ReadTextToolSettings();

// The tool's font sizes are pixels of the screen; a text layer's are pixels of its image.
// The same size in points becomes as many pixels as the document's resolution gives it; a
// size other than 0 never becomes 0 (the font's default). With the font of the layer the tool
// works on, a height or width equal to the one the tool shows for that layer keeps the
// layer's own pixels: the way back through the screen's pixels rounds.
LOGFONT LayerFontOfToolFont(const LOGFONT& font, const CImageDoc& doc,
                            const LOGFONT* layerFont = nullptr);
LOGFONT ToolFontOfLayerFont(const LOGFONT& font, const CImageDoc& doc);

// Nothing for an empty text. Without `update` makes a new text layer at (x, y); with it
// renders `layer` again from the settings (the font sized for the document, the layer's own
// size kept unless the tool's differs from it), recording a step only when `recordUndo`.
void RenderTextLayer(CImageDoc* doc, const std::string& text, BOOL update, int x, int y,
                     CSprite* layer, BOOL recordUndo);

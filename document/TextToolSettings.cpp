#include "document/TextToolSettings.h"

#include "base/settings/font_settings.h"
#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "base/state/program_state.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "image/DibImage.h"
#include "platform/mul_div.h"

TextLayerSettings ReadTextToolSettings()
{
    TextLayerSettings settings;
    if (!ReadFontSetting(kTextToolFontValue, settings.font) && g_pProgramState)
        settings.font = g_pProgramState->textLogFont;
    settings.antialias = GetProfileInt(kTextSection, "antialias", 1) != 0;
    settings.color = static_cast<COLORREF>(
        GetProfileInt(kTextSection, "color", static_cast<int>(g_foregroundColor)));
    settings.alignment = GetProfileInt(kTextSection, "align", 0);
    return settings;
}

namespace {
// A size from pixels at one resolution to pixels at another. A size stays a size: 0 stands for
// the font's default, which a tiny size must not become.
LONG RescaledSize(LONG size, int toDpi, int fromDpi)
{
    const LONG rescaled = MulDiv(size, toDpi, fromDpi);
    return rescaled == 0 && size != 0 ? (size < 0 ? -1 : 1) : rescaled;
}

// The font's height and width, from pixels at one resolution to pixels at another.
LOGFONT Rescaled(LOGFONT font, int toDpi, int fromDpi)
{
    font.lfHeight = RescaledSize(font.lfHeight, toDpi, fromDpi);
    font.lfWidth = RescaledSize(font.lfWidth, toDpi, fromDpi);
    return font;
}

// A document without a resolution shows its pixels as the screen's.
int DocumentDpi(const CImageDoc& doc)
{
    return doc.GetResolutionY() > 0 ? doc.GetResolutionY() : TextToolDpi();
}
} // namespace

LOGFONT LayerFontOfToolFont(const LOGFONT& font, const CImageDoc& doc, const LOGFONT* layerFont)
{
    LOGFONT sized = Rescaled(font, DocumentDpi(doc), TextToolDpi());
    if (layerFont) {
        // The tool shows the layer's size rounded to the screen; a size the user left as
        // shown stays the layer's own.
        const LOGFONT shown = ToolFontOfLayerFont(*layerFont, doc);
        if (font.lfHeight == shown.lfHeight)
            sized.lfHeight = layerFont->lfHeight;
        if (font.lfWidth == shown.lfWidth)
            sized.lfWidth = layerFont->lfWidth;
    }
    return sized;
}

LOGFONT ToolFontOfLayerFont(const LOGFONT& font, const CImageDoc& doc)
{
    return Rescaled(font, TextToolDpi(), DocumentDpi(doc));
}

void RenderTextLayer(CImageDoc* doc, const std::string& text, BOOL update, int x, int y,
                     CSprite* layer, BOOL recordUndo)
{
    if (!doc || text.empty())
        return;
    TextLayerSettings settings = ReadTextToolSettings();
    settings.font =
        LayerFontOfToolFont(settings.font, *doc, update && layer ? layer->GetTextFont() : nullptr);
    if (!update)
        doc->CreateTextLayer(settings, text, x, y, TRUE);
    else if (layer)
        doc->ChangeText(layer, settings, text, recordUndo);
    if (CDibImage* image = doc->GetActiveImage())
        image->InvalidateRect(0, 0, image->GetWidth(), image->GetHeight());
}

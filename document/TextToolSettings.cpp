#include "document/TextToolSettings.h"

#include "base/settings/font_settings.h"
#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "base/state/program_state.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "image/DibImage.h"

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

void RenderTextLayer(CImageDoc* doc, const std::string& text, BOOL update, int x, int y,
                     CSprite* layer, BOOL recordUndo)
{
    if (!doc || text.empty())
        return;
    TextLayerSettings settings = ReadTextToolSettings();
    if (!update)
        doc->CreateTextLayer(settings, text, x, y, TRUE);
    else if (layer)
        doc->ChangeText(layer, settings, text, recordUndo);
    if (CDibImage* image = doc->GetActiveImage())
        image->InvalidateRect(0, 0, image->GetWidth(), image->GetHeight());
}

/*
 * Runs the lighting engine once over the active image, with settings rebuilt from their defaults
 * and the stored colour, and takes the undo snapshot before rendering so that a failed render can
 * be rolled back.
 */
#include "effects/lighting_routine.h"

#include "base/settings/profile.h"
#include "document/ImageDoc.h"
#include "document/effect_status.h"
#include "effects/lighting_engine.h"
#include "image/DibImage.h"
#include "platform/status.h"
#include "res/effect_strings.h"

int ApplyLighting(HWND status, CProgressCtrl* progress, CImageDoc* doc)
{
    CWaitCursor wait;
    CDibImage* image = doc->GetActiveImage();
    if (!image)
        return 1;
    // Without its snapshot the change could not be undone.
    if (!image->SaveUndo(IDS_LIGHTING, TRUE, RECT{}))
        return 0;
    effect_send_status(status, "Create lighting");
    LightingSettings& settings = lighting_settings();
    // The reference is to the engine's own settings, so the reset has to come before the colour is
    // written.
    settings = LightingSettings{};
    // Red is the low byte: a stored 0x0000FF gives r = 1.0 and g = b = 0.0.
    const COLORREF colour = COLORREF(GetProfileInt("lighting", "color", 0xFFFFFF));
    settings.lightColor.r = GetRValue(colour) / 255.0;
    settings.lightColor.g = GetGValue(colour) / 255.0;
    settings.lightColor.b = GetBValue(colour) / 255.0;
    if (!lighting_render_image(image, doc, progress))
        return image->UndoLastStep();
    effect_send_status(status, kEffectDone);
    return 1;
}

/*
 * Adds the four effect command sets to CImageDoc, after RegisterAdjustLevel has dealt with the
 * levels beneath them.
 */
#include "effects/effect_level_registration.h"

#include "adjust/adjust_level_registration.h"
#include "document/ImageDoc.h"

void RegisterEffectLevel()
{
    RegisterAdjustLevel();
    CImageDoc::AddCommandSet(&CImageDoc::RegisterFilterCommands);
    CImageDoc::AddCommandSet(&CImageDoc::RegisterBrowserAndBatchCommands);
    CImageDoc::AddCommandSet(&CImageDoc::RegisterLayerStyleCommands);
    CImageDoc::AddCommandSet(&CImageDoc::RegisterAutoLocalContrastCommand);
}

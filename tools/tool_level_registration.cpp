/*
 * Hands CImageDoc three command registrars and the pattern function by address; none of the four
 * is called here.
 */
#include "tools/tool_level_registration.h"

#include "document/ImageDoc.h"
#include "tools/patterns.h"

void RegisterToolLevel()
{
    CImageDoc::AddCommandSet(&CImageDoc::RegisterFillCommand);
    CImageDoc::AddCommandSet(&CImageDoc::RegisterPanoramaCommand);
    CImageDoc::AddCommandSet(&CImageDoc::RegisterSelectToPathCommand);
    CImageDoc::SetPatternSource(&current_pattern_image);
}

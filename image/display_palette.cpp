#include "image/display_palette.h"

#include "base/settings/app_settings.h"
#include "base/state/program_state.h"
#include "image/palette.h"

namespace {

// Before start-up has made the program state (tests, command-line tools) the custom palette
// and its handle live here.
PaletteBlock s_earlyCustomPalette;
HPALETTE s_earlyCustomPaletteHandle = nullptr;

bool has_program_palette()
{
    return g_pProgramState && g_pProgramState->customPalette;
}

} // namespace

bool display_has_palette()
{
    return g_pProgramState && g_pProgramState->displayHasPalette;
}

int display_palette_method()
{
    return g_appSettings.paletteType;
}

LOGPALETTE* custom_palette()
{
    return has_program_palette() ? g_pProgramState->customPalette : s_earlyCustomPalette.get();
}

void set_custom_palette_handle(HPALETTE palette)
{
    HPALETTE& handle =
        has_program_palette() ? g_pProgramState->customPaletteHandle : s_earlyCustomPaletteHandle;
    DeleteObject(handle);
    handle = palette;
}

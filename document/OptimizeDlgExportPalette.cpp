// The program palette an export uses, made from the save settings.

#include <algorithm>
#include <cstring>

#include "document/ExportPalette.h"
#include "document/ImageDoc.h"
#include "document/OptimizeDlg.h"
#include "image/display_palette.h"
#include "image/palette.h"
#include "platform/message_box.h"
#include "platform/warning_beep.h"
#include "res/save_dialogs.h"

namespace {

// The program palette becomes the heap block, which is freed; false for a null block.
bool TakeBlock(LOGPALETTE* program, LOGPALETTE* block)
{
    if (!block)
        return false;
    std::memcpy(program, block, kPaletteBlockSize);
    mem_free(block);
    return true;
}

} // namespace

BOOL COptimizeDlg::BuildExportPalette(int paletteType)
{
    LOGPALETTE* program = custom_palette();
    const bool transparent = CompositeShowsTransparency(m_pDoc);
    // One entry stays free for the matte of a transparent image.
    const int count = std::clamp(m_nColorCount, 1, 256) - (transparent ? 1 : 0);
    switch (paletteType) {
    case 0:
        if (!TakeBlock(program, palette_create_by_kind(count)))
            return FALSE;
        break;
    case 1:
        if (!TakeBlock(program, palette_create_by_count(count)))
            return FALSE;
        break;
    case 2:
    case 3:
        WarningBeep();
        return FALSE;
    case OPTIMIZE_PALETTE_CUSTOM:
        if (!GetCustomPalette()) {
            WarningBeep();
            return FALSE;
        }
        std::memcpy(program, GetCustomPalette(), kPaletteBlockSize);
        program->palNumEntries = WORD(std::min<int>(count, program->palNumEntries));
        break;
    default:
        if (m_strPaletteFile.empty()) {
            AfxMessageBox(IDS_FAILED_TO_CREATE_PALETTE);
            return FALSE;
        }
        if (!palette_load_raw_file(m_strPaletteFile.c_str())) {
            AfxMessageBox(IDS_FAILED_TO_CREATE_PALETTE);
            return FALSE;
        }
        // Never more entries than the palette holds: the rest of the block is not colours.
        program->palNumEntries = WORD(std::min<int>(count, program->palNumEntries));
        break;
    }
    if (transparent)
        AddMatteToPalette(m_pDoc, m_crTransparent, m_nColorCount, program);
    return TRUE;
}

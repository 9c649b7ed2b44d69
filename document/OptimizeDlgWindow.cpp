// What the document asks of its "Convert and Optimize" window.

#include <cstring>

#include "document/ImageDoc.h"
#include "document/OptimizeDlg.h"

namespace {

// Null until the window side installs its routine; ShowOptimizeDialog does nothing before that.
OptimizeWindowShower g_shower = nullptr;

} // namespace

void SetOptimizeWindowShower(OptimizeWindowShower shower)
{
    g_shower = shower;
}

void ShowOptimizeDialog(CImageDoc& doc)
{
    COptimizeDlg* settings = doc.GetOptimizeDlg();
    if (!settings || !g_shower)
        return;
    settings->m_bSaveDisabled = FALSE;
    g_shower(*settings);
}

int COptimizeDlg::UndoLastStep()
{
    // The step undone is the document's latest, whether or not it changed these settings.
    return m_pDoc ? m_pDoc->UndoLast(TRUE, TRUE, nullptr) : 0;
}

void COptimizeDlg::KeepCustomPaletteCopy()
{
    if (!m_customPalette)
        return;
    // An existing copy block is reused and overwritten, so pointers from GetCustomPaletteCopy stay
    // valid.
    if (!m_customPaletteCopy)
        m_customPaletteCopy = std::make_unique<BYTE[]>(kPaletteBlockSize);
    std::memcpy(m_customPaletteCopy.get(), m_customPalette.get(), kPaletteBlockSize);
}

/*
 * Moves the print options between the program state and the fields of two dialog pages. The
 * constructors load the fields, and each OnOK() checks its values before it stores any of them.
 * Without a program state the fields keep their defaults and OnOK() returns FALSE.
 */
#include "dialogs/print/PrintPages.h"

#include <cmath>

#include "base/state/program_state.h"

namespace {
constexpr int kMaxCopies = 32767;

bool IsPlainNumber(float v)
{
    // isfinite() is needed for infinity, which would pass the comparison.
    return std::isfinite(v) && v >= 0;
}
} // namespace

CPrint1Dlg::CPrint1Dlg()
{
    if (g_pProgramState)
        m_bHeader = g_pProgramState->printHeader;
}

BOOL CPrint1Dlg::OnOK()
{
    if (m_nCopies < 1 || m_nCopies > kMaxCopies || !g_pProgramState)
        return FALSE;
    g_pProgramState->printCopies = WORD(m_nCopies);
    g_pProgramState->printHeader = m_bHeader ? 1 : 0;
    return TRUE;
}

CPrint2Dlg::CPrint2Dlg()
{
    if (!g_pProgramState)
        return;
    const ProgramState& state = *g_pProgramState;
    const int mode = state.imageParams.printMode;
    // The mode is stored as a control id: 3703 gives option 2, margins. A mode outside the range
    // falls back to best fit.
    m_nOption = mode >= kPrintBestFit && mode <= kPrintScaled ? mode - kPrintBestFit : 0;
    m_fBottom = state.printMarginBottom;
    m_fLeft = state.printMarginLeft;
    m_fRight = state.printMarginRight;
    m_fTop = state.printMarginTop;
    m_fScaleX = state.imageParams.printScaleX;
    m_fScaleY = state.imageParams.printScaleY;
}

BOOL CPrint2Dlg::OnOK()
{
    if (!g_pProgramState)
        return FALSE;
    for (float v : {m_fBottom, m_fLeft, m_fRight, m_fTop, m_fScaleX, m_fScaleY})
        if (!IsPlainNumber(v))
            return FALSE;
    ProgramState& state = *g_pProgramState;
    state.printMarginBottom = m_fBottom;
    state.printMarginLeft = m_fLeft;
    state.printMarginRight = m_fRight;
    state.printMarginTop = m_fTop;
    // An option outside 0 to 3, such as -1 for no button checked, is stored as best fit.
    state.imageParams.printMode = kPrintBestFit + (m_nOption >= 0 && m_nOption <= 3 ? m_nOption : 0);
    state.imageParams.printScaleX = m_fScaleX;
    state.imageParams.printScaleY = m_fScaleY;
    return TRUE;
}

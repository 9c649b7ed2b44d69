/*
 * Passes the number of levels between the edit, the slider and the posterize tool. A change is
 * stored, sent to the tool, and shown only in the control that did not cause it.
 */
#include "dialogs/PosterizeDlg.h"

#include "res/trackbar_codes.h"

CPosterizeDlg::~CPosterizeDlg()
{
    // Called while this class's overrides still apply; from the base destructor, virtual calls
    // would no longer reach them.
    OnDestroy();
}

void CPosterizeDlg::OnInitDialog(PosterizeDlgWindow& window)
{
    m_pPosterizeWindow = &window;
    m_pPosterizeWindow->ShowLevels(true, true);
    CAdjustToolDlg::OnInitDialog(window);
}

void CPosterizeDlg::FreeState()
{
    m_pPosterizeWindow = nullptr;
    // The member is cleared before the tool is told, so HasState is already false during that
    // call.
    PosterizeState* state = m_state;
    m_state = nullptr;
    posterize_tool_dialog_destroyed(state);
}

void CPosterizeDlg::OnLevelsEdit(int levels)
{
    if (!Live())
        return;
    m_nLevels = levels;
    posterize_set_levels(levels);
    if (m_pPosterizeWindow)
        m_pPosterizeWindow->ShowLevels(false, true);
}

void CPosterizeDlg::OnSlider(int code, int position)
{
    if (!Live())
        return;
    switch (code) {
    case TB_PAGEUP:
    case TB_PAGEDOWN:
        m_nLevels = position;
        posterize_set_levels(position);
        if (m_pPosterizeWindow)
            m_pPosterizeWindow->ShowLevels(true, false);
        UpdatePreview(FALSE);
        break;
    case TB_THUMBPOSITION:
        UpdatePreview(FALSE);
        break;
    case TB_THUMBTRACK:
        m_nLevels = position;
        posterize_set_levels(position);
        if (m_pPosterizeWindow)
            m_pPosterizeWindow->ShowLevels(true, false);
        break;
    default:
        break;
    }
}

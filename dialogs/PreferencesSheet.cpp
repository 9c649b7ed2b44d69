/*
 * Hands the view getter to the grid page and, on OK, applies only pages already shown.
 */
#include "dialogs/PreferencesSheet.h"

CPreferencesSheet::CPreferencesSheet(HWND parent, std::function<CImageObjectView*()> activeView)
    : m_grid(std::move(activeView)), m_pParent(parent)
{
}

void CPreferencesSheet::ApplyShownPages()
{
    for (CPreferencePage* page : Pages())
        if (page->WasShown())
            page->OnOK();
}

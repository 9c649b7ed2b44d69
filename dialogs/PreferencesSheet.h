#pragma once
// The preferences sheet: the "General", "Image Editor", "Grid/Rulers/Guides" and "Image
// Comment" pages under the title "Preferences", with OK and Cancel (no Apply). OK applies
// each page that was shown; Cancel, and a page never shown, change nothing. The window
// itself is PreferencesSheetView.

#include <array>
#include <functional>

#include "dialogs/ImageOptionPage.h"
#include "dialogs/ImageOptionPage2.h"
#include "dialogs/ShowCommentDlg.h"
#include "dialogs/ShowOptions.h"
#include "platform/window_messages.h"

class CPreferencesSheet {
public:
    // The pages take the program's values now. `activeView` as for CImageOptionPage2.
    CPreferencesSheet(HWND parent, std::function<CImageObjectView*()> activeView);

    // IDOK or IDCANCEL; the pages stored what OK gave them. Defined with the window.
    int DoModal();

    // The pages in their order.
    std::array<CPreferencePage*, 4> Pages() { return {&m_general, &m_imageEditor, &m_grid, &m_comment}; }
    // OK: every shown page applies its members.
    void ApplyShownPages();

    HWND GetParent() const { return m_pParent; }

    CShowOptions m_general;
    CImageOptionPage m_imageEditor;
    CImageOptionPage2 m_grid;
    CShowCommentDlg m_comment;

private:
    HWND m_pParent;
};

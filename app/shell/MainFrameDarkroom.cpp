// The Darkroom panel of the main frame: its window is made hidden with the frame and lives
// until the frame's close; the document's commands show it through the program's panel.

#include "app/shell/MainFrame.h"
#include "dialogs/DarkroomDlgView.h"

void CMainFrame::CreateDarkroomPanel()
{
    m_darkroomView = new DarkroomDlgView(m_wndDarkroom, this);
    m_darkroomView->hide();
    SetDarkroom(&m_wndDarkroom);
}

void CMainFrame::DestroyDarkroomPanel()
{
    if (::GetDarkroom() == &m_wndDarkroom)
        SetDarkroom(nullptr);
    delete m_darkroomView;
    m_darkroomView = nullptr;
}

BOOL CMainFrame::IsDarkroomVisible() const
{
    return m_darkroomView && m_darkroomView->isVisible();
}

void CMainFrame::ShowDarkroom()
{
    if (m_darkroomView)
        m_darkroomView->ShowPanel();
}

void CMainFrame::HideDarkroom()
{
    if (m_darkroomView)
        m_darkroomView->HidePanel();
}

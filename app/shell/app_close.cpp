// The application's half of closing: asking every modified document, and closing the image
// windows once they agreed.

#include "app/shell/DockChildWnd.h"
#include "app/shell/MainFrame.h"
#include "app/shell/ZentroApp.h"

BOOL CZentroApp::SaveAllModified()
{
    for (CDocument* doc : GetOpenDocuments())
        if (!doc->SaveModified())
            return FALSE;
    return TRUE;
}

void CZentroApp::CloseAllDocuments()
{
    if (!m_pMainFrame)
        return;
    for (CDockChildWnd* window : m_pMainFrame->ImageWindows())
        window->DestroyWindow();
}

void CZentroApp::HideApplication()
{
    if (m_pMainFrame)
        m_pMainFrame->hide();
}

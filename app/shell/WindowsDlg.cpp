/*
 * Holds a list of the frame's image windows and carries out what is asked of them by row number.
 * Refresh fills the list at construction and again at the end of Close, so row numbers from before
 * a Close must not be used after it. Each entry is a QPointer, which turns null when its window is
 * destroyed.
 */
#include "app/shell/WindowsDlg.h"

#include "app/shell/DockChildWnd.h"
#include "app/shell/MainFrame.h"
#include "res/command_ids.h"

CWindowsDlg::CWindowsDlg(CMainFrame* frame) : m_frame(frame)
{
    Refresh();
}

HWND CWindowsDlg::GetParent() const
{
    return m_frame;
}

void CWindowsDlg::Refresh()
{
    m_windows.clear();
    for (CDockChildWnd* window : m_frame->ImageWindows())
        m_windows.emplace_back(window);
}

CDockChildWnd* CWindowsDlg::WindowAt(int row) const
{
    // A row out of range and a window already destroyed both give null, so callers need a single
    // test.
    return row >= 0 && row < static_cast<int>(m_windows.size()) ? m_windows[row].data() : nullptr;
}

std::vector<std::string> CWindowsDlg::WindowTitles() const
{
    std::vector<std::string> titles;
    for (const QPointer<CDockChildWnd>& window : m_windows)
        titles.push_back(window->windowTitle().toStdString());
    return titles;
}

int CWindowsDlg::ActiveIndex() const
{
    const CDockChildWnd* active = m_frame->MDIGetActive();
    for (size_t row = 0; row < m_windows.size(); ++row)
        if (m_windows[row] == active)
            return static_cast<int>(row);
    return -1;
}

void CWindowsDlg::Activate(int row)
{
    if (CDockChildWnd* window = WindowAt(row))
        window->ActivateFrame();
}

void CWindowsDlg::Save(const std::vector<int>& rows)
{
    for (int row : rows)
        if (CDockChildWnd* window = WindowAt(row); window && window->GetActiveDocument())
            window->GetActiveDocument()->ExecuteCommand(ID_FILE_SAVE);
}

void CWindowsDlg::Close(const std::vector<int>& rows)
{
    // The rows name the windows as listed before the first one goes.
    std::vector<QPointer<CDockChildWnd>> chosen;
    for (int row : rows)
        if (CDockChildWnd* window = WindowAt(row))
            chosen.emplace_back(window);
    for (const QPointer<CDockChildWnd>& window : chosen) {
        // Closing an earlier window may have destroyed this one too.
        if (!window)
            continue;
        CDocument* document = window->GetActiveDocument();
        // A window without a document closes without being asked.
        if (document && !document->SaveModified())
            break;
        window->DestroyWindow();
    }
    // Needed after a refusal as well, since windows before it may be gone.
    Refresh();
}

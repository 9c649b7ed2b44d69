#pragma once
// The "Windows" dialog of the Window menu: the open image windows by title, to bring one to
// the front, or to save or close the chosen ones. The window itself is WindowsDlgView.

#include <string>
#include <vector>

#include <QPointer>

#include "platform/window_messages.h"

class CDockChildWnd;
class CMainFrame;

class CWindowsDlg {
public:
    explicit CWindowsDlg(CMainFrame* frame);

    // IDOK or IDCANCEL. Defined with the window.
    int DoModal();

    // The windows' titles, oldest first; closing windows takes them off.
    std::vector<std::string> WindowTitles() const;
    // The row of the active window; -1 for none.
    int ActiveIndex() const;
    // Brings the window of row `index` to the front.
    void Activate(int index);
    // Runs the Save command of each chosen row's document.
    void Save(const std::vector<int>& rows);
    // Closes the chosen rows' windows, each once its document agrees; a refusal keeps that
    // window and the ones after it.
    void Close(const std::vector<int>& rows);

    // Activate takes exactly one row; Save and Close take any.
    static bool CanActivate(int selected) { return selected == 1; }
    static bool CanSaveOrClose(int selected) { return selected > 0; }

    HWND GetParent() const;

private:
    CDockChildWnd* WindowAt(int row) const;
    void Refresh();

    CMainFrame* m_frame;
    std::vector<QPointer<CDockChildWnd>> m_windows;
};

/*
 * Keeps one list of the windows being closed: an object of this class adds its window when made
 * and takes it off when destroyed. The widget must outlive the object, because IsUnderWay calls
 * into the listed widgets.
 */
#include "app/shell/window_close_under_way.h"

#include <algorithm>
#include <vector>

#include <QWidget>
#include <QWindow>

namespace {

// Closes nest (a close may ask another window to close), so several can be under way.
std::vector<const QWidget*>& ClosingWindows()
{
    static std::vector<const QWidget*> windows;
    return windows;
}

} // namespace

WindowCloseUnderWay::WindowCloseUnderWay(const QWidget* window) : m_window(window)
{
    ClosingWindows().push_back(window);
}

WindowCloseUnderWay::~WindowCloseUnderWay()
{
    std::vector<const QWidget*>& windows = ClosingWindows();
    // Removes a single entry, so a window listed twice stays under way until its second object is
    // gone too.
    windows.erase(std::find(windows.begin(), windows.end(), m_window));
}

bool WindowCloseUnderWay::IsUnderWay(const QObject* window)
{
    const std::vector<const QWidget*>& windows = ClosingWindows();
    return std::any_of(windows.begin(), windows.end(), [window](const QWidget* closing) {
        return closing == window || static_cast<const QObject*>(closing->windowHandle()) == window;
    });
}

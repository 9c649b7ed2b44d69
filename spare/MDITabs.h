#pragma once
// A strip of tabs, one per image window of a frame, directly above or below the frame's
// window area. A click brings the tab's window to the front, a double click maximises it and
// a right click opens its window menu. The owner calls Update whenever windows open, close,
// change title or change order. The strip hides while there are fewer windows than its
// minimum. Nothing in the program creates one; it is a component kept ready.

#include <string>

#include <QIcon>
#include <QTabBar>

#include "platform/win_types.h"

class QMainWindow;
class QMdiArea;
class QMdiSubWindow;

// Options of CMDITabs::Create.
constexpr DWORD MDITABS_TOP = 1;      // the strip lies above the window area
constexpr DWORD MDITABS_ICONS = 2;    // small icons on the tabs
constexpr DWORD MDITABS_MIN_TWO = 4;  // show the strip only from two windows

// The label of a document's tab: its path after the last separator ("/" or "\").
std::string MdiTabLabel(const std::string& path);
// The theme icon name for a file name, by the MIME type its extension gives.
std::string MdiTabIconName(const std::string& fileName);

class CMDITabs : public QTabBar {
public:
    static constexpr int kControlId = 42;

    CMDITabs();
    ~CMDITabs() override;

    // Places the strip in `frame` beside its window area; FALSE when the frame has none.
    BOOL Create(QMainWindow* frame, DWORD options);
    // Brings the tabs in line with the windows of the area.
    void Update();
    // Takes the strip's room from `layout` (client coordinates of the strip's parent) and
    // places the strip there; hides it while there are fewer tabs than the minimum.
    void SizeParent(QRect* layout);

    QMdiArea* MdiClient() const { return m_mdiClient; }
    QMdiSubWindow* TabWindow(int index) const;
    int StoredHeight() const { return m_height; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The tab's text and icon from its window.
    void Label(int index, QMdiSubWindow* window);
    void RelayoutFrame();

    QMdiArea* m_mdiClient = nullptr;
    QWidget* m_host = nullptr;  // holds the strip and the frame's former central widget
    int m_height = 0;
    int m_width = 0;
    int m_minimum = 1;
    bool m_icons = false;
    bool m_top = false;
};

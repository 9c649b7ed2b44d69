#pragma once
// A status bar that lays out and draws its own panes: each pane has a command id, a text
// width, SBPS_ style bits and a text. A pane with SBPS_STRETCH takes the room left over;
// with SBPS_OWNERDRAW the bar leaves the drawing to DrawItem. With the size-grip style a
// grip sits at the right end.

#include <string>
#include <vector>

#include <QWidget>

#include "platform/win_types.h"

class QSizeGrip;

// Pane styles.
constexpr UINT SBPS_NORMAL = 0x0000;
constexpr UINT SBPS_NOBORDERS = 0x0100;
constexpr UINT SBPS_POPOUT = 0x0200;
constexpr UINT SBPS_OWNERDRAW = 0x1000;
constexpr UINT SBPS_DISABLED = 0x04000000;
constexpr UINT SBPS_STRETCH = 0x0800;
// Bar style: a size grip at the right end.
constexpr DWORD SBARS_SIZEGRIP = 0x0100;

// The edge width of a pane's border and the side of a small icon, as the desktop gives them.
constexpr int kStatusEdge = 2;
constexpr int kSmallIcon = 16;

class PaneStatusBar : public QWidget {
public:
    explicit PaneStatusBar(QWidget* parent = nullptr, DWORD style = SBARS_SIZEGRIP);
    ~PaneStatusBar() override;

    // New panes with these ids: default style, each text (and width) from the string table.
    BOOL SetIndicators(const std::vector<UINT>& ids);
    int GetCount() const { return static_cast<int>(m_panes.size()); }
    // The index of the pane with this id, or -1.
    int CommandToIndex(UINT id) const;
    UINT GetItemID(int index) const { return m_panes[index].id; }
    void GetPaneInfo(int index, UINT& id, UINT& style, int& width) const;
    virtual void SetPaneInfo(int index, UINT id, UINT style, int width);
    UINT GetPaneStyle(int index) const { return m_panes[index].style; }
    std::string GetPaneText(int index) const { return m_panes[index].text; }
    BOOL SetPaneText(int index, const std::string& text, BOOL update = TRUE);
    // The pane's rectangle in the bar.
    QRect GetItemRect(int index) const;
    bool HasSizeGrip() const { return m_style & SBARS_SIZEGRIP; }

protected:
    // Draws an owner-drawn pane; the bar itself draws nothing there.
    virtual void DrawItem(QPainter& painter, int index, const QRect& rect);
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Pane {
        UINT id = 0;
        int width = 0;
        UINT style = SBPS_NORMAL;
        std::string text;
    };

    DWORD m_style;
    std::vector<Pane> m_panes;
    QSizeGrip* m_grip = nullptr;
};

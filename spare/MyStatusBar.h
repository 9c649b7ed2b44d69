#pragma once
// A status bar that draws an icon in its third pane, which the owner makes owner-drawn
// (SBPS_OWNERDRAW). The bar does not own the icon. Nothing in the program creates one; it is
// a component kept ready.

#include <QIcon>

#include "spare/PaneStatusBar.h"

class CMyStatusBar : public PaneStatusBar {
public:
    using PaneStatusBar::PaneStatusBar;

    void SetIcon(const QIcon& icon);
    const QIcon& Icon() const { return m_hIcon; }

protected:
    void DrawItem(QPainter& painter, int index, const QRect& rect) override;

private:
    static constexpr int kIconPane = 2;
    QIcon m_hIcon;
};

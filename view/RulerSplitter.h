#pragma once
// The client area of an image window: the image view with a horizontal ruler above it and
// a vertical one to its left, an empty corner between them. The rulers start hidden.

#include <QPointer>
#include <QWidget>

#include "platform/win_types.h"
#include "view/View.h"

class CRulerView;
class QGridLayout;
class QMouseEvent;

class CRulerSplitterWnd : public QWidget {
public:
    static constexpr int kRulerThickness = 16;

    // Puts `view` into the image cell.
    explicit CRulerSplitterWnd(CView* view, QWidget* parent = nullptr);

    // With `remember` the shown state is kept for later updates.
    void ShowRulers(BOOL show, BOOL remember);
    BOOL RulersShown() const { return m_rulersShown; }
    BOOL UpdateRulers(int kind, int scrollX, int scrollY, int cursorX, int cursorY,
                      int canvasWidth, int canvasHeight, float zoom, int marginX, int marginY,
                      BOOL force);

    CRulerView* TopRuler() const { return m_top; }
    CRulerView* LeftRuler() const { return m_left; }

private:
    // The resolution of the image in the view, 0 without one.
    double ImagePixelsPerInch(bool horizontal) const;
    bool ViewHoldsMouse() const;
    // A left press on a ruler pulls a new guide out of it; the drag's moves and release go
    // on to the image view as its own.
    void OnRulerPointer(bool horizontal, QMouseEvent* event);

    QPointer<CView> m_view; // the window deletes the view before itself
    QGridLayout* m_grid;
    QWidget* m_corner;
    CRulerView* m_top;
    CRulerView* m_left;
    BOOL m_rulersShown = FALSE;
    bool m_pullingGuide = false;
};

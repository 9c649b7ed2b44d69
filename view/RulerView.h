#pragma once
// One ruler beside an image view: the scale in pixels, inches or centimetres, following the
// view's scrolling and zoom, with the pointer's position as an inverted line. The scale is
// drawn into a band kept between paints; the pointer line is drawn over it at each paint.

#include <functional>

#include <QPixmap>
#include <QWidget>

#include "platform/win_types.h"
#include "view/RulerScale.h"

class CRulerView : public QWidget {
public:
    static constexpr int kVertical = 0;
    static constexpr int kHorizontal = 1;

    // `pixelsPerInch` gives the resolution of the image beside the ruler (0 for none);
    // `viewHoldsMouse` whether a drag in the image view holds the mouse, when the ruler keeps
    // the band it has rather than drawing its scale again.
    CRulerView(int orientation, std::function<double()> pixelsPerInch,
               std::function<bool()> viewHoldsMouse, QWidget* parent = nullptr);

    void SetOrientation(int orientation) { m_orientation = orientation; }
    int Orientation() const { return m_orientation; }
    void Update(int kind, int scrollX, int scrollY, int cursorX, int cursorY, int canvasWidth,
                int canvasHeight, float zoom, int marginX, int marginY, BOOL force);
    // Takes the program's ruler unit ("ruler"/"unit", changed by the preferences); the next
    // drawing uses it.
    void RefreshUnits();
    // Receives the presses, moves and releases of the pointer on the ruler.
    void SetPointerHandler(std::function<void(QMouseEvent*)> handler)
    {
        m_pointerHandler = std::move(handler);
    }

    // What the ruler draws now.
    RulerMarks Marks() const;
    // Where the pointer line stands across the ruler; -1 before the pointer was reported.
    int PointerLine() const { return m_pointer; }
    int ScrollPosition() const { return m_orientation == kHorizontal ? m_scrollX : m_scrollY; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool Horizontal() const { return m_orientation == kHorizontal; }
    int Along(int x, int y) const { return Horizontal() ? x : y; }
    void MovePointerLine(int x, int y);
    // The pointer's one-pixel line across the ruler at `position`.
    QRect PointerRect(int position) const;
    // Where the white band ends along the ruler: zoom times the received canvas size.
    int BandEnd() const;
    // Draws the scale into the band anew.
    void DrawRuler();

    std::function<double()> m_pixelsPerInch;
    std::function<bool()> m_viewHoldsMouse;
    QPixmap m_band;
    bool m_bandStale = true;
    int m_orientation;
    int m_scrollX = 0, m_scrollY = 0;
    int m_canvasWidth = 0, m_canvasHeight = 0;
    double m_zoom = 1.0;
    int m_marginX = 0, m_marginY = 0;
    int m_pointer = -1;
    RulerUnits m_units;
    std::function<void(QMouseEvent*)> m_pointerHandler;
};

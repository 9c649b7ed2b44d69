#pragma once
// Mouse events on an image window's canvas at image coordinates, as a user's left button gives
// them: pressed on press, held while moving, let go on release.

#include <QApplication>
#include <QMouseEvent>

#include "view/ImageObjectView.h"

inline void SendImageMouse(CImageObjectView* view, QEvent::Type type, int x, int y,
                           Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    int cx = 0, cy = 0;
    view->Mapping().ImageToClient(x, y, &cx, &cy);
    QWidget* canvas = view->Canvas();
    const QPointF at(cx, cy);
    QMouseEvent event(type, at, canvas->mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      modifiers);
    QApplication::sendEvent(canvas, &event);
}

#pragma once
// Real pointer and key input, made by the X server's test extension (xdotool sends it): the
// window manager sees it before the program does, as it sees a user's hand.

#include <QPoint>
#include <QProcess>
#include <QString>
#include <QStringList>

// Moves the pointer to `global` (screen coordinates) and clicks the left button there. The
// server takes the three in their order; no wait for the move (xdotool's would last seconds
// when the pointer is there already).
inline bool RealClick(QPoint global)
{
    return QProcess::execute(QStringLiteral("xdotool"),
                             {QStringLiteral("mousemove"), QString::number(global.x()),
                              QString::number(global.y()), QStringLiteral("click"),
                              QStringLiteral("1")}) == 0;
}

// Presses and lets go of the key X names `name` ("Return"), in whichever window has the
// keyboard.
inline bool RealKey(const char* name)
{
    return QProcess::execute(QStringLiteral("xdotool"),
                             {QStringLiteral("key"), QString::fromUtf8(name)}) == 0;
}

#pragma once
// Real pointer and key input, made by the X server's test extension (xdotool sends it): the
// window manager sees it before the program does, as it sees a user's hand.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPoint>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "qt_app_support.h"

// Runs xdotool with `commands`; the X server takes them in their order.
inline bool RunXdotool(const QStringList& commands)
{
    return QProcess::execute(QStringLiteral("xdotool"), commands) == 0;
}

// The command that moves the pointer to `global` (screen coordinates), with no wait for the
// move (xdotool's would last seconds when the pointer is there already).
inline QStringList RealMoveTo(QPoint global)
{
    return {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())};
}

// Moves the pointer to `global` and clicks a button there: 1 the left, 3 the right.
inline bool RealClick(QPoint global, int button = 1)
{
    return RunXdotool(RealMoveTo(global) << QStringLiteral("click") << QString::number(button));
}

// Presses the left button at `from`, moves the pointer to `to` by way of the point halfway
// and lets go there.
inline bool RealDrag(QPoint from, QPoint to)
{
    const QStringList press{QStringLiteral("mousedown"), QStringLiteral("1")};
    const QStringList release{QStringLiteral("mouseup"), QStringLiteral("1")};
    return RunXdotool(RealMoveTo(from) + press + RealMoveTo((from + to) / 2) + RealMoveTo(to) +
                      release);
}

// Presses and lets go of the key X names `name` ("Return"), in whichever window has the
// keyboard.
inline bool RealKey(const char* name)
{
    return RunXdotool({QStringLiteral("key"), QString::fromUtf8(name)});
}

// The tests of `Fixture` on the X display of a window manager, driven by real clicks and keys:
// the test `app_window_manager` runs them with one started; anywhere else they are skipped.
template <class Fixture>
class UnderWindowManager : public Fixture {
protected:
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet("VELMORA_WINDOW_MANAGER"))
            GTEST_SKIP() << "needs a window manager";
        TestQtApp();
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        Fixture::SetUp();
    }
};

#pragma once
// One QApplication for every window test of the binary, made on first use.

#include <QApplication>

inline QApplication& TestQtApp()
{
    static int argc = 1;
    static char name[] = "velmora-tests";
    static char* argv[] = {name, nullptr};
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *existing;
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

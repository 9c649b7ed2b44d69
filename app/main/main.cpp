/*
 * Starts Qt, initialises the application object and runs the event loop. The QApplication comes
 * first because widgets cannot exist without it. If InitInstance fails, the program ends with code
 * 0, without the loop and without ExitInstance.
 */
#include <QApplication>

#include "app/shell/ZentroApp.h"

int main(int argc, char** argv)
{
    QApplication qtApp(argc, argv);
    std::vector<std::string> args(argv, argv + argc);
    CZentroApp app;
    if (!app.InitInstance(args))
        return 0;
    const int result = qtApp.exec();
    app.ExitInstance();
    return result;
}

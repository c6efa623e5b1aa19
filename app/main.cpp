/*
 * Reads the command line before any application object exists, then either answers it without a
 * window or shows one, opens the given file and runs the event loop.
 */
#include "brackwise.h"
#include "windowcommandline.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    const WindowCommandLine commandLine = readWindowCommandLine(windowArguments(argc, argv));
    if (commandLine.action != WindowCommandLine::OpenWindow) {
        QCoreApplication app(argc, argv);
        return answerWithoutWindow(commandLine);
    }
    QApplication app(argc, argv);
    Brackwise window;
    window.show();
    openGivenFile(window, commandLine);
    return app.exec();
}

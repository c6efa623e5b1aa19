#include "brackwise.h"
#include "windowcommandline.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    describeWindowCommandLine(parser);
    parser.process(app);
    Brackwise window;
    window.show();
    openGivenFile(window, parser);
    return app.exec();
}

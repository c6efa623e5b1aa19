#include "windowcommandline.h"

#include "brackwise.h"

#include <QCommandLineParser>
#include <QCoreApplication>

void describeWindowCommandLine(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QCoreApplication::translate(
        "brackwise", "Checks the tag structure of HTML; opens FILE in the input when given."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QCoreApplication::translate("brackwise", "The page to open."),
                                 QStringLiteral("[FILE]"));
}

void openGivenFile(Brackwise &window, const QCommandLineParser &parser)
{
    const QStringList files = parser.positionalArguments();
    if (!files.isEmpty())
        window.openFile(files.constFirst());
}

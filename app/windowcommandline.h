#pragma once

#include <QString>
#include <QStringList>

class Brackwise;

// The window's own command line: brackwise [QT-OPTION...] [FILE]. A
// desktop's "Open with" passes the page as FILE. It is read before the
// application object exists, which needs a display: --help, --version and a
// mistaken option are answered without one.
struct WindowCommandLine
{
    enum Action { OpenWindow, ShowHelp, ShowVersion, UsageError };
    Action action = OpenWindow;
    QString text; // the version line, or the usage error's reason
    QString file; // the page to open; empty for none
};

// Reads the arguments, the program's name first. Qt's own options
// (-platform, -style, ...) are taken and left to the application object.
WindowCommandLine readWindowCommandLine(const QStringList &arguments);

// The arguments as the system passed them, before the application object
// exists: the wide command line on Windows, the local encoding elsewhere.
QStringList windowArguments(int argc, char *argv[]);

// Answers ShowHelp, ShowVersion and UsageError on the standard streams (in a
// message box on Windows when the program has no console) and returns the
// exit status: 0, or 2 for a usage error. The help names the program as it
// was started, which needs an application object: a QCoreApplication, which
// needs no display, will do.
int answerWithoutWindow(const WindowCommandLine &commandLine);

// Opens the FILE of the command line in the window, when one was given.
void openGivenFile(Brackwise &window, const WindowCommandLine &commandLine);

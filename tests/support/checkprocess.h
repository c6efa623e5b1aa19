#pragma once

#include "filefixtures.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// One run of a program: the built brackwise-check, or another.
struct CheckRun
{
    bool finished = false; // false when it crashed or hung
    bool crashed = false;  // ended by a signal
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

QString checkProgram();

// Starts program with arguments in process, set up as the caller wants it,
// and waits until it runs; false, with the reason in the test's log, when it
// does not start. Under Wine, creating a process fails now and then, about
// once in several thousand starts, with "Internal error" (Windows' error
// 1359) before the program has run at all; such a start is made once more,
// and said so.
bool startProgram(QProcess &process, const QString &program, const QStringList &arguments);

// Runs any program with arguments in workingDirectory (the current one when
// empty), feeding input to its standard input, in environment (this
// process's own when empty).
CheckRun runProgram(const QString &program, const QStringList &arguments,
                    const QByteArray &input = QByteArray(),
                    const QString &workingDirectory = QString(),
                    const QProcessEnvironment &environment = QProcessEnvironment());

// Runs the program with arguments, feeding input to its standard input.
CheckRun runCheck(const QStringList &arguments, const QByteArray &input = QByteArray(),
                  const QString &workingDirectory = QString());

// Runs the program with arguments and a file as its standard input.
CheckRun runCheckOnInputFile(const QStringList &arguments, const QString &inputFileName);

// A path as brackwise-check shows it: with the system's separators, '\' on
// Windows.
QString shownPath(const QString &path);
QStringList shownPaths(const QStringList &paths);
// Lines of the text output, "PATH:LINE:COLUMN: ...", with each line's path as
// brackwise-check shows it.
QStringList shownTextLines(const QStringList &lines);
QByteArray shownTextLines(const QByteArray &lines);

// Whether git cannot be run: under Wine it is a program of the Linux host,
// which a Windows program cannot start. On Linux a missing git is a failure,
// never a reason to skip, so this is false there.
bool gitCannotRunHere();
inline const char gitCannotRunReason[] =
    "git cannot be run here: under Wine it is a program of the Linux host";

QByteArray fixture(const QString &name);
QString fixturePath(const QString &name);

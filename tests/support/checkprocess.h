#pragma once

#include "filefixtures.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// One run of the built brackwise-check.
struct CheckRun
{
    bool finished = false; // false when it crashed or hung
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

QString checkProgram();

// Runs the program with arguments, feeding input to its standard input.
CheckRun runCheck(const QStringList &arguments, const QByteArray &input = QByteArray(),
                  const QString &workingDirectory = QString());

// Runs the program with arguments and a file as its standard input.
CheckRun runCheckOnInputFile(const QStringList &arguments, const QString &inputFileName);

QByteArray fixture(const QString &name);
QString fixturePath(const QString &name);

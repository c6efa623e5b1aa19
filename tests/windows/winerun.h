#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// One run of a program, native or under Wine.
struct ProgramRun
{
    bool finished = false; // false when it crashed or hung
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a Linux program in workingDirectory.
ProgramRun runNative(const QString &program, const QStringList &arguments,
                     const QString &workingDirectory, const QByteArray &input = QByteArray());

// Runs a Windows program of the cross build under Wine, in the build's own
// Wine prefix, through the same wrapper as CTest.
ProgramRun runUnderWine(const QString &program, const QStringList &arguments,
                        const QString &workingDirectory, const QByteArray &input = QByteArray());

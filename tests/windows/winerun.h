#pragma once

#include "checkprocess.h"

#include <QtGlobal>

// Runs a Windows program of the cross build under Wine, through the same
// wrapper as CTest, in the Wine prefix given (by default the build's own).
//
// Wine itself dies of a segmentation fault in about one run in 250 of a
// program with several threads, as the program exits: a thread of Wine's
// still in glibc's thread teardown takes one of Wine's signals while the
// program is being ended, and Wine's signal handler crashes. The output is
// complete by then. A Windows program's own fault ends in an exception code
// that Wine hands back as the exit status, never as a signal, so a run ended
// by a signal is Wine's crash: it is made once more, and said so.
inline CheckRun runUnderWine(const QString &program, const QStringList &arguments,
                             const QByteArray &input, const QString &workingDirectory,
                             const QString &prefix = QStringLiteral(WINE_PREFIX))
{
    const QStringList wineArguments = QStringList{prefix, program} + arguments;
    CheckRun run = runProgram(QStringLiteral(WINE_RUN), wineArguments, input, workingDirectory);
    if (run.crashed) {
        qWarning("Wine crashed as %s ended; running it once more", qPrintable(program));
        run = runProgram(QStringLiteral(WINE_RUN), wineArguments, input, workingDirectory);
    }
    return run;
}

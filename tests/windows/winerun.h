#pragma once

#include "checkprocess.h"

// Runs a Windows program of the cross build under Wine, through the same
// wrapper as CTest, in the Wine prefix given (by default the build's own).
inline CheckRun runUnderWine(const QString &program, const QStringList &arguments,
                             const QByteArray &input, const QString &workingDirectory,
                             const QString &prefix = QStringLiteral(WINE_PREFIX))
{
    return runProgram(QStringLiteral(WINE_RUN), QStringList{prefix, program} + arguments, input,
                      workingDirectory);
}

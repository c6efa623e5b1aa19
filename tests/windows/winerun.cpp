/*
 * Runs a program to its end and collects its output and exit code, either directly or through the
 * Wine wrapper, which takes the prefix and the program ahead of the program's own arguments.
 */
#include "winerun.h"

namespace {

const int runTimeoutMs = 120000;

ProgramRun run(const QString &program, const QStringList &arguments,
               const QString &workingDirectory, const QByteArray &input)
{
    QProcess process;
    process.setWorkingDirectory(workingDirectory);
    process.start(program, arguments);
    ProgramRun result;
    if (!process.waitForStarted())
        return result;
    process.write(input);
    // Gives the program the end of its standard input; one that reads to the end would otherwise
    // wait until the timeout.
    process.closeWriteChannel();
    result.finished =
        process.waitForFinished(runTimeoutMs) && process.exitStatus() == QProcess::NormalExit;
    if (!result.finished)
        process.kill();
    // After a kill the process still has to be reaped before its output is read; after a normal
    // end this returns at once.
    process.waitForFinished();
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

} // namespace

ProgramRun runNative(const QString &program, const QStringList &arguments,
                     const QString &workingDirectory, const QByteArray &input)
{
    return run(program, arguments, workingDirectory, input);
}

ProgramRun runUnderWine(const QString &program, const QStringList &arguments,
                        const QString &workingDirectory, const QByteArray &input)
{
    return run(QStringLiteral(WINE_RUN),
               QStringList{QStringLiteral(WINE_PREFIX), program} + arguments, workingDirectory,
               input);
}

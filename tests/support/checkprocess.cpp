#include "checkprocess.h"

#include <QFile>

namespace {

// Only a guard against a hanging program, never a measure of speed.
const int hangGuardMs = 120000;

CheckRun finish(QProcess &process)
{
    CheckRun run;
    run.finished =
        process.waitForFinished(hangGuardMs) && process.exitStatus() == QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

} // namespace

QString checkProgram()
{
    return QStringLiteral(BRACKWISE_CHECK_PATH);
}

CheckRun runCheck(const QStringList &arguments, const QByteArray &input,
                  const QString &workingDirectory)
{
    QProcess process;
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(checkProgram(), arguments);
    if (!process.waitForStarted(hangGuardMs))
        return CheckRun();
    process.write(input);
    process.closeWriteChannel();
    return finish(process);
}

CheckRun runCheckOnInputFile(const QStringList &arguments, const QString &inputFileName)
{
    QProcess process;
    process.setStandardInputFile(inputFileName);
    process.start(checkProgram(), arguments);
    if (!process.waitForStarted(hangGuardMs))
        return CheckRun();
    return finish(process);
}

QString fixturePath(const QString &name)
{
    return QStringLiteral(CLI_FIXTURES_DIR "/") + name;
}

QByteArray fixture(const QString &name)
{
    QFile file(fixturePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

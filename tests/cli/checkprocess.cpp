/*
 * Runs the program under test as a child process, with given arguments, input and working
 * directory, and returns its exit code and both outputs. Beside that it finds and reads fixtures
 * and writes pages for the tests.
 */
#include "checkprocess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Only a guard against a hanging program, never a measure of speed.
const int hangGuardMs = 120000;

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
    CheckRun run;
    // A failed start returns before finished is assigned, so callers check finished before the
    // rest.
    if (!process.waitForStarted(hangGuardMs))
        return run;
    process.write(input);
    // Gives the program its end of input; one that reads to the end would otherwise wait until the
    // guard expires.
    process.closeWriteChannel();
    run.finished =
        process.waitForFinished(hangGuardMs) && process.exitStatus() == QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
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

// Creates missing parent folders first; a short write counts as failure.
bool writeFile(const QString &fileName, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

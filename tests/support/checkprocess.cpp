/*
 * Runs a program to its end and returns what it printed and how it ended, so that a test can
 * compare the two. The run functions set up a QProcess, start it through startProgram and, once it
 * runs, leave the waiting and collecting to finish. Folder, environment and input file must be set
 * before the start, and input is written after it. The remaining functions rewrite expected paths
 * in the system's form and find fixtures.
 */
#include "checkprocess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Only a guard against a hanging program, never a measure of speed.
const int hangGuardMs = 120000;

// Says, in the test's log, why a run did not finish: a program that would
// not start, that hung or that crashed.
void warnUnfinished(const QProcess &process, const char *what, qint64 waitedMs)
{
    qWarning("%s: %s after %lld ms: error %d, state %d, %s", qPrintable(process.program()), what,
             waitedMs, int(process.error()), int(process.state()),
             qPrintable(process.errorString()));
}

CheckRun finish(QProcess &process)
{
    CheckRun run;
    QElapsedTimer waited;
    waited.start();
    const bool ended = process.waitForFinished(hangGuardMs);
    // The exit status says something about this run only once it has ended, so a hang gives
    // finished and crashed both false, and a crash gives crashed alone.
    run.crashed = ended && process.exitStatus() == QProcess::CrashExit;
    run.finished = ended && !run.crashed;
    if (!run.finished) {
        warnUnfinished(process, "did not finish", waited.elapsed());
        // A hung program is killed and waited for, so that its last output can still be read below
        // and no running process is left when the QProcess is destroyed. After a crash both calls
        // have nothing to do. The exit code is meaningful only when finished is true.
        process.kill();
        process.waitForFinished();
    }
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

} // namespace

bool startProgram(QProcess &process, const QString &program, const QStringList &arguments)
{
    process.start(program, arguments);
    if (process.waitForStarted(hangGuardMs))
        return true;
#ifdef Q_OS_WIN
    // The existence check keeps a wrong path from being tried twice. It looks in the current
    // directory, not on PATH, so a bare name such as "git" normally gets no second start.
    if (process.error() == QProcess::FailedToStart && QFileInfo::exists(program)) {
        qWarning("%s could not be started (%s); starting it once more", qPrintable(program),
                 qPrintable(process.errorString()));
        process.start(program, arguments);
        if (process.waitForStarted(hangGuardMs))
            return true;
    }
#endif
    warnUnfinished(process, "did not start", 0);
    return false;
}

QString checkProgram()
{
    return QStringLiteral(BRACKWISE_CHECK_PATH);
}

CheckRun runProgram(const QString &program, const QStringList &arguments, const QByteArray &input,
                    const QString &workingDirectory, const QProcessEnvironment &environment)
{
    QProcess process;
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    if (!environment.isEmpty())
        process.setProcessEnvironment(environment);
    if (!startProgram(process, program, arguments))
        return CheckRun();
    process.write(input);
    // Without the end of input, a program that reads its standard input to the end would wait
    // until the hang guard. QProcess closes the channel only after the input written above has
    // gone out.
    process.closeWriteChannel();
    return finish(process);
}

CheckRun runCheck(const QStringList &arguments, const QByteArray &input,
                  const QString &workingDirectory)
{
    return runProgram(checkProgram(), arguments, input, workingDirectory);
}

CheckRun runCheckOnInputFile(const QStringList &arguments, const QString &inputFileName)
{
    QProcess process;
    process.setStandardInputFile(inputFileName);
    if (!startProgram(process, checkProgram(), arguments))
        return CheckRun();
    return finish(process);
}

QString shownPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QStringList shownPaths(const QStringList &paths)
{
    QStringList shown;
    for (const QString &path : paths)
        shown << shownPath(path);
    return shown;
}

QStringList shownTextLines(const QStringList &lines)
{
    // The path ends before the first ":LINE:", past a drive letter's colon.
    static const QRegularExpression lineNumber(QStringLiteral(":[0-9]+:"));
    QStringList shown;
    for (const QString &line : lines) {
        // In "C:/a.html:12:5: error: x" the search from index 2 finds ":12:" at 9, so "C:/a.html"
        // is converted and the rest kept, slashes in the message included. A line without such a
        // number passes unchanged.
        const int end = int(line.indexOf(lineNumber, 2));
        shown << (end < 0 ? line : shownPath(line.left(end)) + line.mid(end));
    }
    return shown;
}

QByteArray shownTextLines(const QByteArray &lines)
{
    // A final newline survives, because split leaves an empty last element that join turns back
    // into it.
    return shownTextLines(QString::fromUtf8(lines).split('\n')).join('\n').toUtf8();
}

bool gitCannotRunHere()
{
#ifdef Q_OS_WIN
    QProcess git;
    git.start(QStringLiteral("git"), {QStringLiteral("--version")});
    // A git that cannot be started also makes waitForFinished return false, so its exit code is
    // looked at only after a real run.
    return !git.waitForFinished(30000) || git.exitCode() != 0;
#else
    return false;
#endif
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

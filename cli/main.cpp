#include "checkcommand.h"
#include "commandline.h"
#include "outputwriter.h"

#include <QCoreApplication>
#include <csignal>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

const int standardOutput = 1;
const int standardError = 2;

// A closed pipe on standard output must end in an error status, not in the
// signal that would kill the program before it could say so.
void ignoreBrokenPipes()
{
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

// glibc gives each thread its own heap, and each keeps the freed texts of the
// pages its thread checked; with one heap, peak memory stays near that of the
// largest page instead of growing with the number of threads.
void shareOneHeap()
{
#ifdef __GLIBC__
    mallopt(M_ARENA_MAX, 1);
#endif
}

int run(const CommandLine &commandLine, OutputWriter &out, OutputWriter &err)
{
    switch (commandLine.action) {
    case CommandLine::ShowHelp:
        out.write(commandLine.text.toUtf8());
        return out.flush() ? NoFaultFound : CheckFailed;
    case CommandLine::ShowVersion:
        out.write(QStringLiteral("brackwise-check %1\n")
                      .arg(QCoreApplication::applicationVersion())
                      .toUtf8());
        return out.flush() ? NoFaultFound : CheckFailed;
    case CommandLine::UsageError:
        err.write(
            QStringLiteral("brackwise-check: %1\n%2\n")
                .arg(commandLine.text,
                     QCoreApplication::translate(
                         "brackwise-check", "Try 'brackwise-check --help' for more information."))
                .toUtf8());
        return CheckFailed;
    case CommandLine::Check:
        break;
    }
    return runCheckCommand(commandLine.options, out, err);
}

} // namespace

int main(int argc, char *argv[])
{
    ignoreBrokenPipes();
    shareOneHeap();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brackwise-check"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BRACKWISE_VERSION));
    OutputWriter out(standardOutput);
    OutputWriter err(standardError);
    const int status = run(parseCommandLine(QCoreApplication::arguments()), out, err);
    err.flush();
    return status;
}

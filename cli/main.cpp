#include "checkcommand.h"
#include "commandline.h"
#include "localpath.h"
#include "outputwriter.h"
#include "standardstreams.h"
#include "visibletext.h"

#include <QCoreApplication>
#include <csignal>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

const int standardOutput = 1;
const int standardError = 2;

// A closed pipe on standard output must end the run in an exit status, not
// in the signal that would kill the program before it could end it.
void ignoreBrokenPipes()
{
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

// Each checking thread reads into a buffer of its own and gets a heap of its
// own from glibc, so threads never wait for each other's allocations. What
// could still make peak memory grow with the number of threads is each heap
// keeping the memory of the texts it has freed: hand blocks of a quarter
// megabyte and more straight back to the system, and keep little free memory
// at a heap's top.
void keepHeapsSmall()
{
#ifdef __GLIBC__
    const int largeBlock = 256 * 1024;
    mallopt(M_MMAP_THRESHOLD, largeBlock);
    mallopt(M_TRIM_THRESHOLD, largeBlock);
#endif
}

int run(const CommandLine &commandLine, OutputWriter &out, OutputWriter &err)
{
    switch (commandLine.action) {
    case CommandLine::ShowHelp:
        out.write(commandLine.text.toUtf8());
        return out.flush() || out.readerClosed() ? NoFaultFound : CheckFailed;
    case CommandLine::ShowVersion:
        out.write(QStringLiteral("brackwise-check %1\n")
                      .arg(QCoreApplication::applicationVersion())
                      .toUtf8());
        return out.flush() || out.readerClosed() ? NoFaultFound : CheckFailed;
    case CommandLine::UsageError:
        err.write("brackwise-check: " + visibleMessageUtf8(commandLine.text) + '\n' +
                  QCoreApplication::translate("brackwise-check",
                                              "Try 'brackwise-check --help' for more information.")
                      .toUtf8() +
                  '\n');
        return CheckFailed;
    case CommandLine::Check:
        break;
    }
    return runCheckCommand(commandLine.options, out, err);
}

// On POSIX systems the arguments are bytes: a file name that is not UTF-8
// must still open, and show what it holds.
QStringList commandLineArguments(int argc, char *argv[])
{
#ifdef Q_OS_WIN
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    return QCoreApplication::arguments();
#else
    return argumentsFromLocal(argc, argv);
#endif
}

} // namespace

int main(int argc, char *argv[])
{
    ignoreBrokenPipes();
    prepareStandardStreams();
    keepHeapsSmall();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brackwise-check"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BRACKWISE_VERSION));
    OutputWriter out(standardOutput);
    OutputWriter err(standardError);
    const int status = run(parseCommandLine(commandLineArguments(argc, argv)), out, err);
    err.flush();
    return status;
}

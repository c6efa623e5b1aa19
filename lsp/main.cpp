/*
 * Starts the server process: it prepares the streams, reads the command line and hands both
 * descriptors to serve(), whose return value becomes the exit status. Usage errors go to standard
 * error, because standard output belongs to the protocol.
 */
#include "serverloop.h"
#include "standardstreams.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <csignal>
#include <cstdio>

namespace {

const int standardInput = 0;
const int standardOutput = 1;
const int usageErrorStatus = 2;

QString tr(const char *text)
{
    return QCoreApplication::translate("brackwise-lsp", text);
}

QString description()
{
    return tr("A language server that checks the tag structure of HTML documents as the\n"
              "Brackwise window does and publishes each fault as a diagnostic while the text\n"
              "is edited. An editor starts it and speaks the Language Server Protocol with it\n"
              "on standard input and output; the initialization options {\"tagsFile\": \"PATH\"}\n"
              "and {\"allowOmittedEndTags\": true} choose a tag list file and leave out the end\n"
              "tags HTML lets one omit. brackwise-lsp(1) says the rest: the tag lists and\n"
              "projects in force, positions, errors and the exit status.");
}

} // namespace

int main(int argc, char *argv[])
{
    // A client that goes away must not kill the server before it can say so.
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
#endif
    // Done before anything is read from or written to the streams.
    prepareStandardStreams();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brackwise-lsp"));
    // Read back by showVersion() and by the serverInfo in the answer to initialize.
    QCoreApplication::setApplicationVersion(QStringLiteral(BRACKWISE_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(description());
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(QCommandLineOption(
        QStringLiteral("stdio"),
        tr("Talk over standard input and output (the only way, accepted for the clients that "
           "pass it).")));
    // parse() only reports an error, where process() would end the program with its own status;
    // this way a usage error returns 2. In exchange, help and version have to be handled by hand
    // below.
    if (!parser.parse(QCoreApplication::arguments())) {
        std::fprintf(stderr, "brackwise-lsp: %s\n%s\n", qUtf8Printable(parser.errorText()),
                     qUtf8Printable(tr("Try 'brackwise-lsp --help' for more information.")));
        return usageErrorStatus;
    }
    // showHelp() and showVersion() exit the process and do not return, so with both options given
    // help wins.
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
    // Only the first stray argument is named. The stdio option is accepted but not looked up, as
    // it changes nothing.
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(
            stderr, "brackwise-lsp: %s\n",
            qUtf8Printable(
                tr("Unexpected argument '%1'.").arg(parser.positionalArguments().first())));
        return usageErrorStatus;
    }
    return serve(standardInput, standardOutput);
}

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
              "Brackwise window does, and publishes each fault as a diagnostic while the text\n"
              "is edited.\n\n"
              "It speaks the Language Server Protocol on standard input and output (JSON-RPC\n"
              "with Content-Length headers, positions in UTF-16 code units) and is started by\n"
              "an editor, not by hand. It checks documents whose language is html or xhtml, or\n"
              "whose path ends in .html, .htm or .xhtml, after every change; changes that\n"
              "arrive together are checked once. Structural faults are errors, tags in neither\n"
              "tag list are warnings; each diagnostic has the source \"brackwise\", the fault's\n"
              "kind as its code (unclosed-element, stray-closing-tag, unknown-tag,\n"
              "unterminated-tag, unclosed-comment, unclosed-instruction) and the sentence the\n"
              "window shows.\n\n"
              "Tag lists: the built-in lists merged with default.txt from the workspace root\n"
              "(the rootUri, or else the first workspace folder; without a root, the built-in\n"
              "lists alone). With the initialization option {\"tagsFile\": \"PATH\"}, the two\n"
              "lists of that tag list file instead, read as the window's Load reads it; a\n"
              "relative PATH is found from the root. When default.txt of the root or the tag\n"
              "list file is saved in the editor or changes on disk, the lists are read again\n"
              "and every open document is checked again. A tag list file that cannot be read\n"
              "is shown to the editor as a warning, and the built-in lists are used.\n\n"
              "With the initialization option {\"allowOmittedEndTags\": true}, html, head,\n"
              "body, li, dt, dd, p, rt, rp, optgroup, option, colgroup, caption, thead, tbody,\n"
              "tfoot, tr, td and th are never reported as unclosed (HTML lets one leave their\n"
              "end tags out); a stray closing tag is still a fault.\n\n"
              "Faults in the input stream (a message that is not JSON, a header without\n"
              "Content-Length, a body cut short) are reported on standard error, and the\n"
              "server goes on with the next message.\n\n"
              "Exit status: 0 after shutdown and exit, or at the end of input after shutdown;\n"
              "1 when exit or the end of input comes without shutdown, or when standard output\n"
              "cannot be written; 2 for a usage error.");
}

} // namespace

int main(int argc, char *argv[])
{
    // A client that goes away must not kill the server before it can say so.
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
#endif
    prepareStandardStreams();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brackwise-lsp"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BRACKWISE_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(description());
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(QCommandLineOption(
        QStringLiteral("stdio"),
        tr("Talk over standard input and output (the only way, accepted for the clients that "
           "pass it).")));
    if (!parser.parse(QCoreApplication::arguments())) {
        std::fprintf(stderr, "brackwise-lsp: %s\n%s\n", qUtf8Printable(parser.errorText()),
                     qUtf8Printable(tr("Try 'brackwise-lsp --help' for more information.")));
        return usageErrorStatus;
    }
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(
            stderr, "brackwise-lsp: %s\n",
            qUtf8Printable(
                tr("Unexpected argument '%1'.").arg(parser.positionalArguments().first())));
        return usageErrorStatus;
    }
    return serve(standardInput, standardOutput);
}

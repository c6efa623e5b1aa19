#include "serverloop.h"

#include "complaint.h"
#include "inputchannel.h"
#include "languageserver.h"
#include "messageframer.h"
#include "messagewriter.h"

#include <QCoreApplication>

namespace {

// Handles every complete message buffered; false once the client said exit
// or the output failed.
bool handleBuffered(MessageFramer &framer, LanguageServer &server, const MessageWriter &writer)
{
    QStringList complaints;
    while (const std::optional<QByteArray> body = framer.takeBody(complaints)) {
        for (const QString &complaint : complaints)
            complain(complaint);
        complaints.clear();
        server.handleBody(*body);
        if (server.hasExited() || writer.failed())
            return false;
    }
    for (const QString &complaint : complaints)
        complain(complaint);
    return true;
}

int endOfOutput()
{
    complain(QCoreApplication::translate("brackwise-lsp", "cannot write to standard output"));
    return 1;
}

} // namespace

// Blocks only when nothing is waiting: the messages that are already there
// are all applied before the changed documents are checked.
int serve(int inputFd, int outputFd)
{
    InputChannel input(inputFd);
    MessageWriter writer(outputFd);
    LanguageServer server(writer);
    MessageFramer framer;
    QByteArray chunk;
    for (;;) {
        if (!handleBuffered(framer, server, writer))
            break;
        InputChannel::Result result = input.read(false, chunk);
        if (result == InputChannel::NothingWaiting) {
            server.publishPending();
            result = input.read(true, chunk);
        }
        if (result == InputChannel::EndOfInput) {
            QString leftover;
            if (!framer.endsCleanly(leftover))
                complain(leftover);
            break;
        }
        framer.append(chunk.constData(), chunk.size());
    }
    if (writer.failed())
        return endOfOutput();
    return server.exitStatus();
}

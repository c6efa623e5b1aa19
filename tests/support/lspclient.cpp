/*
 * Talks to a language server over its standard input and output. Outgoing messages are framed and
 * written at once; incoming bytes gather in received, takeFrame cuts them into JSON objects, and
 * these stay in kept until a wait takes them. Standard output is read only in readMore, which runs
 * only inside waitFor, so a test sees nothing new without waiting. A session starts with
 * initialize, and the destructor kills a server that still runs.
 */
#include "lspclient.h"

#include "checkprocess.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QUrl>

namespace {

// Only a guard against a hanging server, never a measure of speed.
const int hangGuardMs = 60000;

QJsonObject position(int line, int character)
{
    return {{"line", line}, {"character", character}};
}

// A missing or non-numeric member shows as -1, so an incomplete position cannot pass for line or
// character 0.
QString positionText(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    return QStringLiteral("%1:%2")
        .arg(object.value("line").toInt(-1))
        .arg(object.value("character").toInt(-1));
}

} // namespace

QString lspProgram()
{
    return QStringLiteral(BRACKWISE_LSP_PATH);
}

LspClient::LspClient(const QStringList &arguments, const QString &program)
{
    // The result is not kept: after a failed start isRunning() is false.
    startProgram(process, program, arguments);
}

LspClient::~LspClient()
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.kill();
    process.waitForFinished(hangGuardMs);
}

bool LspClient::isRunning() const
{
    return process.state() == QProcess::Running;
}

QByteArray LspClient::frame(const QJsonObject &message)
{
    const QByteArray body = QJsonDocument(message).toJson(QJsonDocument::Compact);
    // The length counts the bytes of the UTF-8 body, not its characters: an "é" adds 2.
    return "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

QJsonObject LspClient::request(int id, const QString &method, const QJsonObject &params)
{
    return {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}};
}

QJsonObject LspClient::notification(const QString &method, const QJsonObject &params)
{
    return {{"jsonrpc", "2.0"}, {"method", method}, {"params", params}};
}

void LspClient::sendRaw(const QByteArray &bytes)
{
    process.write(bytes);
    process.waitForBytesWritten(hangGuardMs);
}

// Moves one whole message from the front of received to kept. It returns false and removes nothing
// while the header or body is incomplete, so the next call begins again at the same header once
// more bytes are there.
bool LspClient::takeFrame()
{
    const int headerEnd = received.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return false;
    const QByteArray header = received.left(headerEnd);
    const int nameAt = header.indexOf("Content-Length: ");
    if (nameAt < 0)
        return false;
    // 16 is the length of "Content-Length: ", and the cut at '\r' drops any header that follows.
    // For "Content-Length: 42" alone, headerEnd is 18, the body starts at 22 and the frame is
    // complete at 64 bytes.
    const int length = header.mid(nameAt + 16).split('\r').first().toInt();
    const int bodyStart = headerEnd + 4;
    if (received.size() < bodyStart + length)
        return false;
    // A body that is not a JSON object is kept as an empty object.
    kept.append(QJsonDocument::fromJson(received.mid(bodyStart, length)).object());
    received.remove(0, bodyStart + length);
    return true;
}

// False once the server has ended and nothing new came.
bool LspClient::readMore()
{
    // Bytes already buffered are checked first, since waitForReadyRead waits for new ones and
    // could sit out the guard time with a message at hand.
    const bool more = process.bytesAvailable() > 0 || process.waitForReadyRead(hangGuardMs);
    received += process.readAllStandardOutput();
    const int before = kept.size();
    // One read may bring several messages, or only part of one, so every complete frame is taken
    // out.
    while (takeFrame()) {
    }
    return more || kept.size() > before;
}

std::optional<QJsonObject>
LspClient::waitFor(const std::function<bool(const QJsonObject &)> &matches)
{
    QElapsedTimer guard;
    guard.start();
    // Each round searches kept from its oldest message, then reads more. Messages that do not
    // match stay for later waits, so tests may wait in another order than the server sends. The
    // guard is checked between reads, and one read can itself wait that long, so the whole wait
    // may last nearly twice hangGuardMs.
    for (;;) {
        for (int i = 0; i < kept.size(); ++i) {
            if (matches(kept.at(i)))
                return kept.takeAt(i);
        }
        if (guard.elapsed() > hangGuardMs || !readMore())
            return std::nullopt;
    }
}

std::optional<QJsonObject> LspClient::waitForResponse(int id)
{
    return waitFor([id](const QJsonObject &message) {
        // A request from the server may carry the same id as one of the client's, but it has a
        // method, which a response lacks.
        return !message.contains("method") && message.value("id") == QJsonValue(id);
    });
}

std::optional<QJsonObject> LspClient::waitForDiagnostics(const QString &uri)
{
    return waitFor([uri](const QJsonObject &message) {
        return message.value("method") == "textDocument/publishDiagnostics" &&
               message.value("params").toObject().value("uri") == uri;
    });
}

QVector<QJsonObject> LspClient::messagesUntilResponse(int id)
{
    QVector<QJsonObject> messages;
    const std::optional<QJsonObject> response = waitForResponse(id);
    // What is left in kept may include messages that were read together with the response but came
    // after it. The response is still put last, and without one the list holds only the others.
    messages = kept;
    kept.clear();
    if (response)
        messages.append(*response);
    return messages;
}

std::optional<QJsonObject> LspClient::initialize(const QJsonObject &params)
{
    QJsonObject withDefaults = params;
    if (!withDefaults.contains("capabilities"))
        withDefaults.insert("capabilities", QJsonObject());
    if (!withDefaults.contains("processId"))
        withDefaults.insert("processId", QJsonValue::Null);
    // Id 1 is used up here, so a test's own requests need other ids for waitForResponse to tell
    // them apart. The initialized notification goes out only after the wait for the response, even
    // when that brought none.
    send(request(1, "initialize", withDefaults));
    const std::optional<QJsonObject> response = waitForResponse(1);
    send(notification("initialized"));
    if (!response || !response->contains("result"))
        return std::nullopt;
    return response->value("result").toObject();
}

void LspClient::closeInput()
{
    process.closeWriteChannel();
}

bool LspClient::waitForExit()
{
    return process.waitForFinished(hangGuardMs) && process.exitStatus() == QProcess::NormalExit;
}

int LspClient::exitCode() const
{
    return process.exitCode();
}

QByteArray LspClient::standardError()
{
    return process.readAllStandardError();
}

QJsonObject openNotification(const QString &uri, const QString &text, int version,
                             const QString &languageId)
{
    const QJsonObject document{
        {"uri", uri}, {"languageId", languageId}, {"version", version}, {"text", text}};
    return LspClient::notification("textDocument/didOpen", {{"textDocument", document}});
}

QJsonObject rangeChange(int startLine, int startCharacter, int endLine, int endCharacter,
                        const QString &text)
{
    const QJsonObject range{{"start", position(startLine, startCharacter)},
                            {"end", position(endLine, endCharacter)}};
    return {{"range", range}, {"text", text}};
}

QJsonObject changeNotification(const QString &uri, int version, const QJsonArray &changes)
{
    const QJsonObject document{{"uri", uri}, {"version", version}};
    return LspClient::notification("textDocument/didChange",
                                   {{"textDocument", document}, {"contentChanges", changes}});
}

QStringList diagnosticLines(const QJsonObject &publication)
{
    QStringList lines;
    for (const QJsonValue &value :
         publication.value("params").toObject().value("diagnostics").toArray()) {
        const QJsonObject diagnostic = value.toObject();
        const QJsonObject range = diagnostic.value("range").toObject();
        // The message is filled in last, together with the code, so a "%1" in its text stays as it
        // is. An error at the start of a file could read "0:0-0:5 1 CODE MESSAGE".
        QString line =
            QStringLiteral("%1-%2 %3 %4 %5")
                .arg(positionText(range.value("start")), positionText(range.value("end")))
                .arg(diagnostic.value("severity").toInt())
                .arg(diagnostic.value("code").toString(), diagnostic.value("message").toString());
        // The suffix makes a wrong or absent source show up as a difference when the test compares
        // lines.
        if (diagnostic.value("source") != "brackwise")
            line += QStringLiteral(" (source missing)");
        lines << line;
    }
    return lines;
}

QString uriOf(const QString &path)
{
    return QUrl::fromLocalFile(path).toString();
}

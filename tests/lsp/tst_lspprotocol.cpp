/*
 * Drives the language server through LspClient with valid, malformed and cut-off input, and checks
 * its answers, its complaints on standard error and its exit status. The _data slots hold the raw
 * bytes or JSON of a case with the outcome expected; the test slots make a new client per row, so
 * no row inherits the state of another. Several tests put a valid request behind the input under
 * test and wait for its answer: this shows that the server still reads, and it bounds the messages
 * to check. The command line test runs the program directly, since no messages are exchanged
 * there.
 */
#include "lspclient.h"

#include <QJsonDocument>
#include <QtTest>

// The protocol's lifecycle and framing: answers, errors, and how the server
// survives broken input and ends.
class TestLspProtocol : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs these slots by name and takes the rows of a test from the slot with the same
    // name plus _data. Renaming one without the other leaves QFETCH without its columns.
    void shouldAnswerInitializeWithCapabilities_data();
    void shouldAnswerInitializeWithCapabilities();
    void shouldReadMessagesHoweverTheyAreWritten_data();
    void shouldReadMessagesHoweverTheyAreWritten();
    void shouldAnswerBadRequestsWithErrorsAndReadOn_data();
    void shouldAnswerBadRequestsWithErrorsAndReadOn();
    void shouldSkipBrokenFramesAndReadOn_data();
    void shouldSkipBrokenFramesAndReadOn();
    void shouldEndAtInputEndingInsideAMessage_data();
    void shouldEndAtInputEndingInsideAMessage();
    void shouldIgnoreNotifications_data();
    void shouldIgnoreNotifications();
    void shouldExitWithStatus_data();
    void shouldExitWithStatus();
    void shouldHandleCommandLine_data();
    void shouldHandleCommandLine();
};

namespace {

// Frames a body exactly as given, so that text which is no JSON can be sent under a correct
// header. The length counts bytes, not characters, as the protocol requires.
QByteArray bodyFrame(const QByteArray &body)
{
    return "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

QByteArray requestFrame(int id, const QString &method)
{
    return LspClient::frame(LspClient::request(id, method));
}

// A response without an error object yields 0, because missing keys turn into empty objects and
// toInt() falls back to 0. No row expects 0, so a missing error cannot pass for an expected one.
int errorCodeOf(const QJsonObject &response)
{
    return response.value("error").toObject().value("code").toInt();
}

} // namespace

void TestLspProtocol::shouldAnswerInitializeWithCapabilities_data()
{
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("no argument") << QStringList{};
    QTest::newRow("stdio, as many clients pass it") << QStringList{"--stdio"};
}

void TestLspProtocol::shouldAnswerInitializeWithCapabilities()
{
    QFETCH(QStringList, arguments);
    LspClient client(arguments);
    const std::optional<QJsonObject> result = client.initialize();
    QVERIFY(result);
    const QJsonObject capabilities = result->value("capabilities").toObject();
    const QJsonObject sync = capabilities.value("textDocumentSync").toObject();
    QCOMPARE(sync.value("openClose"), QJsonValue(true));
    // In the protocol, 2 stands for incremental sync: the client sends changed ranges instead of
    // the whole text.
    QCOMPARE(sync.value("change"), QJsonValue(2));
    QCOMPARE(capabilities.value("positionEncoding"), QJsonValue("utf-16"));
    const QJsonObject serverInfo = result->value("serverInfo").toObject();
    QCOMPARE(serverInfo.value("name"), QJsonValue("brackwise-lsp"));
    QCOMPARE(serverInfo.value("version"), QJsonValue(BRACKWISE_VERSION));
}

void TestLspProtocol::shouldReadMessagesHoweverTheyAreWritten_data()
{
    const QByteArray initialize = requestFrame(1, "initialize");
    const QByteArray shutdown = requestFrame(2, "shutdown");
    const QByteArray both = initialize + shutdown;
    QTest::addColumn<QByteArray>("stream");
    // Offsets into the stream in ascending order. With no cuts the whole stream goes out in one
    // write.
    QTest::addColumn<QVector<int>>("cuts"); // where one write ends and the next begins

    QTest::newRow("two messages in one write") << both << QVector<int>{};
    QTest::newRow("split inside the header") << both << QVector<int>{7};
    // The offset of the blank line plus 2 lands between its two line breaks, so the first piece
    // ends in a complete header line but not in a complete header.
    QTest::newRow("split between header and body")
        << both << QVector<int>{int(initialize.indexOf("\r\n\r\n")) + 2};
    // The last 5 bytes of the first body arrive together with the whole second message, so the
    // reader must stop at the announced length and keep the rest.
    QTest::newRow("split inside the body") << both << QVector<int>{initialize.size() - 5};
    QTest::newRow("second message split") << both << QVector<int>{initialize.size() + 20};
    QVector<int> everyByte;
    // Starts at 1 because a cut at 0 would send an empty piece. A stream of n bytes gets n - 1
    // cuts and so n writes of one byte.
    for (int i = 1; i < both.size(); ++i)
        everyByte << i;
    QTest::newRow("one byte a write") << both << everyByte;
}

void TestLspProtocol::shouldReadMessagesHoweverTheyAreWritten()
{
    QFETCH(QByteArray, stream);
    QFETCH(QVector<int>, cuts);
    LspClient client;
    int from = 0;
    for (const int cut : cuts) {
        client.sendRaw(stream.mid(from, cut - from));
        // The wait is for the rows with few cuts. In the row with a cut at each byte, 100 ms
        // apiece would add ten seconds for every hundred bytes.
        if (cuts.size() < 10)
            QTest::qWait(100); // let the server read the piece on its own
        from = cut;
    }
    // Sends what follows the last cut, or the whole stream when there was none.
    client.sendRaw(stream.mid(from));
    const QVector<QJsonObject> messages = client.messagesUntilResponse(2);
    // Exactly two: a message read twice or a stray error for a partial read would raise the count.
    QCOMPARE(messages.size(), 2);
    QVERIFY(messages.at(0).value("result").toObject().contains("capabilities"));
    QCOMPARE(messages.at(1).value("id"), QJsonValue(2));
    // The result of shutdown is null, but the key must be there: a response without it would be
    // neither a success nor an error.
    QVERIFY(messages.at(1).contains("result"));
    QCOMPARE(messages.at(1).value("result"), QJsonValue(QJsonValue::Null));
}

// Codes follow JSON-RPC and the protocol: -32700 for a body that does not parse, -32600 for an
// invalid request, -32601 for an unknown method, -32602 for bad params and -32002 for a request
// before initialize. The id of the request is expected back where it can be read, otherwise null.
void TestLspProtocol::shouldAnswerBadRequestsWithErrorsAndReadOn_data()
{
    QTest::addColumn<bool>("initializeFirst");
    QTest::addColumn<bool>("shutDownFirst");
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QJsonValue>("expectedId");
    QTest::addColumn<int>("expectedCode");

    const QJsonValue null(QJsonValue::Null);
    QTest::newRow("body that is not JSON")
        << true << false << bodyFrame("{\"jsonrpc\":\"2.0\",\"id\":5,") << null << -32700;
    // Parsing comes before the check for initialize, so this gives -32700 and not -32002.
    QTest::newRow("body that is not JSON before initialize")
        << false << false << bodyFrame("Content-Type") << null << -32700;
    QTest::newRow("two JSON values") << true << false << bodyFrame("1 2") << null << -32700;
    // JSON, but no object: an invalid request, not a parse error.
    QTest::newRow("body that is a number") << true << false << bodyFrame("5") << null << -32600;
    QTest::newRow("body that is a string")
        << true << false << bodyFrame("\"initialize\"") << null << -32600;
    QTest::newRow("body that is null") << true << false << bodyFrame(" null ") << null << -32600;
    QTest::newRow("JSON that is not an object")
        << true << false << bodyFrame("[1,2]") << null << -32600;
    // The method is valid here, yet the request must not be carried out: an array cannot serve as
    // an id, so the error goes out with a null id.
    QTest::newRow("id that is neither number nor string")
        << true << false << bodyFrame("{\"jsonrpc\":\"2.0\",\"id\":[],\"method\":\"shutdown\"}")
        << null << -32600;
    QTest::newRow("request without method")
        << true << false << bodyFrame("{\"jsonrpc\":\"2.0\",\"id\":6}") << QJsonValue(6) << -32600;
    QTest::newRow("request before initialize")
        << false << false << requestFrame(7, "shutdown") << QJsonValue(7) << -32002;
    QTest::newRow("unknown method")
        << true << false << requestFrame(8, "textDocument/hover") << QJsonValue(8) << -32601;
    // Also shows that a string id comes back as a string. Params are checked before the server
    // counts as set up, so these rows start without an initialize.
    QTest::newRow("initialize with params that are no object")
        << false << false
        << bodyFrame("{\"jsonrpc\":\"2.0\",\"id\":\"init\",\"method\":\"initialize\",\"params\":5}")
        << QJsonValue("init") << -32602;
    QTest::newRow("initialize with a rootUri that is no string")
        << false << false << LspClient::frame(LspClient::request(9, "initialize", {{"rootUri", 5}}))
        << QJsonValue(9) << -32602;
    QTest::newRow("initialize with a tagsFile that is no string")
        << false << false
        << LspClient::frame(LspClient::request(
               10, "initialize", {{"initializationOptions", QJsonObject{{"tagsFile", true}}}}))
        << QJsonValue(10) << -32602;
    QTest::newRow("second initialize")
        << true << false << requestFrame(11, "initialize") << QJsonValue(11) << -32600;
    // The first shutdown is sent and answered by the test, with id 2. The second one, with id 12,
    // must be refused.
    QTest::newRow("request after shutdown")
        << true << true << requestFrame(12, "shutdown") << QJsonValue(12) << -32600;
}

void TestLspProtocol::shouldAnswerBadRequestsWithErrorsAndReadOn()
{
    QFETCH(bool, initializeFirst);
    QFETCH(bool, shutDownFirst);
    QFETCH(QByteArray, stream);
    QFETCH(QJsonValue, expectedId);
    QFETCH(int, expectedCode);
    LspClient client;
    if (initializeFirst)
        QVERIFY(client.initialize());
    if (shutDownFirst) {
        client.send(LspClient::request(2, "shutdown"));
        QVERIFY(client.waitForResponse(2));
    }
    client.sendRaw(stream);
    // Looks for the first message with an error rather than for an id, because several rows expect
    // a null id.
    const std::optional<QJsonObject> error =
        client.waitFor([](const QJsonObject &message) { return message.contains("error"); });
    QVERIFY(error);
    QCOMPARE(error->value("id"), expectedId);
    QCOMPARE(errorCodeOf(*error), expectedCode);
    QVERIFY(!error->value("error").toObject().value("message").toString().isEmpty());

    // Still serving: the next request is answered.
    client.sendRaw(requestFrame(99, "brackwise/unknown"));
    // Only the presence of an error is checked, since its code depends on the row: a server
    // without a successful initialize refuses the request for another reason than one that does
    // not know the method. The id 99 occurs in no row.
    const std::optional<QJsonObject> next = client.waitForResponse(99);
    QVERIFY(next);
    QVERIFY(next->contains("error"));
}

// Requests hidden in the broken bytes carry id 3, which the test looks for to prove that they were
// not answered. An empty complaint means that standard error must stay empty.
void TestLspProtocol::shouldSkipBrokenFramesAndReadOn_data()
{
    QTest::addColumn<QByteArray>("broken");
    QTest::addColumn<QByteArray>("expectedComplaint");

    QTest::newRow("header without Content-Length")
        << QByteArray("Content-Type: application/vscode-jsonrpc\r\n\r\n"
                      "{\"jsonrpc\":\"2.0\",\"id\":3,\"method\":\"shutdown\"}")
        << QByteArray("without Content-Length");
    // The 24 bytes after the blank line are counted up to the next header, although 500 were
    // announced. The reader must therefore notice a header inside what should be body, or it would
    // swallow the next request.
    QTest::newRow("body cut short by the next header")
        << QByteArray("Content-Length: 500\r\n\r\n{\"jsonrpc\":\"2.0\",\"id\":3,")
        << QByteArray("cut short after 24 of 500 bytes");
    QTest::newRow("header with no body before the next header")
        << QByteArray("Content-Length: 40\r\n\r\n") << QByteArray("cut short after 0 of 40");
    QTest::newRow("Content-Length that is not a number")
        << QByteArray("Content-Length: ten\r\n\r\n{}") << QByteArray("Content-Length 'ten'");
    QTest::newRow("negative Content-Length")
        << QByteArray("Content-Length: -4\r\n\r\n") << QByteArray("Content-Length '-4'");
    QTest::newRow("JSON without a header")
        << QByteArray("{\"jsonrpc\":\"2.0\",\"id\":3,\"method\":\"shutdown\"}")
        << QByteArray("belong to no message");
    // The line break counts too: 5 letters and 2 bytes make 7.
    QTest::newRow("text before a header")
        << QByteArray("hello\r\n") << QByteArray("7 bytes that belong to no message");
    // Header names are matched without regard to case, so this is a proper frame and gives no
    // complaint.
    QTest::newRow("lower-case header name is a header")
        << QByteArray("content-length: 2\r\n\r\n{}") << QByteArray();
}

// The message after the broken bytes is answered, and nothing in the broken
// bytes is.
void TestLspProtocol::shouldSkipBrokenFramesAndReadOn()
{
    QFETCH(QByteArray, broken);
    QFETCH(QByteArray, expectedComplaint);
    LspClient client;
    QVERIFY(client.initialize());
    // Both go out in one write, so the server has to find the start of the valid frame among bytes
    // it may already hold.
    client.sendRaw(broken + requestFrame(42, "shutdown"));
    const QVector<QJsonObject> messages = client.messagesUntilResponse(42);
    QVERIFY(!messages.isEmpty());
    QCOMPARE(messages.last().value("id"), QJsonValue(42));
    QCOMPARE(messages.last().value("result"), QJsonValue(QJsonValue::Null));
    for (const QJsonObject &message : messages)
        QVERIFY2(message.value("id") != QJsonValue(3), "answered a message in broken bytes");
    // The exit comes before standard error is read, so that the complaint is complete. Request 42
    // was a shutdown, hence status 0.
    client.send(LspClient::notification("exit"));
    QVERIFY(client.waitForExit());
    QCOMPARE(client.exitCode(), 0);
    const QByteArray err = client.standardError();
    if (expectedComplaint.isEmpty())
        QCOMPARE(err, QByteArray());
    else
        QVERIFY2(err.startsWith("brackwise-lsp: ") && err.contains(expectedComplaint),
                 err.constData());
}

void TestLspProtocol::shouldEndAtInputEndingInsideAMessage_data()
{
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<QByteArray>("expectedComplaint");

    QTest::newRow("inside a header") << QByteArray("Content-Length: 10\r\n")
                                     << QByteArray("input ended inside a message header");
    QTest::newRow("inside a body") << QByteArray("Content-Length: 100\r\n\r\n{\"jsonrpc\"")
                                   << QByteArray("input ended after 10 bytes of a message body");
    // The complaint names the 1 byte received, not the length announced. The server must end when
    // the input does instead of waiting for the remainder.
    QTest::newRow("body far longer than what came")
        << QByteArray("Content-Length: 999999999\r\n\r\n{") << QByteArray("after 1 bytes");
}

void TestLspProtocol::shouldEndAtInputEndingInsideAMessage()
{
    QFETCH(QByteArray, tail);
    QFETCH(QByteArray, expectedComplaint);
    LspClient client;
    QVERIFY(client.initialize());
    // Without this shutdown the end of input would give status 1, as in the rows of
    // shouldExitWithStatus(), and the check for 0 would fail.
    client.send(LspClient::request(2, "shutdown"));
    QVERIFY(client.waitForResponse(2));
    client.sendRaw(tail);
    client.closeInput();
    QVERIFY(client.waitForExit());
    QCOMPARE(client.exitCode(), 0);
    const QByteArray err = client.standardError();
    QVERIFY2(err.contains(expectedComplaint), err.constData());
}

void TestLspProtocol::shouldIgnoreNotifications_data()
{
    QTest::addColumn<QJsonObject>("notification");

    QTest::newRow("cancel request") << LspClient::notification("$/cancelRequest", {{"id", 1}});
    QTest::newRow("set trace") << LspClient::notification("$/setTrace", {{"value", "off"}});
    QTest::newRow("unknown notification") << LspClient::notification("brackwise/unknown");
    QTest::newRow("configuration change")
        << LspClient::notification("workspace/didChangeConfiguration", {{"settings", 1}});
    // It has an id but no method, like the request without method that earns -32600 elsewhere. The
    // result marks it as a response, which must not be answered.
    QTest::newRow("response to nothing we asked")
        << QJsonObject{{"jsonrpc", "2.0"}, {"id", 77}, {"result", QJsonValue::Null}};
}

void TestLspProtocol::shouldIgnoreNotifications()
{
    QFETCH(QJsonObject, notification);
    LspClient client;
    QVERIFY(client.initialize());
    client.send(notification);
    client.send(LspClient::request(2, "shutdown"));
    const QVector<QJsonObject> messages = client.messagesUntilResponse(2);
    // The single message is the answer to shutdown. A reply to the notification would have been
    // counted as well.
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().value("result"), QJsonValue(QJsonValue::Null));
    QCOMPARE(client.standardError(), QByteArray());
}

// Status 0 needs a shutdown before the end, whether the end is an exit notification or the end of
// input; the other rows expect 1.
void TestLspProtocol::shouldExitWithStatus_data()
{
    QTest::addColumn<QStringList>("methods"); // requests have ids, "exit" is a notification
    QTest::addColumn<bool>("closeInput");
    QTest::addColumn<int>("expectedStatus");

    QTest::newRow("exit after shutdown")
        << QStringList{"initialize", "shutdown", "exit"} << false << 0;
    QTest::newRow("exit without shutdown") << QStringList{"initialize", "exit"} << false << 1;
    QTest::newRow("exit before initialize") << QStringList{"exit"} << false << 1;
    QTest::newRow("end of input after shutdown")
        << QStringList{"initialize", "shutdown"} << true << 0;
    QTest::newRow("end of input without shutdown") << QStringList{"initialize"} << true << 1;
    QTest::newRow("end of input at once") << QStringList{} << true << 1;
}

void TestLspProtocol::shouldExitWithStatus()
{
    QFETCH(QStringList, methods);
    QFETCH(bool, closeInput);
    QFETCH(int, expectedStatus);
    LspClient client;
    QByteArray stream;
    int id = 1;
    for (const QString &method : methods) {
        // The id advances for requests alone, so initialize gets 1 and shutdown 2.
        stream += method == "exit" ? LspClient::frame(LspClient::notification(method))
                                   : requestFrame(id++, method);
    }
    client.sendRaw(stream);
    // In the other rows the input stays open, so it is the exit notification that must end the
    // server.
    if (closeInput)
        client.closeInput();
    QVERIFY(client.waitForExit());
    QCOMPARE(client.exitCode(), expectedStatus);
}

void TestLspProtocol::shouldHandleCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("expectedStatus");
    QTest::addColumn<QByteArray>("expectedOutput");

    QTest::newRow("help") << QStringList{"--help"} << 0 << QByteArray("Language Server Protocol");
    QTest::newRow("help names the tag list option")
        << QStringList{"--help"} << 0 << QByteArray("tagsFile");
    QTest::newRow("help names the omitted end tags option")
        << QStringList{"--help"} << 0 << QByteArray("allowOmittedEndTags");
    QTest::newRow("version") << QStringList{"--version"} << 0
                             << QByteArray("brackwise-lsp " BRACKWISE_VERSION "\n");
    // An empty expected output is contained in any output, so for the refused command lines just
    // the status and standard error count.
    QTest::newRow("unknown option") << QStringList{"--tcp"} << 2 << QByteArray();
    QTest::newRow("stray argument") << QStringList{"file.html"} << 2 << QByteArray();
}

void TestLspProtocol::shouldHandleCommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, expectedStatus);
    QFETCH(QByteArray, expectedOutput);
    QProcess process;
    process.start(lspProgram(), arguments);
    // If the program started serving instead of refusing its arguments, it would meet the end of
    // input and exit with 1, which differs from the expected 2, rather than hang until the
    // timeout.
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), expectedStatus);
    QVERIFY2(process.readAllStandardOutput().contains(expectedOutput), "output differs");
    if (expectedStatus != 0)
        QVERIFY(process.readAllStandardError().startsWith("brackwise-lsp: "));
}

// Needs an event loop but no display. The moc output is included below because the Q_OBJECT class
// is defined in this source file.
QTEST_GUILESS_MAIN(TestLspProtocol)
#include "tst_lspprotocol.moc"

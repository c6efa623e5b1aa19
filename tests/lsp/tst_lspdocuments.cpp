/*
 * Exercises a language server from the outside: a test starts an LspClient of its own, initializes
 * it, sends open, change or close notifications and compares the diagnostics that come back. Those
 * are flattened by diagnosticLines into strings such as "0:3-0:6 1 unclosed-element Element <b> is
 * not closed.", so one string comparison covers range, severity, code and message. Where a test
 * must show that nothing more is published, it sends a shutdown request and looks at the messages
 * that arrive up to its response. No state passes from one test to the next.
 */
#include "lspclient.h"

#include <QJsonDocument>
#include <QtTest>

// Open documents: their diagnostics, the edits that change them, bursts of
// edits, closing, and which documents are checked at all.
class TestLspDocuments : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs a slot once per row that the slot of the same name with "_data" adds, so the
    // two must keep matching names, column names and column types.
    void shouldPublishOneDiagnosticPerFault_data();
    void shouldPublishOneDiagnosticPerFault();
    void shouldApplyEdits_data();
    void shouldApplyEdits();
    void shouldIgnoreInvalidChangeWhole();
    void shouldPublishOncePerDocumentForABurst();
    void shouldPublishEmptyListOnCloseAndForget();
    void shouldStayFlatOverManyDocuments();
    void shouldCheckDocumentsByLanguageOrPath_data();
    void shouldCheckDocumentsByLanguageOrPath();
    void shouldCheckTemplatesInTheirLanguage_data();
    void shouldCheckTemplatesInTheirLanguage();
    void shouldGiveTheTagsAFaultNamesAsRelatedInformation_data();
    void shouldGiveTheTagsAFaultNamesAsRelatedInformation();
    void shouldReadXhtmlDocumentsAsXml_data();
    void shouldReadXhtmlDocumentsAsXml();
};

namespace {

const QString pageUri = QStringLiteral("file:///site/page.html");

// Takes raw JSON so that a test can send a change that rangeChange would not build, such as a
// range without an end. A typo in the JSON gives an empty array, not an error.
QJsonArray changesOf(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).array();
}

// A missing version reads as -1, which none of the versions sent here equals, so a publication
// without one fails the comparison.
int versionOf(const QJsonObject &publication)
{
    return publication.value("params").toObject().value("version").toInt(-1);
}

// A response carries no method, so its value is undefined here and the comparison is false.
bool isPublication(const QJsonObject &message)
{
    return message.value("method") == "textDocument/publishDiagnostics";
}

} // namespace

// Expected lines read "startLine:startCharacter-endLine:endCharacter severity code message",
// counted from zero with the end exclusive. Severity 1 is an error and 2 a warning, as the
// protocol numbers them.
void TestLspDocuments::shouldPublishOneDiagnosticPerFault_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    // Characters are UTF-16 code units: one for the accented letter and two for the emoji put <b>
    // at 3. Counting code points would give 2, counting UTF-8 bytes 6.
    QTest::newRow("element after non-ASCII text and a surrogate pair")
        << QString::fromUtf8("é😀<b>x")
        << QStringList{"0:3-0:6 1 unclosed-element Element <b> is not closed."};
    QTest::newRow("tag in neither list is a warning")
        << QString("<i><foo></i>")
        << QStringList{"0:3-0:8 2 unknown-tag Tag <foo> is in neither tag list."};
    QTest::newRow("CRLF line ends")
        << QString("<b>\r\n</i>\r\n<u>")
        << QStringList{"0:0-0:3 1 unclosed-element Element <b> is not closed.",
                       "1:0-1:4 1 stray-closing-tag Closing tag </i> closes no open element.",
                       "2:0-2:3 1 unclosed-element Element <u> is not closed."};
    QTest::newRow("lone CR line ends")
        << QString("x\r\r</i>")
        << QStringList{"2:0-2:4 1 stray-closing-tag Closing tag </i> closes no open element."};
    QTest::newRow("comment that runs to the end")
        << QString("a\n<!-- x\ny")
        << QStringList{"1:0-2:1 1 unclosed-comment Comment is not closed."};
    // With no '>' to end it, the range stops at the end of the text: '<' is at character 2, and
    // "<b" takes it to 4.
    QTest::newRow("'<' without '>'")
        << QString("<i></i>\nx <b")
        << QStringList{"1:2-1:4 1 unterminated-tag '<' has no closing '>'."};
    // A page without faults must still be answered with an empty list, since the test waits for a
    // publication in this row too.
    QTest::newRow("no fault") << QString("<p>Grüße</p>") << QStringList{};
}

void TestLspDocuments::shouldPublishOneDiagnosticPerFault()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    LspClient client;
    QVERIFY(client.initialize());
    // A version other than 1 shows that the server repeats the number it was given and does not
    // count for itself.
    client.send(openNotification(pageUri, text, 7));
    const std::optional<QJsonObject> publication = client.waitForDiagnostics(pageUri);
    QVERIFY(publication);
    QCOMPARE(versionOf(*publication), 7);
    QCOMPARE(diagnosticLines(*publication), expected);
}

// Expected positions are those of the text after the edits, so a row fails both when an edit lands
// in the wrong place and when line starts are left over from the old text.
void TestLspDocuments::shouldApplyEdits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QJsonArray>("changes");
    QTest::addColumn<QStringList>("expected");

    const QString foo = "2 unknown-tag Tag <foo> is in neither tag list.";
    const QString bar = "2 unknown-tag Tag <bar> is in neither tag list.";
    const auto at = [](const char *range, const QString &rest) {
        return QString::fromLatin1(range) + ' ' + rest;
    };
    // A change without a range replaces the whole text.
    const auto whole = [](const QString &text) { return QJsonObject{{"text", text}}; };
    QTest::newRow("line inserted before a fault")
        << QString("<foo>") << QJsonArray{rangeChange(0, 0, 0, 0, "\n")}
        << QStringList{at("1:0-1:5", foo)};
    // The emoji fills characters 1 and 2, so the range 1 to 3 removes both halves and leaves
    // "a<foo>" with the tag at 1.
    QTest::newRow("surrogate pair removed")
        << QString::fromUtf8("a😀<foo>") << QJsonArray{rangeChange(0, 1, 0, 3, "")}
        << QStringList{at("0:1-0:6", foo)};
    // Character 2 is just after the pair. The five characters of <bar> go to 2-7 and push <foo>
    // from 2 to 7.
    QTest::newRow("insertion after a surrogate pair")
        << QString::fromUtf8("😀<foo>") << QJsonArray{rangeChange(0, 2, 0, 2, "<bar>")}
        << QStringList{at("0:2-0:7", bar), at("0:7-0:12", foo)};
    // The range from 0:5 to 1:0 is exactly the line break. Both of its characters must go, which
    // leaves "<foo><bar>" on one line.
    QTest::newRow("CRLF removed, lines joined")
        << QString("<foo>\r\n<bar>") << QJsonArray{rangeChange(0, 5, 1, 0, "")}
        << QStringList{at("0:0-0:5", foo), at("0:5-0:10", bar)};
    QTest::newRow("character past a CRLF line's end lands before the CRLF")
        << QString("<p>\r\n</p>") << QJsonArray{rangeChange(0, 99, 0, 99, "<foo>")}
        << QStringList{at("0:3-0:8", foo)};
    QTest::newRow("position after a lone CR")
        << QString("<p>\r</p>") << QJsonArray{rangeChange(1, 4, 1, 4, "<foo>")}
        << QStringList{at("1:4-1:9", foo)};
    // Both ends lie past the last line and are cut back to the end of the text, so nothing is
    // removed and the tag goes in at 7.
    QTest::newRow("line past the end appends")
        << QString("<p></p>") << QJsonArray{rangeChange(5, 0, 9, 3, "<foo>")}
        << QStringList{at("0:7-0:12", foo)};
    // Both ends become 0:0, so this is an insertion that removes nothing: <bar> takes 0-5 and
    // <foo> moves to 5-10.
    QTest::newRow("negative position is the start")
        << QString("<foo>") << QJsonArray{rangeChange(-3, -3, 0, -1, "<bar>")}
        << QStringList{at("0:0-0:5", bar), at("0:5-0:10", foo)};
    // The ends are put in order before use: 8 to 5 removes "xyz", the same as 5 to 8.
    QTest::newRow("range given end first")
        << QString("<foo>xyz<bar>") << QJsonArray{rangeChange(0, 8, 0, 5, "")}
        << QStringList{at("0:0-0:5", foo), at("0:5-0:10", bar)};
    QTest::newRow("whole replacement")
        << QString("<foo>") << QJsonArray{whole("\n<bar>")} << QStringList{at("1:0-1:5", bar)};
    QTest::newRow("changes of one message apply in order")
        << QString("<foo>")
        << QJsonArray{rangeChange(0, 0, 0, 0, "\n"), rangeChange(1, 0, 1, 0, "<bar>")}
        << QStringList{at("1:0-1:5", bar), at("1:5-1:10", foo)};
    QTest::newRow("whole replacement, then a range in the new text")
        << QString("<foo>") << QJsonArray{whole("a\r\nb"), rangeChange(1, 1, 1, 1, "<bar>")}
        << QStringList{at("1:1-1:6", bar)};
}

void TestLspDocuments::shouldApplyEdits()
{
    QFETCH(QString, text);
    QFETCH(QJsonArray, changes);
    QFETCH(QStringList, expected);
    LspClient client;
    QVERIFY(client.initialize());
    client.send(openNotification(pageUri, text, 1));
    // Read the answer to the opening before sending the change. Otherwise the server could take
    // both together, and the next wait could return the wrong publication.
    QVERIFY(client.waitForDiagnostics(pageUri));
    client.send(changeNotification(pageUri, 2, changes));
    const std::optional<QJsonObject> publication = client.waitForDiagnostics(pageUri);
    QVERIFY(publication);
    QCOMPARE(versionOf(*publication), 2);
    QCOMPARE(diagnosticLines(*publication), expected);
}

// A message with one bad change applies none of its changes.
void TestLspDocuments::shouldIgnoreInvalidChangeWhole()
{
    LspClient client;
    QVERIFY(client.initialize());
    client.send(openNotification(pageUri, "<foo>", 1));
    QVERIFY(client.waitForDiagnostics(pageUri));
    // The first change is valid alone and would turn <foo> into <bar>. The second has a range with
    // neither an end nor a start character, which makes the whole message invalid.
    client.send(changeNotification(
        pageUri, 2, changesOf(R"([{"text":"<bar>"},{"range":{"start":{"line":0}},"text":""}])")));
    client.send(changeNotification(pageUri, 3, QJsonArray{rangeChange(0, 0, 0, 0, "\n")}));
    const std::optional<QJsonObject> publication = client.waitForDiagnostics(pageUri);
    QVERIFY(publication);
    // The next publication must be for version 3, so one sent for the refused version 2 would fail
    // here.
    QCOMPARE(versionOf(*publication), 3);
    QCOMPARE(diagnosticLines(*publication),
             QStringList{"1:0-1:5 2 unknown-tag Tag <foo> is in neither tag list."});
    client.send(LspClient::request(2, "shutdown"));
    QVERIFY(client.waitForResponse(2));
    // Standard error is another pipe, not ordered with the responses: read
    // whole once the server has ended.
    client.send(LspClient::notification("exit"));
    QVERIFY(client.waitForExit());
    QVERIFY(
        client.standardError().contains("ignored 'textDocument/didChange' with invalid params"));
}

// Everything already waiting is applied before checking: one publication
// per document, for the last version.
void TestLspDocuments::shouldPublishOncePerDocumentForABurst()
{
    const QString otherUri = "file:///site/other.html";
    LspClient client;
    QVERIFY(client.initialize());
    // Both documents open at version 1. The page starts empty, so that the loop can type it one
    // character at a time.
    QByteArray burst = LspClient::frame(openNotification(pageUri, "", 1)) +
                       LspClient::frame(openNotification(otherUri, "<p>", 1));
    const QString typed = "<foo>x</b>";
    for (int i = 0; i < typed.size(); ++i) {
        // Character i is inserted at column i, where the text typed so far ends. Ten characters
        // take versions 2 to 11, and both documents get the same number of changes, mixed
        // together.
        burst += LspClient::frame(changeNotification(
            pageUri, i + 2, QJsonArray{rangeChange(0, i, 0, i, typed.mid(i, 1))}));
        burst += LspClient::frame(
            changeNotification(otherUri, i + 2, QJsonArray{rangeChange(0, 0, 0, 0, "x")}));
    }
    // The burst goes out in one write with the shutdown request at its end, so that the messages
    // are waiting together and the response marks where to stop reading.
    client.sendRaw(burst + LspClient::frame(LspClient::request(2, "shutdown")));
    const QVector<QJsonObject> messages = client.messagesUntilResponse(2);
    QStringList publications;
    for (const QJsonObject &message : messages) {
        if (isPublication(message))
            publications << message.value("params").toObject().value("uri").toString() + ' ' +
                                QString::number(versionOf(message));
    }
    // Which document is published first is left open, so the list is sorted. A second publication
    // for either would still make it too long.
    std::sort(publications.begin(), publications.end());
    QCOMPARE(publications, QStringList({otherUri + " 11", pageUri + " 11"}));
    const auto page = std::find_if(messages.begin(), messages.end(), [&](const QJsonObject &m) {
        return isPublication(m) && m.value("params").toObject().value("uri") == pageUri;
    });
    // The page exists in the list, as the comparison above has shown, so the iterator can be used.
    // The positions belong to the complete text: "<foo>" is 0-5, "x" is 5 and "</b>" is 6-10.
    QCOMPARE(
        diagnosticLines(*page),
        QStringList({"0:0-0:5 2 unknown-tag Tag <foo> is in neither tag list.",
                     "0:6-0:10 1 stray-closing-tag Closing tag </b> closes no open element."}));
}

void TestLspDocuments::shouldPublishEmptyListOnCloseAndForget()
{
    LspClient client;
    QVERIFY(client.initialize());
    client.send(openNotification(pageUri, "<foo>", 1));
    const std::optional<QJsonObject> opened = client.waitForDiagnostics(pageUri);
    QVERIFY(opened);
    // There must be a fault before closing, or the empty list afterwards would prove nothing.
    QCOMPARE(diagnosticLines(*opened).size(), 1);
    client.send(LspClient::notification("textDocument/didClose",
                                        {{"textDocument", QJsonObject{{"uri", pageUri}}}}));
    const std::optional<QJsonObject> closed = client.waitForDiagnostics(pageUri);
    QVERIFY(closed);
    QVERIFY(closed->value("params").toObject().value("diagnostics").toArray().isEmpty());
    // A missing key also reads as an empty array, so its presence is checked separately. An editor
    // needs the empty list to clear the old marks.
    QVERIFY(closed->value("params").toObject().contains("diagnostics"));

    // Forgotten: a change to it is not applied, and nothing is published.
    client.send(changeNotification(pageUri, 2, QJsonArray{QJsonObject{{"text", "<bar>"}}}));
    client.send(LspClient::request(2, "shutdown"));
    const QVector<QJsonObject> messages = client.messagesUntilResponse(2);
    // The response to the shutdown request must be the sole message, which rules out a publication
    // for the closed document.
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().value("id"), QJsonValue(2));
}

// A document is checked if its language id or its path's suffix says so; the rows vary one against
// the other. An id such as "plaintext" or "xml" does not stop a suffix that is known.
void TestLspDocuments::shouldCheckDocumentsByLanguageOrPath_data()
{
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("languageId");
    QTest::addColumn<bool>("checked");

    QTest::newRow("html language") << "file:///notes/page"
                                   << "html" << true;
    QTest::newRow("xhtml language") << "untitled:Untitled-1"
                                    << "xhtml" << true;
    QTest::newRow(".html path") << "file:///site/a.html"
                                << "" << true;
    QTest::newRow(".htm path in capitals") << "file:///site/A.HTM"
                                           << "plaintext" << true;
    QTest::newRow(".xhtml path") << "file:///site/a.xhtml"
                                 << "xml" << true;
    // The path is decoded before its suffix is read: "%2E" is a dot, so the name ends in ".html".
    QTest::newRow("encoded path") << "file:///my%20site/a%2Ehtml"
                                  << "" << true;
    QTest::newRow("text file") << "file:///site/notes.txt"
                               << "plaintext" << false;
    // Just the end of the path counts, not a folder named like a page.
    QTest::newRow("html only inside the path") << "file:///site.html/notes.md"
                                               << "markdown" << false;
    QTest::newRow("a template language") << "file:///a.txt"
                                         << "htmldjango" << true;
    // The last suffix decides: ".vue" before ".md" does not make this a Vue file.
    QTest::newRow("another language by its path") << "file:///a.vue.md"
                                                   << "markdown" << false;
}

void TestLspDocuments::shouldCheckTemplatesInTheirLanguage_data()
{
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("languageId");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("diagnostics");

    // The tag holds template statements between its name and its attribute. The same text gives 2
    // faults read as HTML and 0 read as a template, which tells the two readings apart.
    const QString jinja = "<li{% if a %} class=\"a\"{% endif %}>x</li>";
    QTest::newRow("plain HTML reads the template's syntax as tags")
        << "file:///t/a.html" << "html" << jinja << 2;
    QTest::newRow("by its language id") << "file:///t/a.html" << "htmldjango" << jinja << 0;
    QTest::newRow("by its suffix") << "file:///t/a.njk" << "plaintext" << jinja << 0;
    // The text is in ERB syntax while the suffix stands for another template language, so no
    // faults means that the id was followed.
    QTest::newRow("a language id wins over the suffix")
        << "file:///t/a.njk" << "eruby" << "<li<% if a %> class=\"a\"<% end %>>x</li>" << 0;
    // The one fault is the open <p> in the template block. The "a<b" in the script must add none.
    QTest::newRow("Vue: the template block alone")
        << "file:///t/App.vue" << "vue" << "<template>\n<p>\n</template>\n<script>a<b</script>"
        << 1;
    // The <p> is inside a template comment and does not count as an open element; <b> is closed.
    QTest::newRow("Go templates") << "file:///t/a.gohtml" << "gohtmltmpl"
                                  << "{{/* <p> */}}<b>{{ .X }}</b>" << 0;
}

void TestLspDocuments::shouldCheckTemplatesInTheirLanguage()
{
    QFETCH(QString, uri);
    QFETCH(QString, languageId);
    QFETCH(QString, text);
    QFETCH(int, diagnostics);
    LspClient client;
    QVERIFY(client.initialize());
    client.send(openNotification(uri, text, 1, languageId));
    client.send(LspClient::request(2, "shutdown"));
    const QVector<QJsonObject> messages = client.messagesUntilResponse(2);
    // One publication and then the response: the publication must come first, because the next
    // line takes the first message for it.
    QCOMPARE(messages.size(), 2);
    QCOMPARE(diagnosticLines(messages.first()).size(), diagnostics);
}

void TestLspDocuments::shouldCheckDocumentsByLanguageOrPath()
{
    QFETCH(QString, uri);
    QFETCH(QString, languageId);
    QFETCH(bool, checked);
    LspClient client;
    QVERIFY(client.initialize());
    client.send(openNotification(uri, "<foo>", 1, languageId));
    client.send(LspClient::request(2, "shutdown"));
    const QVector<QJsonObject> messages = client.messagesUntilResponse(2);
    // An unchecked document gets no publication at all, not even an empty one, which leaves the
    // response alone.
    QCOMPARE(messages.size(), checked ? 2 : 1);
    if (checked)
        QCOMPARE(diagnosticLines(messages.first()).size(), 1);
}

#ifdef Q_OS_LINUX
namespace {

// The server's resident memory in KB, as Linux tells it; 0 elsewhere.
long residentKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The line reads like "VmRSS:   5120 kB". Dropping the six characters of the label and the
        // blanks leaves "5120 kB", whose first word is the number.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// Opens and closes documents count at a time, reading every answer.
bool openAndClose(LspClient &client, int first, int count, int &requestId)
{
    const int batch = 1000;
    for (int done = 0; done < count; done += batch) {
        QByteArray frames;
        for (int i = first + done; i < first + done + batch; ++i) {
            const QString uri = QStringLiteral("file:///flat/page%1.html").arg(i);
            frames += LspClient::frame(openNotification(uri, "<p><foo>\n"));
            frames += LspClient::frame(LspClient::notification(
                "textDocument/didClose", {{"textDocument", QJsonObject{{"uri", uri}}}}));
        }
        client.sendRaw(frames);
        // The response to this request marks the end of the batch. Reading up to it keeps answers
        // from piling up unread and makes sure the server has got through the batch before its
        // memory is measured.
        client.send(LspClient::request(++requestId, "brackwise/none"));
        if (client.messagesUntilResponse(requestId).isEmpty())
            return false;
    }
    return true;
}

} // namespace
#endif

// Documents opened and closed leave nothing behind: after 100,000 of them
// the server holds what it held after the first 10,000.
void TestLspDocuments::shouldStayFlatOverManyDocuments()
{
#ifdef Q_OS_LINUX
    LspClient client;
    QVERIFY(client.initialize());
    int requestId = 1;
    // The first 10,000 documents let the server's memory settle, so that the growth measured later
    // is not that of starting up.
    QVERIFY(openAndClose(client, 0, 10000, requestId));
    const long early = residentKb(client.processId());
    QVERIFY(openAndClose(client, 10000, 90000, requestId));
    const long late = residentKb(client.processId());

    qInfo("resident: %ld KB after 10,000 documents, %ld KB after 100,000", early, late);
    // residentKb gives 0 when it cannot read the value, and an early figure of 0 must not pass for
    // a measurement.
    QVERIFY(early > 0);
    // The 2048 KB of slack spread over 90,000 documents is about 23 bytes for each, so even 24
    // bytes kept per document, some 2109 KB, would fail.
    QVERIFY2(late <= early + 2048,
             qPrintable(QStringLiteral("%1 KB, then %2 KB").arg(early).arg(late)));
#else
    QSKIP("resident memory is read from /proc");
#endif
}

void TestLspDocuments::shouldGiveTheTagsAFaultNamesAsRelatedInformation_data()
{
    QTest::addColumn<QString>("text");
    // Each diagnostic's code, then its related information as
    // "start-end message", positions as the protocol counts them.
    QTest::addColumn<QStringList>("expected");

    // In HTML a <ul> start tag ends an open <p>, so the later </p> has nothing to close. Both
    // faults point to the <ul>, at character 2 after the two units of the emoji; the second also
    // points back to the <p>.
    QTest::newRow("a stray closing tag, after a surrogate pair")
        << QString::fromUtf8("<div><p>x\n\xf0\x9f\x98\x80<ul></ul></p></div>")
        << QStringList{"omitted-end-tag", "1:2-1:6 The tag at which HTML ends the element",
                       "stray-closing-tag",
                       "0:5-0:8 The start tag of the element that HTML had ended",
                       "1:2-1:6 The tag at which HTML ended that element"};
    // The omitted end tag has no related place, so its code is followed directly by the next code.
    // The merged tag points to the first <html>.
    QTest::newRow("a merged start tag") << QString("<html>\r\n<html lang=\"en\">")
                                        << QStringList{"omitted-end-tag", "merged-start-tag",
                                                       "0:0-0:6 The open element that HTML "
                                                       "merges the tag into"};
    QTest::newRow("nothing related") << QString("<div>") << QStringList{"unclosed-element"};
}

void TestLspDocuments::shouldGiveTheTagsAFaultNamesAsRelatedInformation()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    LspClient client;
    QVERIFY(client.initialize());
    client.send(openNotification(pageUri, text, 1));
    const std::optional<QJsonObject> publication = client.waitForDiagnostics(pageUri);
    QVERIFY(publication);
    QStringList found;
    // Formats a protocol position as "line:character", like the expected rows.
    const auto place = [](const QJsonValue &position) {
        const QJsonObject at = position.toObject();
        return QStringLiteral("%1:%2").arg(at.value("line").toInt()).arg(
            at.value("character").toInt());
    };
    // Codes and related lines go into one flat list, so the comparison also checks the order of
    // the faults and which related lines follow which fault.
    for (const QJsonValue &value :
         publication->value("params").toObject().value("diagnostics").toArray()) {
        const QJsonObject diagnostic = value.toObject();
        found << diagnostic.value("code").toString();
        for (const QJsonValue &related : diagnostic.value("relatedInformation").toArray()) {
            const QJsonObject location = related.toObject().value("location").toObject();
            QCOMPARE(location.value("uri").toString(), pageUri);
            const QJsonObject range = location.value("range").toObject();
            found << place(range.value("start")) + '-' + place(range.value("end")) + ' ' +
                         related.toObject().value("message").toString();
        }
    }
    QCOMPARE(found, expected);
}

void TestLspDocuments::shouldReadXhtmlDocumentsAsXml_data()
{
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QStringList>("expected");

    const QString text = "<div/><P>x</p>";
    // In XML, names must match in case, so <P> and </p> are two separate faults, and "<div/>" is
    // complete in itself. In HTML the pair matches and the slash does not close the div.
    QTest::newRow("an .xhtml file: exact case, and \"/>\" ends any element")
        << "file:///site/page.xhtml"
        << QStringList{"0:10-0:14 1 stray-closing-tag Closing tag </p> closes no open element.",
                       "0:6-0:9 1 unclosed-element Element <P> is not closed."};
    QTest::newRow("in any letter case") << "file:///site/PAGE.XHTML"
                                        << QStringList{"0:10-0:14 1 stray-closing-tag Closing "
                                                       "tag </p> closes no open element.",
                                                       "0:6-0:9 1 unclosed-element Element <P> "
                                                       "is not closed."};
    QTest::newRow("an .html file: any case, and <div/> opens a div")
        << "file:///site/page.html"
        << QStringList{"0:0-0:5 1 unclosed-element Element <div> is not closed."};
}

void TestLspDocuments::shouldReadXhtmlDocumentsAsXml()
{
    QFETCH(QString, uri);
    QFETCH(QStringList, expected);
    LspClient client;
    QVERIFY(client.initialize());
    client.send(openNotification(uri, "<div/><P>x</p>", 1));
    const std::optional<QJsonObject> publication = client.waitForDiagnostics(uri);
    QVERIFY(publication);
    QStringList lines = diagnosticLines(*publication);
    // Both lists are sorted because this test is about which faults are found, not about their
    // order.
    lines.sort();
    QStringList wanted = expected;
    wanted.sort();
    QCOMPARE(lines, wanted);
}

// The tests need an event loop but no GUI. The .moc include has to stay below, because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestLspDocuments)
#include "tst_lspdocuments.moc"

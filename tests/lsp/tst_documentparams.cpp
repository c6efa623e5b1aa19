/*
 * Feeds JSON params to the server's readers and compares what they give as one line of text. Every
 * reader returns an optional of its own type, so small wrappers turn each result into a string,
 * with "nothing" for an empty optional; this lets a single table and a single test function cover
 * them all. A second table tells which documents are checked, by URI and language. Between them
 * the rows fix what is optional, what a null means and which faulty fields make a reader refuse
 * the whole params.
 */
#include "documentparams.h"

#include <QJsonDocument>
#include <QtTest>

#include <functional>

// The params of the messages the server reads, taken out of their JSON: what
// each reader gives, and that a field of the wrong type gives nothing.
class TestDocumentParams : public QObject
{
    Q_OBJECT

private slots:
    void shouldReadParams_data();
    void shouldReadParams();
    void shouldTellCheckedDocuments_data();
    void shouldTellCheckedDocuments();
};

namespace {

QString positionText(ProtocolPosition position)
{
    return QStringLiteral("%1:%2").arg(position.line).arg(position.character);
}

// Calls describe only when there is a value, so the wrappers' lambdas can use their argument
// without a check.
template <typename T, typename Describe>
QString described(const std::optional<T> &read, Describe describe)
{
    return read ? describe(*read) : QStringLiteral("nothing");
}

// Each reader's result as one line of text, "nothing" when it gives nothing.
using Reader = std::function<QString(const QJsonValue &)>;

QString initializeParams(const QJsonValue &params)
{
    return described(workspaceSettings(params), [](const WorkspaceSettings &settings) {
        // The quotes make an empty value visible, as in "root '' tagsFile ''". Both values go into
        // one arg() call, which fills the places in a single pass, so a "%2" within the root would
        // not be taken for a place.
        return QStringLiteral("root '%1' tagsFile '%2'")
            .arg(settings.rootDirectory, settings.tagsFile);
    });
}

// Reads the same params as initializeParams but shows only the end tag setting, so the rows about
// roots and tag files need not mention it.
QString omittedEndTagsOfInitializeParams(const QJsonValue &params)
{
    return described(workspaceSettings(params), [](const WorkspaceSettings &settings) {
        return QString(settings.markup.allowOmittedEndTags ? "omitted end tags allowed"
                                                           : "every end tag required");
    });
}

QString didOpenParams(const QJsonValue &params)
{
    return described(openedDocument(params.toObject()), [](const OpenedDocument &document) {
        return QStringLiteral("%1 %2 v%3 '%4'")
            .arg(document.uri, document.languageId)
            .arg(document.version)
            .arg(document.text);
    });
}

// Lists the changes in the order read, each with its range or "whole" when it has none. Without
// changes only the "u v4:" part is left.
QString didChangeParams(const QJsonValue &params)
{
    return described(documentChanges(params.toObject()), [](const DocumentChanges &changes) {
        QString text = QStringLiteral("%1 v%2:").arg(changes.uri).arg(changes.version);
        for (const ContentChange &change : changes.changes) {
            const QString where = change.range ? positionText(change.range->start) + "-" +
                                                     positionText(change.range->end)
                                               : QStringLiteral("whole");
            text += QStringLiteral(" %1 '%2'").arg(where, change.text);
        }
        return text;
    });
}

QString uriParams(const QJsonValue &params)
{
    return described(documentUri(params.toObject()), [](const QString &uri) { return uri; });
}

// Only the URIs are kept; the type of each change does not show in the result.
QString watchedFilesParams(const QJsonValue &params)
{
    return described(changedFileUris(params.toObject()),
                     [](const QStringList &uris) { return uris.join(QLatin1Char(' ')); });
}

QJsonValue json(const QByteArray &text)
{
    QJsonParseError error{};
    // A Qt JSON document has an array or an object at its top, so the text is wrapped in an array
    // and its first element taken. That lets a row pass a bare value such as 5.
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray("[") + text + "]", &error);
    // A mistyped row stops the whole run. Otherwise it would give an undefined value, and a row
    // that expects "nothing" could pass for the wrong reason.
    if (error.error != QJsonParseError::NoError)
        qFatal("test JSON does not parse: %s", text.constData());
    return document.array().first();
}

// didChange params of document "u", version 4, with the contentChanges given.
QJsonValue changesOfU(const QByteArray &contentChanges)
{
    // The argument is pasted in as it stands, so a row can also give something that is no array.
    return json(R"({"textDocument":{"uri":"u","version":4},"contentChanges":)" + contentChanges +
                "}");
}

} // namespace

// Lets a Reader be stored in a test data column. It has to stand outside the unnamed namespace and
// ahead of the first addColumn<Reader>().
Q_DECLARE_METATYPE(Reader)

void TestDocumentParams::shouldReadParams_data()
{
    QTest::addColumn<Reader>("reader");
    QTest::addColumn<QJsonValue>("params");
    QTest::addColumn<QString>("expected");

    // A column takes only values of its exact type, so the function is first put into a Reader;
    // the same goes for the other readers below.
    const Reader initialize = initializeParams;
    // Every field is optional: empty params still give settings, with an empty root and tags file,
    // and not "nothing".
    QTest::newRow("initialize: nothing given") << initialize << json("{}") << "root '' tagsFile ''";
    QTest::newRow("initialize: rootUri, percent-encoded")
        << initialize << json(R"({"rootUri":"file:///srv/my%20site"})")
        << "root '/srv/my site' tagsFile ''";
    QTest::newRow("initialize: rootUri before the workspace folders")
        << initialize
        << json(R"({"rootUri":"file:///a","workspaceFolders":[{"uri":"file:///b","name":"b"}]})")
        << "root '/a' tagsFile ''";
    // A null rootUri counts as absent, so the folders are asked, and of those only the first is
    // used.
    QTest::newRow("initialize: first workspace folder when rootUri is null")
        << initialize
        << json(R"({"rootUri":null,"workspaceFolders":[{"uri":"file:///b"},{"uri":"file:///c"}]})")
        << "root '/b' tagsFile ''";
    // The field has the right type, so the params are accepted; an https address just names no
    // local directory, and the root stays empty.
    QTest::newRow("initialize: a root outside the file system is no root")
        << initialize << json(R"({"rootUri":"https://example.org/site"})") << "root '' tagsFile ''";
    QTest::newRow("initialize: empty workspace folders")
        << initialize << json(R"({"workspaceFolders":[]})") << "root '' tagsFile ''";
    QTest::newRow("initialize: tagsFile")
        << initialize << json(R"({"initializationOptions":{"tagsFile":"tags.txt"}})")
        << "root '' tagsFile 'tags.txt'";
    QTest::newRow("initialize: null tagsFile")
        << initialize << json(R"({"initializationOptions":{"tagsFile":null}})")
        << "root '' tagsFile ''";
    // From here on a field of the wrong type, unlike a missing or null one, makes the reader
    // refuse the params as a whole and not fall back to a default.
    QTest::newRow("initialize: rootUri that is no string")
        << initialize << json(R"({"rootUri":5})") << "nothing";
    QTest::newRow("initialize: workspace folders that are no array")
        << initialize << json(R"({"workspaceFolders":{"uri":"file:///b"}})") << "nothing";
    QTest::newRow("initialize: tagsFile that is no string")
        << initialize << json(R"({"initializationOptions":{"tagsFile":true}})") << "nothing";
    QTest::newRow("initialize: options that are no object")
        << initialize << json(R"({"initializationOptions":"tags.txt"})") << "nothing";
    QTest::newRow("initialize: params that are no object") << initialize << json("5") << "nothing";

    const Reader omitted = omittedEndTagsOfInitializeParams;
    QTest::newRow("initialize: end tags required by default")
        << omitted << json("{}") << "every end tag required";
    QTest::newRow("initialize: allowOmittedEndTags")
        << omitted << json(R"({"initializationOptions":{"allowOmittedEndTags":true}})")
        << "omitted end tags allowed";
    QTest::newRow("initialize: allowOmittedEndTags false")
        << omitted << json(R"({"initializationOptions":{"allowOmittedEndTags":false}})")
        << "every end tag required";
    // Null means the same as leaving the option out, so the default applies.
    QTest::newRow("initialize: null allowOmittedEndTags")
        << omitted << json(R"({"initializationOptions":{"allowOmittedEndTags":null}})")
        << "every end tag required";
    // A string is not converted to a boolean, not even "yes".
    QTest::newRow("initialize: allowOmittedEndTags that is no boolean")
        << omitted << json(R"({"initializationOptions":{"allowOmittedEndTags":"yes"}})")
        << "nothing";

    const Reader didOpen = didOpenParams;
    // The two raw literals join into one JSON text; they are split only to keep the lines short.
    QTest::newRow("didOpen")
        << didOpen
        << json(R"({"textDocument":{"uri":"file:///p.html","languageId":"html",)"
                R"("version":3,"text":"<p>"}})")
        << "file:///p.html html v3 '<p>'";
    // The version "3" is a string, and is not read as the number it spells.
    QTest::newRow("didOpen: version that is no number")
        << didOpen
        << json(R"({"textDocument":{"uri":"file:///p.html","languageId":"html",)"
                R"("version":"3","text":"<p>"}})")
        << "nothing";
    QTest::newRow("didOpen: no text")
        << didOpen
        << json(R"({"textDocument":{"uri":"file:///p.html","languageId":"html","version":3}})")
        << "nothing";

    const Reader didChange = didChangeParams;
    // The order matters because each change applies to the text that the one before it made. Here
    // the second replaces everything, so swapping them would give another text.
    QTest::newRow("didChange: a range and a whole text, in order")
        << didChange
        << changesOfU(R"([{"range":{"start":{"line":1,"character":2},)"
                      R"("end":{"line":1,"character":3}},"text":"x"},{"text":"all"}])")
        << "u v4: 1:2-1:3 'x' whole 'all'";
    QTest::newRow("didChange: a null range is the whole text")
        << didChange << changesOfU(R"([{"range":null,"text":"all"}])") << "u v4: whole 'all'";
    QTest::newRow("didChange: no changes") << didChange << changesOfU("[]") << "u v4:";
    // Numbers are brought into the range of int: 1e12 becomes 2147483647, -1e12 becomes
    // -2147483648, and 2.5 loses its fraction. A negative line is passed on as it is, so later
    // code cannot count on lines from 0 up.
    QTest::newRow("didChange: counts far outside any text are clamped")
        << didChange
        << json(R"({"textDocument":{"uri":"u","version":1e12},"contentChanges":[)"
                R"({"range":{"start":{"line":-1e12,"character":0},)"
                R"("end":{"line":1e12,"character":2.5}},"text":""}]})")
        << "u v2147483647: -2147483648:0-2147483647:2 ''";
    // Half a range must not pass for a missing one: the change would then replace the whole text
    // with "x".
    QTest::newRow("didChange: a range without its end")
        << didChange << changesOfU(R"([{"range":{"start":{"line":1,"character":2}},"text":"x"}])")
        << "nothing";
    QTest::newRow("didChange: a character that is no number")
        << didChange
        << changesOfU(R"([{"range":{"start":{"line":1,"character":"2"},)"
                      R"("end":{"line":1,"character":3}},"text":"x"}])")
        << "nothing";
    // The second change has no text. Giving only the first would leave the server with a text that
    // differs from the client's, so none is given.
    QTest::newRow("didChange: one change without text spoils them all")
        << didChange << changesOfU(R"([{"text":"a"},{"range":null}])") << "nothing";
    // The version is required even when the list of changes is empty.
    QTest::newRow("didChange: no version")
        << didChange << json(R"({"textDocument":{"uri":"u"},"contentChanges":[]})") << "nothing";
    QTest::newRow("didChange: changes that are no array")
        << didChange << changesOfU(R"({"text":"a"})") << "nothing";

    const Reader uri = uriParams;
    // Both messages carry the document's URI in the same place, so one reader and one row do for
    // the two.
    QTest::newRow("didClose and didSave") << uri << json(R"({"textDocument":{"uri":"u"}})") << "u";
    QTest::newRow("didClose: uri that is no string")
        << uri << json(R"({"textDocument":{"uri":1}})") << "nothing";

    const Reader watchedFiles = watchedFilesParams;
    QTest::newRow("didChangeWatchedFiles")
        << watchedFiles
        << json(R"({"changes":[{"uri":"file:///a/default.txt","type":2},{"uri":"b","type":1}]})")
        << "file:///a/default.txt b";
    // As with didChange, one bad entry spoils the list, though "a" on its own could be read.
    QTest::newRow("didChangeWatchedFiles: a change without uri")
        << watchedFiles << json(R"({"changes":[{"uri":"a"},{"type":1}]})") << "nothing";
}

void TestDocumentParams::shouldReadParams()
{
    QFETCH(Reader, reader);
    QFETCH(QJsonValue, params);
    QFETCH(QString, expected);
    QCOMPARE(reader(params), expected);
}

// Language and path are two separate ways in: the rows show that either is enough, and that a
// document is left out only when neither fits.
void TestDocumentParams::shouldTellCheckedDocuments_data()
{
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("languageId");
    QTest::addColumn<bool>("checked");

    // An unsaved document has no suffix to go by, so here the language alone decides.
    QTest::newRow("html language") << "untitled:Untitled-1"
                                   << "html" << true;
    QTest::newRow("xhtml language") << "file:///a/page"
                                    << "xhtml" << true;
    QTest::newRow(".html path in another language") << "file:///a/p.html"
                                                    << "plaintext" << true;
    // Without a language the path has to do, and its suffix is matched in any letter case.
    QTest::newRow(".HTM path, any letter case") << "file:///a/P.HTM"
                                                << "" << true;
    QTest::newRow(".xhtml path") << "file:///a/p.xhtml"
                                 << "xml" << true;
    QTest::newRow("another language and path") << "file:///a/p.txt"
                                               << "plaintext" << false;
    // The URI as a whole ends in ".html", but the path ends before the '?', at "p.txt". Matching
    // the end of the whole string would get this wrong.
    QTest::newRow("a query is not the path") << "file:///a/p.txt?x=.html"
                                             << "plaintext" << false;
    QTest::newRow("a template language") << "untitled:Untitled-2"
                                         << "htmldjango" << true;
    // The last suffix is .j2 and the language says plaintext, so it is the template suffix that
    // lets the page in.
    QTest::newRow("a template suffix") << "file:///a/p.html.j2"
                                       << "plaintext" << true;
    QTest::newRow("a template suffix in capitals") << "file:///a/App.VUE"
                                                   << "" << true;
}

void TestDocumentParams::shouldTellCheckedDocuments()
{
    QFETCH(QString, uri);
    QFETCH(QString, languageId);
    QFETCH(bool, checked);
    QCOMPARE(isCheckedDocument(uri, languageId), checked);
}

// Makes a main() with a QCoreApplication, so the test runs without a display. The moc file comes
// after it because the Q_OBJECT class is declared in a .cpp and not in a header.
QTEST_GUILESS_MAIN(TestDocumentParams)
#include "tst_documentparams.moc"

/*
 * Checks which tags the server accepts by opening one small page and comparing its diagnostics as
 * text lines. init() gives each row an empty workspace; a test then writes the tag lists, passes
 * the root and options to initialize, and opens the page through openPage(). A shutdown request
 * closes the exchange in the tests that also look at other messages, such as warnings, new
 * diagnostics or watcher registrations, so that their absence can be checked without a timeout.
 * Lists must be on disk before initialize, except where a later change is the point of the test.
 */
#include "lspclient.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

// The tag lists in force: default.txt of the workspace root, a tag list file
// named by the client, and reading them again when they change.
class TestLspTagLists : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void shouldCheckWithTheWorkspaceTagLists_data();
    void shouldCheckWithTheWorkspaceTagLists();
    void shouldReloadTagListsWhenTheirFileChanges_data();
    void shouldReloadTagListsWhenTheirFileChanges();
    void shouldAskToWatchTagListFiles_data();
    void shouldAskToWatchTagListFiles();
    void shouldLeaveOutOmittedEndTagsWhenAsked_data();
    void shouldLeaveOutOmittedEndTagsWhenAsked();

private:
    // Valid once init() has run. The root is a folder inside the temporary one, which leaves room
    // for files outside the root.
    QString rootPath() const { return workspace->filePath("root"); }
    QString rootUri() const { return QUrl::fromLocalFile(rootPath()).toString(); }

    // Owned by the fixture and replaced by init(); replacing it deletes the previous folder with
    // its content.
    std::unique_ptr<QTemporaryDir> workspace;
};

namespace {

// The expected lines follow from this text: <foo> takes columns 0 to 5, </foo> ends at 11, so <p>
// spans 11 to 14. Lines and columns count from 0, and the number after the range is the severity,
// 2 for a warning. Changing the page means changing them too.
const QString pageText = "<foo></foo><p>x</p>";
const QString fooUnknown = "0:0-0:5 2 unknown-tag Tag <foo> is in neither tag list.";
const QString pUnknown = "0:11-0:14 2 unknown-tag Tag <p> is in neither tag list.";

// Opens page.html of the root and waits for its diagnostics.
std::optional<QJsonObject> openPage(LspClient &client, const QString &root)
{
    const QString uri = uriOf(QDir(root).filePath("page.html"));
    client.send(openNotification(uri, pageText));
    return client.waitForDiagnostics(uri);
}

QJsonObject textDocumentParams(const QString &uri)
{
    return {{"textDocument", QJsonObject{{"uri", uri}}}};
}

} // namespace

// Qt Test calls this before each row, so a default.txt written for one row cannot affect the next.
void TestLspTagLists::init()
{
    workspace = std::make_unique<QTemporaryDir>();
    QVERIFY(workspace->isValid());
    QVERIFY(QDir().mkpath(rootPath()));
}

// The rows show the order of precedence. A default.txt adds to the built-in lists, so <p> stays
// known beside <foo>; a tag list file replaces both. If that file cannot be used, the built-in
// lists apply and default.txt stays out, which is why <foo> is still unknown in those rows.
void TestLspTagLists::shouldCheckWithTheWorkspaceTagLists_data()
{
    QTest::addColumn<QByteArray>("defaultTxt"); // in the root; none when null
    QTest::addColumn<QString>("rootGiven");     // rootUri, folder, both or none
    QTest::addColumn<QString>("tagsFile");      // as given; written unless "missing"
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("warned");

    // The first line of a list file holds the single tags and the second the double ones. The
    // empty first line therefore makes <foo> a tag with an end tag.
    const QByteArray fooDouble = "\n<foo>";
    QTest::newRow("built-in lists without default.txt")
        << QByteArray() << "rootUri" << QString() << QStringList{fooUnknown} << false;
    QTest::newRow("default.txt in the rootUri")
        << fooDouble << "rootUri" << QString() << QStringList{} << false;
    QTest::newRow("default.txt in the first workspace folder")
        << fooDouble << "folder" << QString() << QStringList{} << false;
    // The workspace folder given here points to another place without a default.txt, so <foo> is
    // known only if rootUri wins.
    QTest::newRow("rootUri before the workspace folders")
        << fooDouble << "both" << QString() << QStringList{} << false;
    // The default.txt is written all the same; without a root the server must not find it.
    QTest::newRow("no root: the built-in lists")
        << fooDouble << "none" << QString() << QStringList{fooUnknown} << false;
    QTest::newRow("tag list file instead of default.txt")
        << fooDouble << "rootUri"
        << "{elsewhere}/tags.txt" << QStringList{fooUnknown} << false;
    QTest::newRow("tag list file with lists of its own")
        << QByteArray() << "rootUri"
        << "{elsewhere}/own.txt" << QStringList{fooUnknown, pUnknown} << false;
    QTest::newRow("relative tag list file, found from the root")
        << QByteArray() << "rootUri"
        << "lists/tags.txt" << QStringList{fooUnknown} << false;
    QTest::newRow("unreadable tag list file: a warning, and the built-in lists")
        << fooDouble << "rootUri"
        << "{elsewhere}/missing" << QStringList{fooUnknown} << true;
    // The file names <foo>, yet <foo> stays unknown: nothing is taken from a file that is refused.
    QTest::newRow("a file that is no tag list file: a warning, and the built-in lists")
        << fooDouble << "rootUri"
        << "{elsewhere}/one-line.txt" << QStringList{fooUnknown} << true;
#ifdef Q_OS_UNIX
    // The path can be opened and read without end, so the server must give up by itself for the
    // test to get its diagnostics.
    QTest::newRow("a device that never ends: a warning, and the built-in lists")
        << fooDouble << "rootUri"
        << "/dev/zero" << QStringList{fooUnknown} << true;
#endif
}

void TestLspTagLists::shouldCheckWithTheWorkspaceTagLists()
{
    QFETCH(QByteArray, defaultTxt);
    QFETCH(QString, rootGiven);
    QFETCH(QString, tagsFile);
    QFETCH(QStringList, expected);
    QFETCH(bool, warned);
    // Null and empty differ: null means that no file is written, while an empty value would create
    // an empty default.txt.
    if (!defaultTxt.isNull())
        QVERIFY(writeFile(QDir(rootPath()).filePath("default.txt"), defaultTxt));
    // The table is built before init() makes the folder for a row, so the path can be filled in
    // only here.
    tagsFile.replace("{elsewhere}", workspace->filePath("elsewhere"));
    if (!tagsFile.isEmpty() && !tagsFile.endsWith("missing") && !tagsFile.startsWith("/dev/")) {
        // "own.txt" holds a list without <p>; "one-line.txt" single tags alone; the
        // others the built-in tags but <foo>.
        const QByteArray lists = tagsFile.endsWith("own.txt")        ? "<br>\n<i>"
                                 : tagsFile.endsWith("one-line.txt") ? "<br>,<foo>\n"
                                                                     : "<br>\n<p>";
        // filePath() returns an absolute path unchanged and puts a relative one under the root, so
        // one call serves both kinds. The option below still gets the path as the row has it.
        QVERIFY(writeFile(QDir(rootPath()).filePath(tagsFile), lists));
    }
    QJsonObject params;
    if (rootGiven == "rootUri" || rootGiven == "both")
        params.insert("rootUri", rootUri());
    if (rootGiven == "folder")
        params.insert("workspaceFolders", QJsonArray{QJsonObject{{"uri", rootUri()}}});
    if (rootGiven == "both")
        params.insert("workspaceFolders",
                      QJsonArray{QJsonObject{{"uri", uriOf(workspace->filePath("other"))}}});
    if (!tagsFile.isEmpty())
        params.insert("initializationOptions", QJsonObject{{"tagsFile", tagsFile}});

    LspClient client;
    QVERIFY(client.initialize(params));
    const std::optional<QJsonObject> publication = openPage(client, rootPath());
    QVERIFY(publication);
    QCOMPARE(diagnosticLines(*publication), expected);
    client.send(LspClient::request(2, "shutdown"));
    // A warning must be among the messages up to this answer, so the search below can tell that
    // none was sent.
    const QVector<QJsonObject> messages = client.messagesUntilResponse(2);
    const auto warning = std::find_if(messages.begin(), messages.end(), [](const QJsonObject &m) {
        return m.value("method") == "window/showMessage";
    });
    // Has to come before the block below, which dereferences the iterator and relies on a warning
    // having been found.
    QCOMPARE(warning != messages.end(), warned);
    if (warned) {
        const QJsonObject shown = warning->value("params").toObject();
        QCOMPARE(shown.value("type"), QJsonValue(2));
        QVERIFY(shown.value("message").toString().contains("cannot read tag list '" + tagsFile));
    }
}

// A change counts when it concerns the default.txt directly in the root or the tag list file in
// use. A default.txt deeper down or an unrelated file must not cause new diagnostics, even though
// <foo> is written into it.
void TestLspTagLists::shouldReloadTagListsWhenTheirFileChanges_data()
{
    QTest::addColumn<QString>("changedFile"); // relative to the root
    QTest::addColumn<QString>("notification");
    QTest::addColumn<bool>("useTagsFile");
    QTest::addColumn<bool>("reloaded");

    QTest::newRow("watched default.txt") << "default.txt"
                                         << "workspace/didChangeWatchedFiles" << false << true;
    QTest::newRow("saved default.txt") << "default.txt"
                                       << "textDocument/didSave" << false << true;
    QTest::newRow("watched tag list file") << "tags.txt"
                                           << "workspace/didChangeWatchedFiles" << true << true;
    QTest::newRow("default.txt of a subfolder")
        << "sub/default.txt"
        << "workspace/didChangeWatchedFiles" << false << false;
    QTest::newRow("another file saved") << "notes.txt"
                                        << "textDocument/didSave" << false << false;
}

void TestLspTagLists::shouldReloadTagListsWhenTheirFileChanges()
{
    QFETCH(QString, changedFile);
    QFETCH(QString, notification);
    QFETCH(bool, useTagsFile);
    QFETCH(bool, reloaded);
    const QString changedPath = QDir(rootPath()).filePath(changedFile);
    // The tag list file must exist when the server starts. In the other rows the file is first
    // created after the page has been checked.
    if (useTagsFile)
        QVERIFY(writeFile(changedPath, "<br>\n<p>"));
    QJsonObject params{{"rootUri", rootUri()}};
    if (useTagsFile)
        params.insert("initializationOptions", QJsonObject{{"tagsFile", changedPath}});
    LspClient client;
    QVERIFY(client.initialize(params));
    // Taking the first diagnostics here shows that <foo> began as unknown and keeps them out of
    // the count further down.
    const std::optional<QJsonObject> before = openPage(client, rootPath());
    QVERIFY(before);
    QCOMPARE(diagnosticLines(*before), QStringList({fooUnknown}));

    QVERIFY(writeFile(changedPath, useTagsFile ? "<br>\n<p>,<foo>" : "\n<foo>"));
    // The two notifications name the file differently: a save carries one document, a watcher
    // event a list of changes.
    const QJsonObject changedParams =
        notification == "textDocument/didSave"
            ? textDocumentParams(uriOf(changedPath))
            : QJsonObject{
                  {"changes", QJsonArray{QJsonObject{{"uri", uriOf(changedPath)}, {"type", 2}}}}};
    client.send(LspClient::notification(notification, changedParams));
    client.send(LspClient::request(2, "shutdown"));
    const QVector<QJsonObject> messages = client.messagesUntilResponse(2);
    // A reload publishes diagnostics for the page that is still open, then comes the answer to
    // shutdown: 2 messages. Without a reload the answer stands alone.
    QCOMPARE(messages.size(), reloaded ? 2 : 1);
    if (reloaded)
        QCOMPARE(diagnosticLines(messages.first()), QStringList{});
}

void TestLspTagLists::shouldAskToWatchTagListFiles_data()
{
    QTest::addColumn<bool>("clientCanRegister");
    QTest::addColumn<bool>("useTagsFile");

    QTest::newRow("client that registers watchers") << true << false;
    QTest::newRow("client that registers watchers, with a tag list file") << true << true;
    QTest::newRow("client that cannot") << false << false;
}

void TestLspTagLists::shouldAskToWatchTagListFiles()
{
    QFETCH(bool, clientCanRegister);
    QFETCH(bool, useTagsFile);
    // The file is never written in this test; the server is expected to watch the path it was
    // given all the same.
    const QString tagsFile = QDir(rootPath()).filePath("tags.txt");
    const QJsonObject watching{{"dynamicRegistration", clientCanRegister}};
    QJsonObject params{
        {"rootUri", rootUri()},
        {"capabilities",
         QJsonObject{{"workspace", QJsonObject{{"didChangeWatchedFiles", watching}}}}}};
    if (useTagsFile)
        params.insert("initializationOptions", QJsonObject{{"tagsFile", tagsFile}});
    LspClient client;
    QVERIFY(client.initialize(params));
    client.send(LspClient::request(2, "shutdown"));
    const QVector<QJsonObject> messages = client.messagesUntilResponse(2);
    QStringList patterns;
    for (const QJsonObject &message : messages) {
        if (message.value("method") != "client/registerCapability")
            continue;
        // Registering is a request from the server to the client, not a notification, so it needs
        // an id.
        QVERIFY(message.contains("id"));
        const QJsonObject registration =
            message.value("params").toObject().value("registrations").toArray().first().toObject();
        QCOMPARE(registration.value("method"), QJsonValue("workspace/didChangeWatchedFiles"));
        for (const QJsonValue &watcher :
             registration.value("registerOptions").toObject().value("watchers").toArray())
            patterns << watcher.toObject().value("globPattern").toString();
    }
    // Compared as a list, so the order counts and a pattern registered twice fails. For a client
    // that cannot register, the list stays empty.
    QStringList expected;
    if (clientCanRegister)
        expected << "**/default.txt"
                 << "**/brackwise.toml"
                 << "**/brackwise-suppressions.json"
                 << "**/.gitignore"
                 << "**/.git/info/exclude";
    if (clientCanRegister && useTagsFile)
        expected << tagsFile;
    QCOMPARE(patterns, expected);
}

// The option drops the report about the omitted </li> alone; the stray </p> is an error and stays.
// In the page </ul> starts at column 9 counted from 0, which the message text gives as 1:10
// because it counts from 1, unlike the range in front.
void TestLspTagLists::shouldLeaveOutOmittedEndTagsWhenAsked_data()
{
    QTest::addColumn<QJsonValue>("allowed"); // undefined: no initialization options
    QTest::addColumn<QStringList>("expected");

    const QString liUnclosed = "0:4-0:8 2 omitted-end-tag Element <li> has no end tag; </ul> (1:10) ends it.";
    const QString pStray = "0:22-0:26 1 stray-closing-tag Closing tag </p> closes no open element.";
    QTest::newRow("every end tag by default")
        << QJsonValue(QJsonValue::Undefined) << QStringList{liUnclosed, pStray};
    QTest::newRow("asked for") << QJsonValue(true) << QStringList{pStray};
    QTest::newRow("refused") << QJsonValue(false) << QStringList{liUnclosed, pStray};
}

void TestLspTagLists::shouldLeaveOutOmittedEndTagsWhenAsked()
{
    QFETCH(QJsonValue, allowed);
    QFETCH(QStringList, expected);
    QJsonObject params;
    // An undefined value leaves the options out altogether, which must give the same lines as an
    // explicit false.
    if (!allowed.isUndefined())
        params.insert("initializationOptions", QJsonObject{{"allowOmittedEndTags", allowed}});

    LspClient client;
    QVERIFY(client.initialize(params));
    const QString uri = uriOf(QDir(rootPath()).filePath("page.html"));
    // The text travels in the notification, so page.html need not exist on disk.
    client.send(openNotification(uri, "<ul><li>a</ul><p>b</p></p>"));
    const std::optional<QJsonObject> publication = client.waitForDiagnostics(uri);
    QVERIFY(publication);
    QCOMPARE(diagnosticLines(*publication), expected);
}

QTEST_GUILESS_MAIN(TestLspTagLists)
#include "tst_lsptaglists.moc"

/*
 * Runs the language server against a project written to a temporary folder and compares its
 * diagnostics with fixed lists or with the output of the command-line checker. Before a row,
 * init() makes a fresh root; the test then writes the project's files, initializes a client with
 * that root and opens a document whose text travels in the message. Later steps rewrite a project
 * file, tell the server about it and expect new diagnostics for the document that is still open.
 */
#include "checkprocess.h"
#include "lspclient.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

using Files = QMap<QString, QByteArray>; // path under the root, content
// Needed before addColumn and QFETCH can carry this type. The alias also keeps the comma between
// the map's two types out of the macro, which would take it for a second argument.
Q_DECLARE_METATYPE(Files)

// The language server in a project on disk: brackwise.toml, ignores,
// directives and the baseline, found from each document's path, and read
// again when they change.
class TestLspProject : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each data row, so no row sees the files of another.
    void init();
    void shouldCheckAsTheProjectSays_data();
    void shouldCheckAsTheProjectSays();
    void shouldReloadWhenBrackwiseTomlChanges_data();
    void shouldReloadWhenBrackwiseTomlChanges();
    void shouldShowABrokenProjectFileAndGoOn_data();
    void shouldShowABrokenProjectFileAndGoOn();
    void shouldReportWhatTheCommandLineReports_data();
    void shouldReportWhatTheCommandLineReports();

private:
    // The project is a subfolder of the temporary one. Valid once init() has run.
    QString rootPath() const { return workspace->filePath("root"); }
    QJsonObject rootParams() const
    {
        return {{"rootUri", QUrl::fromLocalFile(rootPath()).toString()}};
    }

    // Replaced by init() for the next row; destroying the old QTemporaryDir removes its folder and
    // what the test wrote there.
    std::unique_ptr<QTemporaryDir> workspace;
};

namespace {

// Two faults of different kinds and severities, so that a setting which hides or changes one can
// be seen to leave the other alone. <foo> is closed, so its unknown name is its one fault.
const QString page = "<foo></foo>\n<div>\n";
const QString fooUnknown = "0:0-0:5 2 unknown-tag Tag <foo> is in neither tag list.";
const QString divUnclosed = "1:0-1:5 1 unclosed-element Element <div> is not closed.";

// Type 2 is "changed" in the protocol. It is sent even where the test has just created the file,
// so the server must look at the disk and not rely on the old state.
QJsonObject watchedChange(const QString &path)
{
    return LspClient::notification(
        "workspace/didChangeWatchedFiles",
        {{"changes", QJsonArray{QJsonObject{{"uri", uriOf(path)}, {"type", 2}}}}});
}

// "LINE:CHAR SEVERITY CODE MESSAGE" for each fault of brackwise-check's JSON
// output, as diagnosticLines gives them without the end (ASCII pages: a
// column is a character).
QStringList commandLineLines(const QByteArray &json)
{
    // Output that is not JSON parses to an empty document and gives an empty list here, so the
    // caller has to check that there are lines at all.
    QStringList lines;
    const QJsonArray files = QJsonDocument::fromJson(json).object().value("files").toArray();
    for (const QJsonValue &file : files) {
        for (const QJsonValue &value : file.toObject().value("faults").toArray()) {
            const QJsonObject fault = value.toObject();
            lines << QString("%1:%2 %3 %4 %5")
                         .arg(fault.value("line").toInt() - 1)
                         .arg(fault.value("column").toInt() - 1)
                         .arg(fault.value("severity").toString() == "warning" ? 2 : 1)
                         .arg(fault.value("kind").toString(), fault.value("message").toString());
        }
    }
    return lines;
}

// Turns "0:0-0:5 2 unknown-tag ..." into "0:0 2 unknown-tag ...". The hyphen in a code stays,
// since the pattern wants digits and a colon after it.
QStringList withoutEnds(QStringList diagnostics)
{
    for (QString &line : diagnostics)
        line.remove(QRegularExpression("-\\d+:\\d+"));
    return diagnostics;
}

} // namespace

void TestLspProject::init()
{
    workspace = std::make_unique<QTemporaryDir>();
    QVERIFY(workspace->isValid());
    // The root must exist even for rows that write no files, and the command-line checker is run
    // inside it.
    QVERIFY(QDir().mkpath(rootPath()));
}

void TestLspProject::shouldCheckAsTheProjectSays_data()
{
    QTest::addColumn<Files>("files");
    QTest::addColumn<QString>("document"); // under the root
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("no brackwise.toml")
        << Files() << "page.html" << page << QStringList{fooUnknown, divUnclosed};
    // The list makes <foo> a known tag, so its warning goes, and the severity table turns the
    // error for <div> from 1 into 2.
    QTest::newRow("the tag lists and severities of brackwise.toml")
        << Files{{"brackwise.toml",
                  "extend-double-tags = [\"foo\"]\n[severity]\nunclosed-element = \"warning\"\n"}}
        << "page.html" << page
        << QStringList{"1:0-1:5 2 unclosed-element Element <div> is not closed."};
    // The nearest file replaces the outer one and does not add to it: <foo> is unknown again
    // although the root's file lists it, and the unclosed <div> is off.
    QTest::newRow("the nearest brackwise.toml, in a subfolder")
        << Files{{"brackwise.toml", "extend-double-tags = [\"foo\"]\n"},
                 {"legacy/brackwise.toml", "[severity]\nunclosed-element = \"off\"\n"}}
        << "legacy/page.html" << page << QStringList{fooUnknown};
    // Excluded does not mean unanswered: the test still waits for a publication, and its list must
    // be empty.
    QTest::newRow("an excluded document gets no diagnostics")
        << Files{{"brackwise.toml", "exclude = [\"vendor/\"]\n"}} << "vendor/lib/page.html" << page
        << QStringList();
    // The .git/HEAD file makes the root look like a git repository, the setting in which
    // .gitignore applies.
    QTest::newRow("a document .gitignore rules out gets none")
        << Files{{".git/HEAD", "ref: refs/heads/main\n"}, {".gitignore", "_build/\n"}}
        << "_build/page.html" << page << QStringList();
    QTest::newRow("directives in the document hide faults")
        << Files() << "page.html"
        << "<!-- brackwise-disable-next-line unknown-tag -- ours -->\n<foo></foo>\n<div>\n"
        << QStringList{"2:0-2:5 1 unclosed-element Element <div> is not closed."};
    // A kind that is not known hides nothing, so the <div> stays, and the comment itself gets a
    // warning. It starts after the five characters of "<div>" and is 40 long, hence 5 to 45.
    QTest::newRow("a directive with a misspelt kind is shown")
        << Files() << "page.html"
        << "<div><!-- brackwise-disable-line unclosed -->\n"
        << QStringList{"0:0-0:5 1 unclosed-element Element <div> is not closed.",
                       "0:5-0:45 2 invalid-directive 'unclosed' is neither a directive nor a "
                       "fault kind; the comment hides nothing."};
    // Paths in the baseline are relative to the folder that holds it, here "site", so the key is
    // "pages/page.html". An empty brackwise.toml is enough to mark that folder.
    QTest::newRow("the baseline next to brackwise.toml hides known faults")
        << Files{{"site/brackwise.toml", ""},
                 {"site/brackwise-suppressions.json",
                  "{\"pages/page.html\": {\"unknown-tag\": {\"count\": 1}}}"}}
        << "site/pages/page.html" << page << QStringList{divUnclosed};
    // The baseline allows one unclosed element and the page has two. Once the count is exceeded,
    // both are shown, not just the one too many.
    QTest::newRow("the baseline of the root without brackwise.toml; one fault too many")
        << Files{{"brackwise-suppressions.json",
                  "{\"page.html\": {\"unclosed-element\": {\"count\": 1}}}"}}
        << "page.html" << page + "<div>\n"
        << QStringList{fooUnknown, divUnclosed,
                       "2:0-2:5 1 unclosed-element Element <div> is not closed."};
}

void TestLspProject::shouldCheckAsTheProjectSays()
{
    QFETCH(Files, files);
    QFETCH(QString, document);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    // The files must be on disk before the server is started and reads them.
    for (auto it = files.begin(); it != files.end(); ++it)
        QVERIFY(writeFile(QDir(rootPath()).filePath(it.key()), it.value()));
    const QString uri = uriOf(QDir(rootPath()).filePath(document));
    LspClient client;
    QVERIFY(client.initialize(rootParams()));
    // The document itself is never written to disk in this test, so the server must check the text
    // of the message while using the path to find the settings.
    client.send(openNotification(uri, text));
    const std::optional<QJsonObject> publication = client.waitForDiagnostics(uri);
    QVERIFY(publication);
    QCOMPARE(diagnosticLines(*publication), expected);
}

// The rows start from an empty brackwise.toml, where both faults of the page show. The expected
// list is what remains once the named file has changed.
void TestLspProject::shouldReloadWhenBrackwiseTomlChanges_data()
{
    QTest::addColumn<QString>("changed"); // under the root
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("notification");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("brackwise.toml written, the editor's watcher tells")
        << "brackwise.toml" << QByteArray("extend-double-tags = [\"foo\"]\n")
        << "workspace/didChangeWatchedFiles" << QStringList{divUnclosed};
    // An editor that does not watch files still reports a save, so that notification must cause a
    // reload too.
    QTest::newRow("brackwise.toml saved in the editor")
        << "brackwise.toml" << QByteArray("[severity]\nunknown-tag = \"off\"\n")
        << "textDocument/didSave" << QStringList{divUnclosed};
    // The baseline did not exist when the document was opened, so its appearance has to be noticed
    // as well as a change to it.
    QTest::newRow("a baseline written by brackwise-check --suppress-all")
        << "brackwise-suppressions.json"
        << QByteArray("{\"page.html\": {\"unclosed-element\": {\"count\": 1}}}")
        << "workspace/didChangeWatchedFiles" << QStringList{fooUnknown};
    // The open document gets an empty list, which clears the faults shown earlier.
    QTest::newRow("an exclude that rules the document out")
        << "brackwise.toml" << QByteArray("exclude = [\"page.html\"]\n")
        << "workspace/didChangeWatchedFiles" << QStringList();
}

// A document stays open while a file of its project changes on disk.
void TestLspProject::shouldReloadWhenBrackwiseTomlChanges()
{
    QFETCH(QString, changed);
    QFETCH(QByteArray, content);
    QFETCH(QString, notification);
    QFETCH(QStringList, expected);
    QVERIFY(writeFile(QDir(rootPath()).filePath("brackwise.toml"), ""));
    const QString uri = uriOf(QDir(rootPath()).filePath("page.html"));
    LspClient client;
    QVERIFY(client.initialize(rootParams()));
    client.send(openNotification(uri, page));
    const std::optional<QJsonObject> before = client.waitForDiagnostics(uri);
    QVERIFY(before);
    // Shows that both faults were there before the change, so what is missing afterwards is due to
    // the reload.
    QCOMPARE(diagnosticLines(*before), (QStringList{fooUnknown, divUnclosed}));

    const QString changedPath = QDir(rootPath()).filePath(changed);
    // The new content must be on disk before the server is told, or it could read the old file
    // again.
    QVERIFY(writeFile(changedPath, content));
    client.send(
        notification == "textDocument/didSave"
            ? LspClient::notification(notification,
                                      {{"textDocument", QJsonObject{{"uri", uriOf(changedPath)}}}})
            : watchedChange(changedPath));
    // Nothing was sent about the document itself, so this publication has to come from the server
    // checking its open documents again.
    const std::optional<QJsonObject> after = client.waitForDiagnostics(uri);
    QVERIFY(after);
    QCOMPARE(diagnosticLines(*after), expected);
}

void TestLspProject::shouldShowABrokenProjectFileAndGoOn_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message"); // after the file's path
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("a mistake in brackwise.toml: the built-in lists in force")
        << "brackwise.toml" << QByteArray("extend-double-tags = [\"foo\"]\ntag-file = \"x\"\n")
        << ":2:1: unknown key 'tag-file'; the built-in tag lists are in force."
        << QStringList{fooUnknown, divUnclosed};
    // Each "a." is two characters, so the dot after the 128th part is at column 256, where the
    // limit on nesting stops the parser. The input must end in a message and not in a stack
    // overflow.
    QTest::newRow("a brackwise.toml too deep to parse: the built-in lists in force")
        << "brackwise.toml" << QByteArray("a.").repeated(50000) + "b = 1\n"
        << ":1:256: nested more than 128 levels deep (the parts of dotted keys, arrays and "
           "inline tables together); the built-in tag lists are in force."
        << QStringList{fooUnknown, divUnclosed};
    // A broken baseline does not affect brackwise.toml: <foo> is still a known tag, and only the
    // unclosed <div> is reported.
    QTest::newRow("a broken baseline: the project's lists still hold")
        << "brackwise-suppressions.json" << QByteArray("{not json")
        << "': not JSON: unterminated object at byte 2; the faults are shown without the baseline."
        << QStringList{divUnclosed};
}

void TestLspProject::shouldShowABrokenProjectFileAndGoOn()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QFETCH(QStringList, expected);
    const QString config = QDir(rootPath()).filePath("brackwise.toml");
    QVERIFY(writeFile(config, "extend-double-tags = [\"foo\"]\n"));
    QVERIFY(writeFile(QDir(rootPath()).filePath("default.txt"), "\n<div>"));
    const QString uri = uriOf(QDir(rootPath()).filePath("page.html"));
    LspClient client;
    QVERIFY(client.initialize(rootParams()));
    client.send(openNotification(uri, page));
    const std::optional<QJsonObject> good = client.waitForDiagnostics(uri);
    QVERIFY(good);
    // The starting point is a valid project in which <foo> is known, so its return in the first
    // two rows shows that the built-in lists took over.
    QCOMPARE(diagnosticLines(*good), QStringList{divUnclosed});

    // A mistake: the editor is told what still holds, and the check goes on.
    const QString broken = QDir(rootPath()).filePath(file);
    QVERIFY(writeFile(broken, content));
    client.send(watchedChange(broken));
    const std::optional<QJsonObject> shown = client.waitFor(
        [](const QJsonObject &m) { return m.value("method") == "window/showMessage"; });
    QVERIFY(shown);
    const QJsonObject params = shown->value("params").toObject();
    // Type 1 is an error in the protocol's message types.
    QCOMPARE(params.value("type"), QJsonValue(1));
    const QString shownMessage = params.value("message").toString();
    // The temporary folder's path differs from run to run, so the test looks for the file's name
    // and compares the end of the message.
    QVERIFY2(shownMessage.contains(file) && shownMessage.endsWith(message),
             qPrintable(shownMessage));
    const std::optional<QJsonObject> after = client.waitForDiagnostics(uri);
    QVERIFY(after);
    QCOMPARE(diagnosticLines(*after), expected);

    // Told once: a change of the document brings no second message.
    client.send(changeNotification(uri, 2, QJsonArray{rangeChange(0, 0, 0, 0, " ")}));
    // The edit makes the server check again with the broken file still in place, which is when a
    // repeated message would be sent.
    QVERIFY(client.waitForDiagnostics(uri));
    client.send(LspClient::request(2, "shutdown"));
    for (const QJsonObject &message : client.messagesUntilResponse(2))
        QVERIFY(message.value("method") != "window/showMessage");
}

// The server and brackwise-check share one resolver of a file's settings
// and one check of a page: the diagnostics of a page on disk are the faults
// brackwise-check reports for it, in the same order, with the same lines,
// severities and sentences.
void TestLspProject::shouldReportWhatTheCommandLineReports_data()
{
    QTest::addColumn<Files>("files");
    QTest::addColumn<QByteArray>("content"); // of page.html

    // The settings pull in different directions: one tag is made known, unknown tags become errors
    // and unclosed comments are turned off. A side that missed one of them would give a different
    // list.
    const QByteArray config = "extend-double-tags = [\"my-widget\"]\n"
                              "[severity]\nunknown-tag = \"error\"\nunclosed-comment = \"off\"\n";
    const QByteArray baseline = "{\"page.html\": {\"stray-closing-tag\": {\"count\": 1}}}";
    // The first directive hides <foo>, the baseline counts the </i>, and <bar> stays as an error.
    // The directive with the kind "nonsense" must be reported by both programs.
    const QByteArray page = "<!-- brackwise-disable-next-line unknown-tag -- vendor -->\n"
                            "<foo>x</foo>\n"
                            "<div><section><b>\n"
                            "</i>\n"
                            "<my-widget><bar>\n"
                            "<!-- brackwise-disable-line nonsense -->\n"
                            "<!-- never closed\n";
    QTest::newRow("directives, a baseline and a brackwise.toml")
        << Files{{"brackwise.toml", config}, {"brackwise-suppressions.json", baseline}} << page;
    QTest::newRow("one fault more than the baseline counts")
        << Files{{"brackwise.toml", config}, {"brackwise-suppressions.json", baseline}}
        << page + "</em>\n";
    // The lists are compared without sorting, so this row shows whether both programs put faults
    // in the same order when inner elements end before outer ones.
    QTest::newRow("elements closed in the reverse order of their faults, no project")
        << Files{} << QByteArray("<ul><li>a<li><p>b</ul>\n<table><tr><td>\n");
    QTest::newRow("omitted end tags allowed by brackwise.toml")
        << Files{{"brackwise.toml", "allow-omitted-end-tags = true\n"}}
        << QByteArray("<ul><li>a<li><span>b</ul>\n</p>\n");
}

void TestLspProject::shouldReportWhatTheCommandLineReports()
{
    QFETCH(Files, files);
    QFETCH(QByteArray, content);
    // The command line reads the page from disk, so it is written along with the project's files.
    files.insert("page.html", content);
    for (auto it = files.begin(); it != files.end(); ++it)
        QVERIFY(writeFile(QDir(rootPath()).filePath(it.key()), it.value()));
    // The page is named relative to the root and checked from there, which matches the key
    // "page.html" in the baseline.
    const CheckRun run = runCheck({"--format", "json", "page.html"}, QByteArray(), rootPath());
    // Exit code 2 is taken as a failed run. Other codes pass, since the page is meant to have
    // faults.
    QVERIFY2(run.finished && run.exitCode != 2, run.err.constData());
    const QStringList expected = commandLineLines(run.out);
    // Without this, two empty lists would agree and the row would test nothing.
    QVERIFY(!expected.isEmpty());

    const QString uri = uriOf(QDir(rootPath()).filePath("page.html"));
    LspClient client;
    QVERIFY(client.initialize(rootParams()));
    // The same bytes that were written to disk are sent as the document's text, so that a
    // difference can come only from the two programs.
    client.send(openNotification(uri, QString::fromUtf8(content)));
    const std::optional<QJsonObject> publication = client.waitForDiagnostics(uri);
    QVERIFY(publication);
    QCOMPARE(withoutEnds(diagnosticLines(*publication)), expected);
}

// Needs no GUI. The .moc include after it belongs to the Q_OBJECT class defined in this file.
QTEST_GUILESS_MAIN(TestLspProject)
#include "tst_lspproject.moc"

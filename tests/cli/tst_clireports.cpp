/*
 * Runs the checker as a child process on fixture pages, standard input and small generated pages,
 * then parses what it writes on stdout. Each report is turned back into lines of the text format,
 * so one expectation can serve several formats, or its JSON or XML is inspected directly. Small
 * helpers fix the arguments and the working directory and dig out the parts of a SARIF log that
 * several tests need. Tests that create pages share one temporary folder and keep apart by using
 * subfolders of their own.
 */
#include "checkprocess.h"
#include "reportparsing.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>
#include <QtTest>

// The report formats for code review (SARIF, checkstyle, GitLab Code
// Quality), read back and compared with the text output of the same run.
class TestCliReports : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before the other slots and runs none of them if it fails, so what they
    // all rely on is checked here.
    void initTestCase();
    // Qt Test calls the slot ending in _data first to fill a table, then calls the slot of the
    // same name once for each row. The names must match apart from that ending, and the types in
    // addColumn must match those in QFETCH.
    void shouldMatchTheTextOutputInEveryFormat_data();
    void shouldMatchTheTextOutputInEveryFormat();
    void shouldWriteAnEmptyDocumentWhenNoPageIsFound_data();
    void shouldWriteAnEmptyDocumentWhenNoPageIsFound();
    void shouldListEveryCheckedFileInCheckstyle();
    void shouldReplaceCharactersXmlCannotCarry_data();
    void shouldReplaceCharactersXmlCannotCarry();
    void shouldCarryControlCharactersIntact_data();
    void shouldCarryControlCharactersIntact();
    void shouldEscapeGithubCommandValues_data();
    void shouldEscapeGithubCommandValues();
    void shouldGiveGithubColumnsForMarksOnOneLine_data();
    void shouldGiveGithubColumnsForMarksOnOneLine();
    void shouldLocateSarifResultsInCodePoints_data();
    void shouldLocateSarifResultsInCodePoints();
    void shouldGiveSarifRelatedLocations_data();
    void shouldGiveSarifRelatedLocations();
    void shouldGiveSarifArtifactUris_data();
    void shouldGiveSarifArtifactUris();
    void shouldGiveTheWorkingDirectoryAsSourceRoot();
    void shouldDescribeEveryFaultKindAsSarifRule();
    void shouldReportUnreadablePathsAsSarifNotifications_data();
    void shouldReportUnreadablePathsAsSarifNotifications();
    void shouldKeepGitlabFingerprintsAcrossUnrelatedEdits_data();
    void shouldKeepGitlabFingerprintsAcrossUnrelatedEdits();

    void shouldWriteAPageOfVeryManyFaultsInEveryFormat_data();
    void shouldWriteAPageOfVeryManyFaultsInEveryFormat();

private:
    // Deleted with its contents when the test object is destroyed. A new test needs a subfolder
    // name not used here yet, because files left by one test stay until the end of the run.
    QTemporaryDir dir;
};

namespace {

// In characters <i> starts at column 5, in UTF-8 bytes at 7, so a format that counted bytes would
// disagree with the text output.
const char standardInputText[] = "\xc3\xa9t\xc3\xa9 <i>x</b>";

// Two folders (one with a space and a non-ASCII name in it), CRLF line ends
// and non-ASCII text before faults, a path that cannot be read, standard
// input and an absolute path (to a copy of a page: each file is checked once).
QStringList fixtureArguments(const QString &format)
{
    return {"--format",
            format,
            "pages",
            "more pages",
            "missing.html",
            "-",
            fixturePath("reports/elsewhere/index.html")};
}

// The third argument of runCheck is the working directory of the child process, which makes
// "pages" and "missing.html" relative to the fixture folder.
CheckRun runOnFixtures(const QString &format)
{
    return runCheck(fixtureArguments(format), standardInputText, fixturePath("reports"));
}

// A missing key or index yields an empty object in Qt's JSON classes, not a crash, so a malformed
// log shows up as a failed comparison in the caller.
QJsonObject sarifRun(const QByteArray &output)
{
    return parseJsonDocument(output).object().value("runs").toArray().at(0).toObject();
}

// Suits documents with a single fault; with several, the later results are ignored.
QJsonObject firstResultLocation(const QByteArray &output)
{
    return sarifPhysicalLocation(sarifRun(output).value("results").toArray().at(0).toObject());
}

// The text as a JSON string holds it, without its quotes.
QByteArray inJson(const QString &text)
{
    // QJsonDocument takes an array or an object at its top level, so the string is wrapped in an
    // array and two characters are cut from each end. The text a\b gives ["a\\b"], 8 characters,
    // and mid(2, 4) leaves a\\b.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(2, array.size() - 4);
}

// Keeps the order and the duplicates of the report, so the caller can check the number of issues
// and their uniqueness separately.
QStringList gitlabFingerprints(const QByteArray &output)
{
    QStringList fingerprints;
    for (const QJsonValue &issue : parseJsonDocument(output).array())
        fingerprints << issue.toObject().value("fingerprint").toString();
    return fingerprints;
}

} // namespace

void TestCliReports::initTestCase()
{
    QVERIFY(dir.isValid());
    // The fixtures need one path that cannot be read: the exit code 2 and the message on stderr
    // depend on it. A file put there by mistake would change both.
    QVERIFY(!QFile::exists(fixturePath("reports/missing.html")));
}

void TestCliReports::shouldMatchTheTextOutputInEveryFormat_data()
{
    QTest::addColumn<QString>("format");
    // False for a format that gives lines but no columns; the columns are then stripped from the
    // text output before comparing.
    QTest::addColumn<bool>("hasColumns");

    QTest::newRow("json") << "json" << true;
    QTest::newRow("sarif") << "sarif" << true;
    QTest::newRow("checkstyle") << "checkstyle" << true;
    QTest::newRow("gitlab") << "gitlab" << false;
    QTest::newRow("github") << "github" << true;
}

void TestCliReports::shouldMatchTheTextOutputInEveryFormat()
{
    QFETCH(QString, format);
    QFETCH(bool, hasColumns);

    // The text run is the yardstick. It is pinned by a few literal checks below, so that two
    // outputs wrong in the same way, or both empty, do not pass as equal.
    const CheckRun text = runOnFixtures("text");
    const CheckRun report = runOnFixtures(format);

    QVERIFY(text.finished);
    QVERIFY(report.finished);
    const QStringList textLines = textLinesOf("text", text.out);
    QCOMPARE(textLines.size(), 11);
    QVERIFY(text.out.contains(shownPath("pages/index.html").toUtf8() +
                              ":3:17: error: Element <b> is not closed."));
    // The file name is split into two literals because a hex escape takes in as many hex digits as
    // follow: "\xbcber" would swallow the b and the e.
    QVERIFY(text.out.contains(shownPath(QString::fromUtf8("more pages/\xc3\xbc"
                                                          "ber list.htm"))
                                  .toUtf8() +
                              ":5:1: error:"));
    // SARIF's URIs and GitLab's paths keep '/' where the text shows '\' on Windows.
    QCOMPARE(shownTextLines(textLinesOf(format, report.out)),
             hasColumns ? textLines : withoutColumns(textLines));
    // The unreadable path decides the exit code, although there are faults too; with every path
    // readable the same kind of run ends with 1.
    QCOMPARE(report.exitCode, 2);
    // Messages and the summary go to stderr in the same words whatever the format, which leaves
    // stdout to the report alone.
    QCOMPARE(report.err, text.err);
    // The five files are two in "pages", one in "more pages", standard input and the absolute
    // path. The missing file is not counted.
    QVERIFY(report.err.endsWith("11 faults in 5 files; 4 are omitted end tags, which "
                                "--allow-omitted-end-tags leaves out\n"));
}

// There is no row for github: it prints bare command lines, with no document around them that
// could be empty.
void TestCliReports::shouldWriteAnEmptyDocumentWhenNoPageIsFound_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("expected"); // what follows the format's opening

    QTest::newRow("json") << "json" << QByteArray("{\"files\":[\n]}\n");
    // SARIF has no results here but still records the failure, as an unsuccessful invocation with
    // a notification. ABS and PATH are placeholders that the test fills in, since the temporary
    // folder has a new name on each run.
    QTest::newRow("sarif") << "sarif"
                           << QByteArray("\"results\":[\n],\"invocations\":[{"
                                         "\"executionSuccessful\":false,"
                                         "\"toolExecutionNotifications\":[{\"level\":\"error\","
                                         "\"locations\":[{\"physicalLocation\":{"
                                         "\"artifactLocation\":{\"uri\":\"ABS\"}}}],"
                                         "\"message\":{\"text\":\"no .html, .htm or .xhtml file "
                                         "under 'PATH'\"}}]}]}\n]}\n");
    QTest::newRow("checkstyle") << "checkstyle"
                                << QByteArray("<checkstyle version=\"4.3\">\n"
                                              "</checkstyle>\n");
    QTest::newRow("gitlab") << "gitlab" << QByteArray("[\n]\n");
}

void TestCliReports::shouldWriteAnEmptyDocumentWhenNoPageIsFound()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, expected);
    const QString empty = dir.filePath("empty");
    QVERIFY(QDir().mkpath(empty));
    // The same folder appears twice in different forms: as a percent-encoded file URL, and as the
    // displayed path inside a JSON string, where a Windows backslash has to be doubled.
    expected.replace("ABS", QUrl::fromLocalFile(empty).toString(QUrl::FullyEncoded).toUtf8());
    expected.replace("PATH", inJson(shownPath(empty)));

    const CheckRun run = runCheck({"--format", format, empty});

    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 2); // a folder with no page is an error
    // Only the end is compared, as the table leaves out each format's opening. A failure prints
    // the last 200 bytes.
    QVERIFY2(run.out.endsWith(expected), run.out.right(200).constData());
    QCOMPARE(run.err, "brackwise-check: no .html, .htm or .xhtml file under '" +
                          shownPath(empty).toUtf8() + "'\n0 faults in 0 files\n");
}

// Checks two things the text output cannot show: which files were looked at, and the kind of each
// fault. The kinds come from the JSON report of an equal run.
void TestCliReports::shouldListEveryCheckedFileInCheckstyle()
{
    const CheckRun checkstyle = runOnFixtures("checkstyle");
    const CheckRun json = runOnFixtures("json");

    QVERIFY(checkstyle.finished);
    QVERIFY(checkstyle.out.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                      "<checkstyle version=\"4.3\">\n"));
    QStringList files;
    QStringList sources;
    QXmlStreamReader reader(checkstyle.out);
    while (!reader.atEnd()) {
        // Attributes can be read only while the reader stands on a start element, so other tokens
        // are skipped.
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == QLatin1String("file"))
            files << reader.attributes().value("name").toString();
        if (reader.name() == QLatin1String("error"))
            sources << reader.attributes().value("source").toString();
    }
    // atEnd() is also true after a parse error, so without this check a report broken halfway
    // would look like a short one.
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
    // A folder's pages come in name order at the place where the folder was given. The missing
    // file has no entry, and standard input is listed as "-".
    QCOMPARE(files, shownPaths({"pages/clean.html", "pages/index.html",
                                QString::fromUtf8("more pages/\xc3\xbc"
                                                  "ber list.htm"),
                                "-", fixturePath("reports/elsewhere/index.html")}));
    // Flattened over all files in document order, so a fault that is lost, added or moved makes
    // the lists differ.
    QStringList kinds;
    for (const QJsonValue &file : parseJsonDocument(json.out).object().value("files").toArray()) {
        for (const QJsonValue &fault : file.toObject().value("faults").toArray())
            kinds << "brackwise." + fault.toObject().value("kind").toString();
    }
    QCOMPARE(sources, kinds);
}

// The NUL row passes its length, 12, because a QByteArray built from a plain literal would end at
// the first zero byte. The 12 bytes are the byte order mark and five UTF-16 units: <, a, NUL, z
// and >.
void TestCliReports::shouldReplaceCharactersXmlCannotCarry_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("message");

    QTest::newRow("control character in a tag")
        << QByteArray("<a\x01z>") << QStringLiteral("Tag <a\uFFFDz> is in neither tag list.");
    // In UTF-16: a zero byte at the start of a UTF-8 file makes it binary.
    QTest::newRow("NUL in a tag") << QByteArray("\xFF\xFE<\0a\0\0\0z\0>\0", 12)
                                  << QStringLiteral("Tag <a\uFFFDz> is in neither tag list.");
    // The replacement character may also be in the page itself and has to pass unchanged, as do &
    // and the quote, which the XML has to escape.
    QTest::newRow("characters XML allows stay")
        << QByteArray("<a\xc3\xa9\xef\xbf\xbd&\"z>")
        << QStringLiteral("Tag <a\u00e9\uFFFD&\"z> is in neither tag list.");
}

void TestCliReports::shouldReplaceCharactersXmlCannotCarry()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, message);

    // With no path given the checker reads standard input and names it "-" in the report.
    const CheckRun run = runCheck({"--format", "checkstyle"}, document);

    QVERIFY(run.finished);
    QCOMPARE(textLinesOf("checkstyle", run.out), QStringList{"-:1:1: warning: " + message});
    // A second pass over the raw output with Qt's own reader, which rejects characters that XML
    // forbids, shows that the document is well-formed to its end.
    QXmlStreamReader reader(run.out);
    while (!reader.atEnd())
        reader.readNext();
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
}

void TestCliReports::shouldCarryControlCharactersIntact_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("tag"); // as the report carries it

    const QByteArray escape("<x\x1b]0;pwned\x07x>");
    // Split before the 2 so that the escape \x9b does not take it in as another hex digit. The
    // bytes are U+0085 and U+009B in UTF-8.
    const QByteArray c1("<a\xc2\x85\xc2\x9b" "2J>");
    const QByteArray del("\xFF\xFE<\0a\0\x7f\0\0\0z\0>\0", 14); // UTF-16LE: not binary
    // Each JSON format has to return all three tags exactly, NUL included, hence the explicit
    // length of 6 for the last expected string.
    for (const char *format : {"json", "sarif", "gitlab"}) {
        QTest::addRow("%s: escape sequence", format)
            << format << escape << QStringLiteral("<x\u001b]0;pwned\u0007x>");
        QTest::addRow("%s: C1 controls", format) << format << c1 << QStringLiteral("<a\u0085\u009b2J>");
        QTest::addRow("%s: DEL and NUL", format) << format << del << QString::fromUtf8("<a\x7f\0z>", 6);
    }
    // XML 1.0 cannot carry C0 controls even as references; DEL and C1 it can.
    QTest::newRow("checkstyle: escape sequence")
        << "checkstyle" << escape << QStringLiteral("<x\uFFFD]0;pwned\uFFFDx>");
    QTest::newRow("checkstyle: C1 controls") << "checkstyle" << c1 << QStringLiteral("<a\u0085\u009b2J>");
    QTest::newRow("checkstyle: DEL and NUL")
        << "checkstyle" << del << QStringLiteral("<a\u007f\uFFFDz>");
}

// The machine formats escape by their own rules: the reader gets the tag back.
void TestCliReports::shouldCarryControlCharactersIntact()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, document);
    QFETCH(QString, tag);

    const CheckRun run = runCheck({"--format", format}, document);

    QVERIFY(run.finished);
    // GitLab's report has no columns, so the expected line starts "-:1:" there and "-:1:1:" in the
    // other formats.
    QCOMPARE(textLinesOf(format, run.out),
             QStringList{QStringLiteral("-:1%1: warning: Tag %2 is in neither tag list.")
                             .arg(format == QLatin1String("gitlab") ? "" : ":1", tag)});
    // The reader getting the tag back is not enough: the bytes ESC and BEL must be absent from the
    // report as written, or a terminal showing it would obey them.
    QVERIFY2(!run.out.contains('\x1b') && !run.out.contains('\x07'), run.out.constData());
}

// The path is a property of the command, where comma and colon separate things, so they are
// encoded along with percent sign, line feed and carriage return. In the message after the second
// "::" commas and colons stay as they are.
void TestCliReports::shouldEscapeGithubCommandValues_data()
{
    QTest::addColumn<QString>("name");     // given for standard input
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QByteArray>("expected"); // the whole command

    // endColumn names the last character of the mark, not the one after it: <foo> fills columns 1
    // to 5. SARIF's endColumn is one higher for the same mark.
    QTest::newRow("plain") << "site/index.html" << QByteArray("<foo>")
                           << QByteArray("::warning file=site/index.html,line=1,col=1,endLine=1,"
                                         "endColumn=5,title=unknown-tag::Tag <foo> is in neither "
                                         "tag list.\n");
    QTest::newRow("comma, colon and percent sign in the path")
        << "a,b:c%d.html" << QByteArray("<b>")
        << QByteArray("::error file=a%2Cb%3Ac%25d.html,line=1,col=1,endLine=1,endColumn=3,"
                      "title=unclosed-element::Element <b> is not closed.\n");
    QTest::newRow("line feed and carriage return in the path")
        << "a\nb\rc.html" << QByteArray("<b>")
        << QByteArray("::error file=a%0Ab%0Dc.html,line=1,col=1,endLine=1,endColumn=3,"
                      "title=unclosed-element::Element <b> is not closed.\n");
    // A literal %0A in the page must come out as %250A, since the reader would otherwise decode it
    // to a line feed. The end column, 11, counts the tag before encoding.
    QTest::newRow("percent sign, colons and commas in the tag")
        << "t.html" << QByteArray("<a%0A::b,c>")
        << QByteArray("::warning file=t.html,line=1,col=1,endLine=1,endColumn=11,"
                      "title=unknown-tag::Tag <a%250A::b,c> is in neither tag list.\n");
    // Control characters become visible text such as \x1b, four characters each, yet endColumn
    // stays 7, the length of the tag in the page.
    QTest::newRow("control characters in the path and the tag")
        << "\x1b]0;x\x07.html" << QByteArray("<a\x1b[2J>")
        << QByteArray("::warning file=\\x1b]0;x\\x07.html,line=1,col=1,endLine=1,endColumn=7,"
                      "title=unknown-tag::Tag <a\\x1b[2J> is in neither tag list.\n");
}

void TestCliReports::shouldEscapeGithubCommandValues()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, document);
    QFETCH(QByteArray, expected);

    const CheckRun run = runCheck({"--format", "github", "--stdin-filename", name}, document);

    QVERIFY(run.finished);
    QCOMPARE(run.out, expected);
    // Takes the part before the first ": ", so "t.html:1:1: warning: ..." gives "t.html:1:1". The
    // row with control characters is left out because their visible form is not turned back into
    // the original name.
    if (!name.contains('\x1b')) // what the runner reads back
        QCOMPARE(textLinesOf("github", run.out).value(0).section(": ", 0, 0), name + ":1:1");
}

// Columns are given only when the mark stays on one line; otherwise the command has just line and
// endLine.
void TestCliReports::shouldGiveGithubColumnsForMarksOnOneLine_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QByteArray>("place");

    // The two letters take four bytes but count as two columns, so <b> runs from 3 to 5.
    QTest::newRow("after non-ASCII text") << QByteArray("\xc3\xa9\xc3\xa9<b>")
                                          << QByteArray("line=1,col=3,endLine=1,endColumn=5");
    QTest::newRow("a '<' with no '>' over two lines")
        << QByteArray("x\n<foo\r\nbar") << QByteArray("line=2,endLine=3");
    QTest::newRow("unclosed comment to the end of a line")
        << QByteArray("ab\n<!-- x\n") << QByteArray("line=2,endLine=2");
}

void TestCliReports::shouldGiveGithubColumnsForMarksOnOneLine()
{
    QFETCH(QByteArray, document);
    QFETCH(QByteArray, place);

    const CheckRun run = runCheck({"--format", "github"}, document);

    QVERIFY(run.finished);
    // The commas and the names on both sides pin the whole group: a col or endColumn slipping into
    // a row without columns would break the match.
    QVERIFY2(run.out.contains("file=-," + place + ",title="), run.out.constData());
}

void TestCliReports::shouldLocateSarifResultsInCodePoints_data()
{
    QTest::addColumn<QByteArray>("document");
    // "startLine:startColumn-endLine:endColumn @charOffset+charLength"
    QTest::addColumn<QString>("expected");

    // The end is exclusive here: <b> starts at column 2, is 3 long and ends at 5. Offsets count
    // from 0, lines and columns from 1.
    QTest::newRow("after non-ASCII text") << QByteArray("\xc3\xa9<b>") << "1:2-1:5 @1+3";
    // The emoji is one code point but two UTF-16 units, as QString holds it. Counting units would
    // give column 3 and offset 2.
    QTest::newRow("after a character outside the BMP")
        << QByteArray("\xf0\x9f\x98\x80<foo>") << "1:2-1:7 @1+5";
    QTest::newRow("a tag cut at its CRLF line end") << QByteArray("x\n<foo\r\nbar>") << "2:1-2:6 @2+5";
    QTest::newRow("unclosed comment to the end of the text")
        << QByteArray("ab\r\n<!-- \xf0\x9f\x98\x80\r\n") << "2:1-3:1 @4+8";
    QTest::newRow("unterminated tag at the very end") << QByteArray("x\r<") << "2:1-2:2 @2+1";
}

void TestCliReports::shouldLocateSarifResultsInCodePoints()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, expected);

    const CheckRun run = runCheck({"--format", "sarif"}, document);

    QVERIFY(run.finished);
    // Tells the reader of the log how columns are counted. It has to agree with the numbers
    // checked below, or viewers would mark the wrong text.
    QCOMPARE(sarifRun(run.out).value("columnKind").toString(), QStringLiteral("unicodeCodePoints"));
    const QJsonObject region = firstResultLocation(run.out).value("region").toObject();
    // A property that is absent reads as 0, which no expected value here contains.
    const QString found = QStringLiteral("%1:%2-%3:%4 @%5+%6")
                              .arg(region.value("startLine").toInt())
                              .arg(region.value("startColumn").toInt())
                              .arg(region.value("endLine").toInt())
                              .arg(region.value("endColumn").toInt())
                              .arg(region.value("charOffset").toInt())
                              .arg(region.value("charLength").toInt());
    QCOMPARE(found, expected);
}

void TestCliReports::shouldGiveSarifRelatedLocations_data()
{
    QTest::addColumn<QByteArray>("document");
    // Each result's rule, and its related locations as
    // "id startLine:startColumn-endLine:endColumn @charOffset+charLength: message"
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("a stray closing tag: its element, and the tag that ended it")
        << QByteArray("<div><p>open\n\xc3\xa9<blockquote>\n<p>ok</p>stray</p></blockquote></div>")
        << QStringList{"omitted-end-tag",
                       "1 2:2-2:14 @14+12: The tag at which HTML ends the element.",
                       "stray-closing-tag",
                       "1 1:6-1:9 @5+3: The start tag of the element that HTML had ended.",
                       "2 2:2-2:14 @14+12: The tag at which HTML ended that element."};
    // The first fault has no related location because the end of the text, not a tag, ends the
    // body element.
    QTest::newRow("a merged start tag: the element it merges into")
        << QByteArray("<body>\n<body class=\"x\">")
        << QStringList{"omitted-end-tag", "merged-start-tag",
                       "1 1:1-1:7 @0+6: The open element that HTML merges the tag into."};
    QTest::newRow("an element that the end of the text ends: none")
        << QByteArray("<div>") << QStringList{"unclosed-element"};
}

void TestCliReports::shouldGiveSarifRelatedLocations()
{
    QFETCH(QByteArray, document);
    QFETCH(QStringList, expected);

    // The name given for standard input must show up in the related locations as well, not just in
    // the main one.
    const CheckRun run = runCheck({"--format", "sarif", "--stdin-filename", "page.html"},
                                  document);

    QVERIFY(run.finished);
    QStringList found;
    for (const QJsonValue &value : sarifRun(run.out).value("results").toArray()) {
        const QJsonObject result = value.toObject();
        found << result.value("ruleId").toString();
        for (const QJsonValue &related : result.value("relatedLocations").toArray()) {
            const QJsonObject location = related.toObject();
            const QJsonObject physical = location.value("physicalLocation").toObject();
            const QJsonObject region = physical.value("region").toObject();
            QCOMPARE(pathOfArtifact(physical.value("artifactLocation").toObject()),
                     QStringLiteral("page.html"));
            // The message is filled in last, so a percent sign and digit in it could not be taken
            // for a place marker by a later arg().
            found << QStringLiteral("%1 %2:%3-%4:%5 @%6+%7: %8")
                         .arg(location.value("id").toInt())
                         .arg(region.value("startLine").toInt())
                         .arg(region.value("startColumn").toInt())
                         .arg(region.value("endLine").toInt())
                         .arg(region.value("endColumn").toInt())
                         .arg(region.value("charOffset").toInt())
                         .arg(region.value("charLength").toInt())
                         .arg(location.value("message").toObject().value("text").toString());
        }
    }
    // Rules and related locations share one flat list, so a location attached to the wrong result
    // changes the order and fails.
    QCOMPARE(found, expected);
}

void TestCliReports::shouldGiveSarifArtifactUris_data()
{
    QTest::addColumn<QString>("path"); // "ABS/" stands for the working directory
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("uriBaseId");

    const QString root = QStringLiteral("%SRCROOT%");
    QTest::newRow("relative path") << "pages/index.html"
                                   << "pages/index.html" << root;
    QTest::newRow("space and non-ASCII letters")
        << QString::fromUtf8("my pages/\xc3\xa4 b.html") << "my%20pages/%C3%A4%20b.html" << root;
    // Left as it is, "a:" at the start of a relative reference would be read as a URI scheme.
    QTest::newRow("colon in the first segment") << "a:b.html"
                                                << "a%3Ab.html" << root;
    QTest::newRow("percent sign and hash") << "50%#1.html"
                                           << "50%25%231.html" << root;
    // The path is not normalised, so a reader of the log finds the file under the name given on
    // the command line.
    QTest::newRow("dot segments kept as given") << "./x/../y.html"
                                                << "./x/../y.html" << root;
    // An absolute path is a full file URL and has no base; the null string matches an absent
    // uriBaseId.
    QTest::newRow("absolute path") << "ABS/abs page#1.html"
                                   << "ABS/abs%20page%231.html" << QString();
    QTest::newRow("standard input") << "-"
                                    << "file:///dev/stdin" << QString();
}

void TestCliReports::shouldGiveSarifArtifactUris()
{
    QFETCH(QString, path);
    QFETCH(QString, uri);
    QFETCH(QString, uriBaseId);
#ifdef Q_OS_WIN
    // Must come before "ABS/" is replaced: a Windows working directory has a colon after its drive
    // letter, and the absolute path would be skipped too.
    if (path.contains(':'))
        QSKIP("a Windows file name cannot hold ':'");
#endif
    const QString work = dir.filePath("uris");
    const QString workUri = QUrl::fromLocalFile(work).toString(QUrl::FullyEncoded);
    path.replace("ABS/", work + '/');
    uri.replace("ABS/", workUri + '/');
    if (path != QLatin1String("-")) {
        // Creates the working directory, and in it the folder x, which "./x/../y.html" passes
        // through and which some systems require to exist.
        QVERIFY(QDir().mkpath(work + "/x"));
        QVERIFY(writeFile(QDir(work).absoluteFilePath(path), "<foo>"));
    }

    const CheckRun run = runCheck({"--format", "sarif", path}, "<foo>", work);

    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 0); // a warning alone passes
    const QJsonObject artifact = firstResultLocation(run.out).value("artifactLocation").toObject();
    QCOMPARE(artifact.value("uri").toString(), uri);
    QCOMPARE(artifact.value("uriBaseId").toString(), uriBaseId);
    // Going back from URI to path checks the encoding from the other side, without the expected
    // strings of the table.
    QCOMPARE(pathOfArtifact(artifact), path);
}

void TestCliReports::shouldGiveTheWorkingDirectoryAsSourceRoot()
{
    const QString work = dir.filePath("work dir \xc3\xa9");
    QVERIFY(QDir().mkpath(work));

    const CheckRun run = runCheck({"--format", "sarif", "-"}, "<p>", work);

    QVERIFY(run.finished);
    const QString root = sarifRun(run.out)
                             .value("originalUriBaseIds")
                             .toObject()
                             .value("%SRCROOT%")
                             .toObject()
                             .value("uri")
                             .toString();
    // The slash at the end is needed: relative URIs resolve against the last slash of the base, so
    // without it the folder's own name would be dropped.
    QCOMPARE(root, QUrl::fromLocalFile(work + '/').toString(QUrl::FullyEncoded));
    QVERIFY(root.startsWith("file:///"));
    // Spelled out by hand, so the encoding of the space and the accented letter does not rest on
    // QUrl alone.
    QVERIFY(root.endsWith("/work%20dir%20%C3%A9/"));
}

void TestCliReports::shouldDescribeEveryFaultKindAsSarifRule()
{
    const QString folder = dir.filePath("kinds");
    // Pages chosen to bring out nine different kinds between them, for instance <foo> an unknown
    // tag and <b> an unclosed element. A page may yield more than one fault.
    const QByteArrayList pages{"<!-- x", "<?php", "a <b",  "</p>",        "<b>",
                               "<foo>",  "a < b", "<p>x", "<body><body>"};
    for (int i = 0; i < pages.size(); ++i)
        QVERIFY(writeFile(QStringLiteral("%1/%2.html").arg(folder).arg(i), pages.at(i)));

    const CheckRun run = runCheck({"--format", "sarif", folder});

    QVERIFY(run.finished);
    const QJsonObject log = parseJsonDocument(run.out).object();
    QCOMPARE(log.value("version").toString(), QStringLiteral("2.1.0"));
    QVERIFY(log.value("$schema").toString().endsWith("sarif-2.1.0.json"));
    const QJsonObject driver =
        sarifRun(run.out).value("tool").toObject().value("driver").toObject();
    QCOMPARE(driver.value("name").toString(), QStringLiteral("brackwise-check"));
    QCOMPARE(driver.value("semanticVersion").toString(), QStringLiteral("1.0.0"));
    const QJsonArray rules = driver.value("rules").toArray();
    QStringList ruleSummaries;
    for (const QJsonValue &value : rules) {
        const QJsonObject rule = value.toObject();
        // Also fails when a text is missing, since an empty string does not end in a full stop.
        for (const char *text : {"shortDescription", "fullDescription", "help"})
            QVERIFY2(rule.value(text).toObject().value("text").toString().endsWith('.'), text);
        QVERIFY(!rule.value("name").toString().isEmpty());
        ruleSummaries
            << rule.value("id").toString() + ' ' +
                   rule.value("defaultConfiguration").toObject().value("level").toString();
    }
    // The order counts, as results refer to rules by index. The list has its own parentheses
    // because the preprocessor would otherwise split the macro's arguments at the commas inside
    // the braces.
    QCOMPARE(ruleSummaries, (QStringList{"unclosed-comment error", "unclosed-instruction error",
                                         "unterminated-tag error", "stray-closing-tag error",
                                         "unclosed-element error", "unknown-tag warning",
                                         "unclosed-template-tag error", "unclosed-template-block error",
                                         "stray-template-end error", "omitted-end-tag warning",
                                         "bare-less-than warning", "merged-start-tag error",
                                         "unused-directive warning", "invalid-directive warning"}));
    QSet<QString> kindsFound;
    for (const QJsonValue &value : sarifRun(run.out).value("results").toArray()) {
        const QJsonObject result = value.toObject();
        // An absent ruleIndex becomes -1, which finds no rule and fails below; the usual default
        // of 0 would point at the first rule and could pass by chance.
        const QJsonObject rule = rules.at(result.value("ruleIndex").toInt(-1)).toObject();
        QCOMPARE(rule.value("id").toString(), result.value("ruleId").toString());
        QCOMPARE(result.value("level").toString(),
                 rule.value("defaultConfiguration").toObject().value("level").toString());
        kindsFound << result.value("ruleId").toString();
    }
    // Five of the 14 rules, those on template tags and blocks and on directives, are described but
    // not triggered by these pages.
    QCOMPARE(kindsFound.size(), 9);
}

void TestCliReports::shouldReportUnreadablePathsAsSarifNotifications_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QStringList>("unreadable");

    QTest::newRow("all read") << QStringList{"pages"} << QStringList{};
    // Unreadable paths stand on both sides of a good one, so the run has to go on after the first,
    // and the slash at the end of a folder has to survive the trip through the URI.
    QTest::newRow("a missing file and a missing folder")
        << QStringList{"missing.html", "pages", "missing dir/"}
        << QStringList{"missing.html", "missing dir/"};
}

void TestCliReports::shouldReportUnreadablePathsAsSarifNotifications()
{
    QFETCH(QStringList, paths);
    QFETCH(QStringList, unreadable);

    const CheckRun run =
        runCheck(QStringList{"--format", "sarif"} + paths, QByteArray(), fixturePath("reports"));

    QVERIFY(run.finished);
    // The faults in "pages" alone give 1; one unreadable path raises it to 2.
    QCOMPARE(run.exitCode, unreadable.isEmpty() ? 1 : 2);
    const QJsonArray invocations = sarifRun(run.out).value("invocations").toArray();
    QCOMPARE(invocations.size(), 1);
    const QJsonObject invocation = invocations.at(0).toObject();
    QCOMPARE(invocation.value("executionSuccessful").toBool(false), unreadable.isEmpty());
    QStringList notified;
    QStringList messages;
    for (const QJsonValue &value : invocation.value("toolExecutionNotifications").toArray()) {
        const QJsonObject notification = value.toObject();
        QCOMPARE(notification.value("level").toString(), QStringLiteral("error"));
        const QJsonObject location = sarifPhysicalLocation(notification);
        notified << pathOfArtifact(location.value("artifactLocation").toObject());
        // The notification holds the message without the program's name, which is put back to
        // compare it with stderr.
        messages << "brackwise-check: " +
                        notification.value("message").toObject().value("text").toString();
    }
    QCOMPARE(notified, unreadable);
    QStringList errLines = QString::fromUtf8(run.err).split('\n', Qt::SkipEmptyParts);
    errLines.removeLast(); // the summary
    // Same messages, same order, none extra: with all paths readable both lists are empty.
    QCOMPARE(messages, errLines);
    for (const QString &message : messages)
        QVERIFY2(message.contains("': " + filefixtures::missingFileReason()), qPrintable(message));
}

void TestCliReports::shouldKeepGitlabFingerprintsAcrossUnrelatedEdits_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<bool>("samePath");
    QTest::addColumn<bool>("sameFingerprints");

    // Four faults, two of them the same tag on different lines. A fingerprint made from the tag
    // and path alone would give those two the same value.
    const QByteArray page("<foo>\n<foo>\n</b>\n<p>\n");
    QTest::newRow("lines added above the faults")
        << page << "<h1>New</h1>\n\n\n" + page << true << true;
    // Neither the column nor the rest of the line may enter the fingerprint.
    QTest::newRow("text changed on the faults' lines")
        << page << QByteArray("a <foo>\nb <foo> c\n</b>\n<p> d\n") << true << true;
    // The path does enter it, so equal pages under two names share nothing.
    QTest::newRow("the same faults in another file") << page << page << false << false;
    QTest::newRow("another tag") << page << QByteArray("<bar>\n<bar>\n</i>\n<div>\n") << true
                                 << false;
}

void TestCliReports::shouldKeepGitlabFingerprintsAcrossUnrelatedEdits()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(bool, samePath);
    QFETCH(bool, sameFingerprints);
    const QString first = dir.filePath("fingerprints/page.html");
    const QString second =
        dir.filePath(samePath ? "fingerprints/page.html" : "fingerprints/other.html");

    QVERIFY(writeFile(first, before));
    const CheckRun original = runCheck({"--format", "gitlab", first});
    // The first run has to be over by now: when samePath is true this overwrites the page it read.
    QVERIFY(writeFile(second, after));
    const CheckRun edited = runCheck({"--format", "gitlab", second});

    QVERIFY(original.finished);
    QVERIFY(edited.finished);
    const QStringList originalPrints = gitlabFingerprints(original.out);
    const QStringList editedPrints = gitlabFingerprints(edited.out);
    QCOMPARE(originalPrints.size(), 4);
    QCOMPARE(editedPrints.size(), 4);
    // Uniqueness within one report comes first, because the sets below would hide a duplicate.
    QCOMPARE(QSet<QString>(originalPrints.begin(), originalPrints.end()).size(), 4);
    const QSet<QString> shared =
        QSet<QString>(originalPrints.begin(), originalPrints.end())
            .intersect(QSet<QString>(editedPrints.begin(), editedPrints.end()));
    // All or none: a single fingerprint that changes, or one that carries over where it should
    // not, fails the row.
    QCOMPARE(shared.size(), sameFingerprints ? 4 : 0);
}

void TestCliReports::shouldWriteAPageOfVeryManyFaultsInEveryFormat_data()
{
    // Adds the columns and rows to the table of the current test, so a format added there is
    // covered here too.
    shouldMatchTheTextOutputInEveryFormat_data();
}

// A page of 60,000 faults is written in pieces when its turn comes, between
// pages written whole: the document is the one the text output tells.
void TestCliReports::shouldWriteAPageOfVeryManyFaultsInEveryFormat()
{
    QFETCH(QString, format);
    QFETCH(bool, hasColumns);
    const QString site = dir.filePath("many faults");
    QVERIFY(writeFile(site + "/a.html", "<p>\n"));
    // Each line holds an unknown tag and an unclosed element: 30,000 lines make 60,000 faults. The
    // pages before and after it add one each, hence 60,002 lines below.
    QVERIFY(writeFile(site + "/b.html", QByteArray("<foo> <div>\n").repeated(30000)));
    QVERIFY(writeFile(site + "/c.html", "</b>\n"));

    // Text is the default format. Both runs get the same -j value, so they differ in the format
    // alone.
    const CheckRun text = runCheck({"-j", "3", site});
    const CheckRun report = runCheck({"--format", format, "-j", "3", site});

    QVERIFY(report.finished);
    const QStringList textLines = textLinesOf("text", text.out);
    QCOMPARE(textLines.size(), 60002);
    QCOMPARE(shownTextLines(textLinesOf(format, report.out)),
             hasColumns ? textLines : withoutColumns(textLines));
    QCOMPARE(report.err, text.err);
}

// The GUI-less main creates a QCoreApplication, so the test runs without a display. The moc output
// is included below because the class with Q_OBJECT is defined in this source file, not in a
// header.
QTEST_GUILESS_MAIN(TestCliReports)
#include "tst_clireports.moc"

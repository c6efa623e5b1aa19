/*
 * Runs brackwise-check on small documents and compares what it writes to standard output and
 * standard error with the text expected. Data functions supply rows of input and expectation; the
 * matching test writes the document into a temporary folder or pipes it in, lets runCheck do the
 * run, and looks at the output after checking that the run finished. JSON output is parsed and
 * reduced to one string per fault, so a row can state it as a string list. The tests share one
 * temporary folder, in which some make a subfolder of their own so that pages of different rows do
 * not mix.
 */
#include "checkprocess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>
#include <cstdio>

// What brackwise-check prints for a document: the text lines, the JSON
// document, and how offsets become lines and columns.
class TestCliOutput : public QObject
{
    Q_OBJECT

private slots:
    // QtTest pairs the slots by name: it runs the one ending in _data first, then calls the test
    // once per row. Renaming one of a pair without the other breaks the link, and QFETCH then
    // finds no data.
    void shouldPrintOneTextLinePerFault_data();
    void shouldPrintOneTextLinePerFault();
    void shouldDescribeFaultsInJson_data();
    void shouldDescribeFaultsInJson();
    void shouldUseTheJsonKeysOfTheDocumentedLayout();
    void shouldListEveryFileInOneJsonDocument();
    void shouldSummariseOnStandardError_data();
    void shouldSummariseOnStandardError();
    void shouldPlaceRelatedTagsInTheColumnUnit_data();
    void shouldPlaceRelatedTagsInTheColumnUnit();
    void shouldReadXhtmlPagesAsXml();
    void shouldShowControlCharactersOfTagsAsEscapes_data();
    void shouldShowControlCharactersOfTagsAsEscapes();
    void shouldShowControlCharactersOfNamesAsEscapes_data();
    void shouldShowControlCharactersOfNamesAsEscapes();

private:
    // Removed with its contents when the test object goes. Tests that check a single page
    // overwrite page.html in it for each row.
    QTemporaryDir dir;
};

namespace {

// Encodes text with a byte-order mark in front. The codec name must be one Qt knows, because the
// result of the lookup is used without a check for null.
QByteArray withBom(const char *codecName, const QString &text)
{
    // The encoder is told to write no mark of its own, so there is just one.
    QScopedPointer<QTextEncoder> encoder(
        QTextCodec::codecForName(codecName)->makeEncoder(QTextCodec::IgnoreHeader));
    // The mark goes in as an ordinary character, U+FEFF, so the codec puts its bytes in the right
    // order by itself: FE FF for UTF-16BE, FF FE for UTF-16LE.
    return encoder->fromUnicode(QString(QChar(QChar::ByteOrderMark)) + text);
}

// One fault of the JSON output as "offset line:column length kind tag | message".
QString faultSummary(const QJsonObject &fault)
{
    // The three strings go into one arg() call, which fills their places in a single pass, so a
    // "%1" inside a tag or message would not be taken for a place to fill. A number that is
    // missing or is not a JSON number reads as 0.
    return QStringLiteral("%1 %2:%3 %4 %5 %6 | %7")
        .arg(fault.value("offset").toInt())
        .arg(fault.value("line").toInt())
        .arg(fault.value("column").toInt())
        .arg(fault.value("length").toInt())
        .arg(fault.value("kind").toString(), fault.value("tag").toString(),
             fault.value("message").toString());
}

// Output that is not JSON, or whose top level is no object, gives an empty object. The test then
// fails at its own comparison, and the warning shows the first 200 bytes of what was printed.
QJsonObject parseJson(const QByteArray &out)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(out, &error);
    if (error.error != QJsonParseError::NoError)
        qWarning() << "not JSON:" << error.errorString() << out.left(200);
    return document.object();
}

} // namespace

void TestCliOutput::shouldPrintOneTextLinePerFault_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QByteArray>("expected"); // with "F" for the file's path

    QTest::newRow("CRLF line ends, accents and a character outside the BMP")
        << fixture("crlf-page.html")
        << QByteArray("F:3:11: error: Element <b> is not closed; </p> (3:18) ends it.\n"
                      "F:4:1: warning: Tag <foo> is in neither tag list.\n");
    QTest::newRow("lone carriage returns end lines")
        << fixture("mac-cr.html")
        << QByteArray("F:2:1: warning: Element <p> has no end tag; </div> (3:1) ends it.\n"
                      "F:4:1: error: Closing tag </span> closes no open element.\n");
    QTest::newRow("UTF-16LE with byte-order mark")
        << fixture("utf16le-bom.html")
        << QByteArray("F:1:1: warning: Element <p> has no end tag.\n"
                      "F:2:1: warning: Tag <foo> is in neither tag list.\n");
    QTest::newRow("UTF-16BE with byte-order mark")
        << withBom("UTF-16BE", QStringLiteral("\u00e9<foo>"))
        << QByteArray("F:1:2: warning: Tag <foo> is in neither tag list.\n");
    // The emoji needs two code units in UTF-16 but counts as one column: the accented letter is
    // column 1, the emoji 2, the tag 3.
    QTest::newRow("UTF-32LE with byte-order mark")
        << withBom("UTF-32LE", QStringLiteral("\u00e9\U0001F600<foo>"))
        << QByteArray("F:1:3: warning: Tag <foo> is in neither tag list.\n");
    QTest::newRow("UTF-8 byte-order mark is not a column")
        << QByteArray("\xEF\xBB\xBF<foo>")
        << QByteArray("F:1:1: warning: Tag <foo> is in neither tag list.\n");
    QTest::newRow("invalid UTF-8 bytes are one character each")
        << fixture("invalid-utf8.html")
        << QByteArray("F:1:5: warning: Tag <foo> is in neither tag list.\n");
    // The two bytes of the accented letter lie at offsets 65535 and 65536, on either side of the
    // 64 KiB boundary. It must still count as one character: 65535 letters and this one put the
    // tag in column 65537.
    QTest::newRow("UTF-8 character split between two reads")
        << QByteArray(65535, 'a') + "\xc3\xa9<foo>"
        << QByteArray("F:1:65537: warning: Tag <foo> is in neither tag list.\n");
    // The mark takes 2 bytes and the letters 65532, so the first half of the surrogate pair ends
    // at byte 65536 and the second half comes after it. The pair is one column, hence 32766 + 1 +
    // 1 = 32768.
    QTest::newRow("UTF-16 pair split between two reads")
        << withBom("UTF-16LE", QString(32766, 'a') + QStringLiteral("\U0001F600<foo>"))
        << QByteArray("F:1:32768: warning: Tag <foo> is in neither tag list.\n");
    // The explicit size of 6 is needed because QByteArray would otherwise stop at the zero byte.
    // That byte sits at offset 8000 and counts as column 8001, so the tag starts in 8002.
    QTest::newRow("NUL byte past the first block is text")
        << QByteArray(8000, 'a') + QByteArray("\0<foo>", 6)
        << QByteArray("F:1:8002: warning: Tag <foo> is in neither tag list.\n");
    QTest::newRow("NUL byte in the first block: a binary file, skipped")
        << QByteArray("a\0<foo>", 7) << QByteArray();
    QTest::newRow("tab counts as one column")
        << QByteArray("\t\t<foo>")
        << QByteArray("F:1:3: warning: Tag <foo> is in neither tag list.\n");
    QTest::newRow("line end after the name cuts the tag")
        << QByteArray("x\n<foo\r\nbar>")
        << QByteArray("F:2:1: warning: Tag <foo> is in neither tag list.\n");
    // The first <li> is ended by the second one in column 10, and the second by </ul> in column
    // 15. The lines are expected by where each element starts, 5 before 10.
    QTest::newRow("faults in the order of the text, not of the check")
        << QByteArray("<ul><li>a<li>b</ul>")
        << QByteArray("F:1:5: warning: Element <li> has no end tag; <li> (1:10) ends it.\n"
                      "F:1:10: warning: Element <li> has no end tag; </ul> (1:15) ends it.\n");
    QTest::newRow("'<' without '>' on a later line")
        << QByteArray("<p>x</p>\n\na <b") << QByteArray("F:3:3: error: '<' has no closing '>'.\n");
    QTest::newRow("'<' before a space is text")
        << QByteArray("<p>x</p>\n\na < b")
        << QByteArray("F:3:3: warning: '<' starts no tag here; write &lt; for a '<' in text.\n");
    QTest::newRow("no fault, no line") << QByteArray("<p>x</p>") << QByteArray();
}

// A row that expects an empty array asserts that nothing at all is printed, as for the binary file
// and the page without faults.
void TestCliOutput::shouldPrintOneTextLinePerFault()
{
    QFETCH(QByteArray, document);
    QFETCH(QByteArray, expected);
    const QString path = dir.filePath("page.html");
    QVERIFY(writeFile(path, document));

    const CheckRun run = runCheck({path});

    QVERIFY(run.finished);
    // The colon is part of the pattern, so a capital F elsewhere in a message stays. The path is
    // put in as shownPath gives it, since that may differ from the path passed in.
    QCOMPARE(run.out, QByteArray(expected).replace("F:", shownPath(path).toUtf8() + ':'));
}

// Each expected string has the form faultSummary builds. Offsets count from 0 over the whole text,
// while lines and columns count from 1.
void TestCliOutput::shouldDescribeFaultsInJson_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("offsets in code units, columns in characters")
        << fixture("crlf-page.html")
        << QStringList{"27 3:11 3 unclosed-element <b> | Element <b> is not closed; </p> (3:18) ends it.",
                       "40 4:1 5 unknown-tag <foo> | Tag <foo> is in neither tag list."};
    // The length is 5, as for the bare <div>, although the tag as written takes 15 characters.
    QTest::newRow("attributes are not part of the mark")
        << QByteArray("<div class=\"x\">text")
        << QStringList{"0 1:1 5 unclosed-element <div> | Element <div> is not closed."};
    QTest::newRow("unclosed comment runs to the end")
        << QByteArray("a<!-- b")
        << QStringList{"1 1:2 6 unclosed-comment <!-- | Comment is not closed."};
    QTest::newRow("unclosed instruction")
        << QByteArray("<?php")
        << QStringList{"0 1:1 5 unclosed-instruction <? | Processing instruction is not closed."};
    QTest::newRow("unterminated tag")
        << QByteArray("x\r\n<a")
        << QStringList{"3 2:1 2 unterminated-tag < | '<' has no closing '>'."};
    // The accented letter is two bytes in the file but one code unit once decoded, so the offset
    // is 1 and not 2.
    QTest::newRow("stray closing tag")
        << QByteArray("\xc3\xa9</p>")
        << QStringList{"1 1:2 4 stray-closing-tag </p> | Closing tag </p> closes no open element."};
    // The lone lead byte counts as one replacement character, which makes the length 4 + 1 = 5.
    QTest::newRow("text ending inside a character keeps it as U+FFFD")
        << QByteArray("<!--\xc3")
        << QStringList{"0 1:1 5 unclosed-comment <!-- | Comment is not closed."};
    QTest::newRow("faults by place, each with its own offset")
        << QByteArray("<ul><li>a<li>b</ul><b>")
        << QStringList{"4 1:5 4 omitted-end-tag <li> | Element <li> has no end tag; <li> (1:10) "
                       "ends it.",
                       "9 1:10 4 omitted-end-tag <li> | Element <li> has no end tag; </ul> (1:15) "
                       "ends it.",
                       "19 1:20 3 unclosed-element <b> | Element <b> is not closed."};
    QTest::newRow("no fault") << QByteArray("<br>") << QStringList();
}

void TestCliOutput::shouldDescribeFaultsInJson()
{
    QFETCH(QByteArray, document);
    QFETCH(QStringList, expected);
    const QString path = dir.filePath("page.html");
    QVERIFY(writeFile(path, document));

    const CheckRun run = runCheck({"--format", "json", path});

    QVERIFY(run.finished);
    const QJsonArray files = parseJson(run.out).value("files").toArray();
    // Checked before the entry is read, so a missing or extra file shows up as a wrong count and
    // not as empty strings further down.
    QCOMPARE(files.size(), 1);
    QCOMPARE(files.at(0).toObject().value("path").toString(), shownPath(path));
    QStringList faults;
    for (const QJsonValue &fault : files.at(0).toObject().value("faults").toArray())
        faults << faultSummary(fault.toObject());
    QCOMPARE(faults, expected);
}

// Guards the key names that programs reading the output depend on; adding, renaming or dropping a
// key fails here.
void TestCliOutput::shouldUseTheJsonKeysOfTheDocumentedLayout()
{
    const CheckRun run = runCheck({"--format", "json"}, "<foo>");

    QVERIFY(run.finished);
    const QJsonObject document = parseJson(run.out);
    QCOMPARE(document.keys(), QStringList{"files"});
    const QJsonObject file = document.value("files").toArray().at(0).toObject();
    // QJsonObject returns its keys sorted, so these lists are alphabetical and say nothing about
    // the order in which the keys are printed.
    QCOMPARE(file.keys(), (QStringList{"faults", "path"}));
    const QJsonObject fault = file.value("faults").toArray().at(0).toObject();
    QCOMPARE(fault.keys(), (QStringList{"column", "kind", "length", "line", "message", "offset",
                                        "severity", "tag"}));
    // faultSummary would read a number written as a string as 0, so the type is checked here by
    // itself.
    for (const char *number : {"offset", "line", "column", "length"})
        QVERIFY2(fault.value(number).isDouble(), number);
}

// Files are listed in the order of the arguments, with piped input at the place of "-", and a page
// without faults still gets an entry with an empty list. One faulty page is enough for exit code
// 1.
void TestCliOutput::shouldListEveryFileInOneJsonDocument()
{
    const QString clean = dir.filePath("clean.html");
    const QString faulty = dir.filePath("faulty.html");
    QVERIFY(writeFile(clean, "<p>x</p>"));
    QVERIFY(writeFile(faulty, "<p>x"));

    const CheckRun run = runCheck({"--format=json", faulty, "-", clean}, "</b>");

    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 1);
    QStringList listed;
    for (const QJsonValue &file : parseJson(run.out).value("files").toArray()) {
        const QJsonObject object = file.toObject();
        listed << QStringLiteral("%1 %2")
                      .arg(object.value("path").toString())
                      .arg(object.value("faults").toArray().size());
    }
    QCOMPARE(listed, (QStringList{shownPath(faulty) + " 1", "- 1", shownPath(clean) + " 0"}));
}

void TestCliOutput::shouldSummariseOnStandardError_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArrayList>("pages"); // one file each, in a folder of their own
    QTest::addColumn<QByteArray>("expected");

    // Two unknown tags on the first page and a stray closing tag on the second make three faults.
    const QByteArrayList threeInTwo{"<foo><bar>", "</p>"};
    QTest::newRow("three faults in two files")
        << "text" << threeInTwo << QByteArray("3 faults in 2 files\n");
    QTest::newRow("one fault in one file")
        << "text" << QByteArrayList{"<foo>"} << QByteArray("1 fault in 1 file\n");
    QTest::newRow("no fault in one file")
        << "text" << QByteArrayList{"<p>x</p>"} << QByteArray("0 faults in 1 file\n");
    // The page without faults still counts as a file checked.
    QTest::newRow("one fault in two files")
        << "text" << QByteArrayList{"<foo>", "<br>"} << QByteArray("1 fault in 2 files\n");
    QTest::newRow("two faults in one file")
        << "text" << QByteArrayList{"<foo></b>"} << QByteArray("2 faults in 1 file\n");
    // The first page omits one end tag; the second omits two and has an unknown tag besides. That
    // gives 4 faults, of which 3 are omitted end tags.
    const QByteArrayList omitted{"<p>x", "<ul><li>a<li>b</ul><foo>"};
    const QByteArray omittedSummary("4 faults in 2 files; 3 are omitted end tags, which "
                                    "--allow-omitted-end-tags leaves out\n");
    QTest::newRow("omitted end tags among the faults") << "text" << omitted << omittedSummary;
    QTest::newRow("one omitted end tag")
        << "text" << QByteArrayList{"<b><p>x</b>"}
        << QByteArray("1 fault in 1 file; 1 is an omitted end tag, which "
                      "--allow-omitted-end-tags leaves out\n");
    // With no page written the folder stays empty. The program says so on standard error and still
    // prints its summary; DIR stands for the folder's path.
    QTest::newRow("no page at all")
        << "text" << QByteArrayList{}
        << QByteArray("brackwise-check: no .html, .htm or .xhtml file under 'DIR'\n"
                      "0 faults in 0 files\n");
    // The summary must read the same whatever the output format, so the main cases run again for
    // the others.
    for (const char *format : {"json", "sarif", "checkstyle", "gitlab"}) {
        QTest::addRow("%s: three faults in two files", format)
            << format << threeInTwo << QByteArray("3 faults in 2 files\n");
        QTest::addRow("%s: one fault in one file", format)
            << format << QByteArrayList{"<foo>"} << QByteArray("1 fault in 1 file\n");
        QTest::addRow("%s: omitted end tags among the faults", format)
            << format << omitted << omittedSummary;
    }
}

void TestCliOutput::shouldSummariseOnStandardError()
{
    QFETCH(QString, format);
    QFETCH(QByteArrayList, pages);
    QFETCH(QByteArray, expected);
    // A folder named after the row keeps pages of earlier rows out of the count.
    const QString folder = dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
    // Made here because the row without pages writes no file, yet needs a folder to check.
    QVERIFY(QDir().mkpath(folder));
    for (int i = 0; i < pages.size(); ++i)
        QVERIFY(writeFile(QStringLiteral("%1/%2.html").arg(folder).arg(i), pages.at(i)));

    const CheckRun run = runCheck({"--format", format, folder});

    QVERIFY(run.finished);
    QCOMPARE(run.err, QByteArray(expected).replace("DIR", shownPath(folder).toUtf8()));
    // The number before the first space is the expected count, such as 3 in "3 faults in 2 files".
    // In the row without pages that piece is "brackwise-check:", which toInt turns into 0, the
    // right number of lines there.
    if (format == QLatin1String("text")) // one line per fault counted
        QCOMPARE(run.out.count('\n'), expected.left(expected.indexOf(' ')).toInt());
}

void TestCliOutput::shouldPlaceRelatedTagsInTheColumnUnit_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("characters")
        << "character"
        << QByteArray("-:1:6: warning: Element <li> has no end tag; <li> (1:11) ends it.\n"
                      "-:1:11: warning: Element <li> has no end tag; </ul> (1:16) ends it.\n"
                      "-:2:1: warning: Element <p> has no end tag; <div> (2:5) ends it.\n"
                      "-:2:16: error: Closing tag </p> closes no open element: <p> (2:1) was "
                      "ended by <div> (2:5).\n");
    QTest::newRow("bytes")
        << "byte"
        << QByteArray("-:1:7: warning: Element <li> has no end tag; <li> (1:13) ends it.\n"
                      "-:1:13: warning: Element <li> has no end tag; </ul> (1:18) ends it.\n"
                      "-:2:1: warning: Element <p> has no end tag; <div> (2:6) ends it.\n"
                      "-:2:17: error: Closing tag </p> closes no open element: <p> (2:1) was "
                      "ended by <div> (2:6).\n");
}

void TestCliOutput::shouldPlaceRelatedTagsInTheColumnUnit()
{
    QFETCH(QString, unit);
    QFETCH(QByteArray, expected);

    const CheckRun run = runCheck({"--column-unit", unit, "-"},
                                  "\xc3\xa9<ul><li>\xc3\xa9<li>x</ul>\n"
                                  "<p>\xc3\xa9<div></div></p>");

    QVERIFY(run.finished);
    QCOMPARE(run.out, expected);
}

// An .xhtml page is XML: its tags pair in exact case, and "/>" ends any
// element; the same text in an .html page is read as HTML.
void TestCliOutput::shouldReadXhtmlPagesAsXml()
{
    const QString folder = dir.filePath("xhtml");
    // Read as XML, <div/> is complete, while <P> and </p> differ in case and so give a fault each.
    // Read as HTML, <P> and </p> pair up, but <div/> merely opens an element that nothing closes.
    const QByteArray page("<div/><P>x</p>\n");
    QVERIFY(writeFile(folder + "/page.xhtml", page));
    QVERIFY(writeFile(folder + "/page.html", page));

    const CheckRun run = runCheck({folder + "/page.xhtml", folder + "/page.html"});
    // Piped text has no file name of its own; the name given here both selects the XML reading and
    // appears in the output.
    const CheckRun piped = runCheck({"--stdin-filename", "named.xhtml"}, page);

    QVERIFY(run.finished);
    const QByteArray xhtml = shownPath(folder + "/page.xhtml").toUtf8();
    const QByteArray html = shownPath(folder + "/page.html").toUtf8();
    QCOMPARE(run.out, xhtml + ":1:7: error: Element <P> is not closed.\n" + xhtml +
                          ":1:11: error: Closing tag </p> closes no open element.\n" + html +
                          ":1:1: error: Element <div> is not closed.\n");
    QVERIFY(piped.finished);
    QCOMPARE(piped.out, QByteArray("named.xhtml:1:7: error: Element <P> is not closed.\n"
                                   "named.xhtml:1:11: error: Closing tag </p> closes no open "
                                   "element.\n"));
}

void TestCliOutput::shouldShowControlCharactersOfTagsAsEscapes_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QByteArray>("tag"); // as the text output shows it

    QTest::newRow("escape sequence that sets the terminal's title")
        << QByteArray("<x\x1b]0;pwned\x07x>") << QByteArray("<x\\x1b]0;pwned\\x07x>");
    QTest::newRow("colour sequence") << QByteArray("<x\x1b[31mx>") << QByteArray("<x\\x1b[31mx>");
    // A zero byte at the start of a UTF-8 file makes it binary; UTF-16 has them.
    QTest::newRow("NUL in UTF-16 text")
        << withBom("UTF-16LE", QString::fromUtf8("<a\0b>", 5)) << QByteArray("<a\\x00b>");
    QTest::newRow("backspace and vertical tab")
        << QByteArray("<a\x08\x0b>") << QByteArray("<a\\x08\\x0b>");
    QTest::newRow("DEL") << QByteArray("<a\x7f>") << QByteArray("<a\\x7f>");
    QTest::newRow("C1 next line") << QByteArray("<a\xc2\x85>") << QByteArray("<a\\u{85}>");
    // The literal is split because a hex escape takes in all hex digits that follow: the 2 of "2J"
    // would otherwise become part of \x9b.
    QTest::newRow("C1 control sequence introducer") << QByteArray("<a\xc2\x9b"
                                                                  "2J>")
                                                    << QByteArray("<a\\u{9b}2J>");
    QTest::newRow("in UTF-16 text") << withBom("UTF-16LE", QStringLiteral("<x\u001b[2J\u009bx>"))
                                    << QByteArray("<x\\x1b[2J\\u{9b}x>");
    // What a terminal would show in another order than it is written.
    QTest::newRow("right-to-left override and its end")
        << QByteArray("<a\xe2\x80\xaex\xe2\x80\xac>") << QByteArray("<a\\u{202e}x\\u{202c}>");
    QTest::newRow("bidirectional isolates")
        << QByteArray("<a\xe2\x81\xa6\xe2\x81\xa7\xe2\x81\xa8\xe2\x81\xa9>")
        << QByteArray("<a\\u{2066}\\u{2067}\\u{2068}\\u{2069}>");
    QTest::newRow("direction marks") << QByteArray("<a\xe2\x80\x8e\xe2\x80\x8f\xd8\x9c>")
                                     << QByteArray("<a\\u{200e}\\u{200f}\\u{61c}>");
    QTest::newRow("invalid UTF-8 shows as U+FFFD, as it is checked")
        << QByteArray("<a\xff\x1b>") << QByteArray("<a\xef\xbf\xbd\\x1b>");
    // U+2028, the line separator in the middle of this tag, is among the characters that are
    // printed unchanged.
    QTest::newRow("letters beyond ASCII stay")
        << QByteArray("<x\xc3\xa9\xe2\x80\xa8\xf0\x9f\x98\x80>")
        << QByteArray("<x\xc3\xa9\xe2\x80\xa8\xf0\x9f\x98\x80>");
}

void TestCliOutput::shouldShowControlCharactersOfTagsAsEscapes()
{
    QFETCH(QByteArray, document);
    QFETCH(QByteArray, tag);

    const CheckRun run = runCheck({"-"}, document);

    QVERIFY(run.finished);
    QCOMPARE(run.out, "-:1:1: warning: Tag " + tag + " is in neither tag list.\n");
}

void TestCliOutput::shouldShowControlCharactersOfNamesAsEscapes_data()
{
    QTest::addColumn<QByteArray>("name");  // of a page in the folder checked
    QTest::addColumn<QByteArray>("shown"); // the name as output and messages show it
    QTest::addColumn<bool>("readable");

    QTest::newRow("escape sequence in a file name")
        << QByteArray("\x1b]0;x\x07.html") << QByteArray("\\x1b]0;x\\x07.html") << true;
    QTest::newRow("line feed in a file name")
        << QByteArray("a\nb.html") << QByteArray("a\\x0ab.html") << true;
    QTest::newRow("C1 control in a file name")
        << QByteArray("a\xc2\x9b.html") << QByteArray("a\\u{9b}.html") << true;
    QTest::newRow("right-to-left override in a file name")
        << QByteArray("a\xe2\x80\xaelmth.html") << QByteArray("a\\u{202e}lmth.html") << true;
    // In a name the stray byte is shown by its own value, \xe9, unlike document text, where such a
    // byte becomes U+FFFD.
    QTest::newRow("byte that is not UTF-8 in a file name")
        << QByteArray("caf\xe9.html") << QByteArray("caf\\xe9.html") << true;
    QTest::newRow("escape sequence in a path that cannot be read")
        << QByteArray("\x1b[2J.html") << QByteArray("\\x1b[2J.html") << false;
    QTest::newRow("byte that is not UTF-8 in a path that cannot be read")
        << QByteArray("\xff.html") << QByteArray("\\xff.html") << false;
}

void TestCliOutput::shouldShowControlCharactersOfNamesAsEscapes()
{
#ifdef Q_OS_UNIX
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, shown);
    QFETCH(bool, readable);
    const QString folder = dir.filePath(QStringLiteral("names %1").arg(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(folder));
    // Built from bytes because a QString cannot carry a name that is not valid UTF-8. For the same
    // reason the page is written with fopen and not with QFile.
    const QByteArray local = QFile::encodeName(folder) + '/' + name;
    if (readable) {
        FILE *page = std::fopen(local.constData(), "w");
        QVERIFY(page);
        std::fputs("<foo>", page);
        std::fclose(page);
    }
    // The name goes to the program as bytes, as a shell would pass it.
    QProcess process;
    // Bash gets the program as $0, the folder as $1 and the name in escaped form as $2, from which
    // printf makes the raw bytes again. The name "\x1b[2J.html" travels as "\x1B\x5B2J.html". A
    // percent sign would travel as \x25, so printf never sees one as a format. The quotes keep a
    // line feed from splitting the argument, and the cd lets the program be given the bare name,
    // which is why the expected output has no folder in it.
    process.start("bash",
                  {"-c", "cd \"$1\" && exec \"$0\" \"$(printf \"$2\")\"", checkProgram(), folder,
                   QString::fromLatin1(name.toPercentEncoding().replace('%', "\\x"))});
    QVERIFY(process.waitForFinished(120000));
    const QByteArray out = process.readAllStandardOutput();
    const QByteArray err = process.readAllStandardError();
    // Done ahead of the comparisons, since a failing QCOMPARE returns from the function at once.
    std::remove(local.constData()); // a name Qt cannot reach when it cleans up

    if (readable) {
        QCOMPARE(out, shown + ":1:1: warning: Tag <foo> is in neither tag list.\n");
        QCOMPARE(err, QByteArray("1 fault in 1 file\n"));
    } else {
        QCOMPARE(out, QByteArray());
        // Only the start is compared, so the reason that follows the colon may have any wording.
        QVERIFY2(err.startsWith("brackwise-check: cannot read '" + shown + "': "), err.constData());
    }
#else
    QSKIP("needs file names of bytes");
#endif
}

// Starts the tests with a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestCliOutput)
#include "tst_clioutput.moc"

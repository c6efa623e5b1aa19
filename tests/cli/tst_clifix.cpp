/*
 * Runs brackwise-check with --fix or --diff on small pages and compares exit code, both outputs
 * and the bytes left on disk with exact expectations. Most tests put a page into a fresh numbered
 * folder and run the program inside it, so that messages name plain page.html. Data rows cover
 * in-place fixes, standard input and refused options; the other tests cover a second run, the
 * diff, a read-only page and a tree fixed by several threads.
 */
#include "checkprocess.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// brackwise-check --fix and --diff on real files: what they write, what they
// report, and what they refuse.
class TestCliFix : public QObject
{
    Q_OBJECT

private slots:
    void shouldFixInPlace_data();
    void shouldFixInPlace();
    void shouldChangeNothingTheSecondTime();
    void shouldPrintTheDiffAndWriteNothing();
    void shouldFixStandardInputToStandardOutput_data();
    void shouldFixStandardInputToStandardOutput();
    void shouldRefuseAReadOnlyPage();
    void shouldFixEveryPageOfATree();
    void shouldRefuseOptionsThatDoNotFit_data();
    void shouldRefuseOptionsThatDoNotFit();
};

namespace {

// A folder of its own with page.html holding page.
QString pageIn(const QTemporaryDir &dir, const QByteArray &page)
{
    // Counts across calls, so two pages put into the same temporary folder still get folders 1, 2
    // and so on.
    static int rows = 0;
    const QString folder = dir.filePath(QString::number(++rows));
    // An empty string tells of a failed write; runCheck would then leave the working directory
    // unset.
    return writeFile(folder + "/page.html", page) ? folder : QString();
}

} // namespace

void TestCliFix::shouldFixInPlace_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("fixed");
    QTest::addColumn<QByteArray>("out"); // the report of what is left
    QTest::addColumn<QByteArray>("err");
    QTest::addColumn<int>("status");

    QTest::newRow("a stray closing tag")
        << QByteArray("<p>a</p></div>\n") << QStringList() << QByteArray("<p>a</p>\n")
        << QByteArray() << QByteArray("fixed 1 fault in 1 file\n0 faults in 1 file\n") << 0;
    QTest::newRow("what has no fix is reported")
        << QByteArray("<foo></i>\n") << QStringList() << QByteArray("<foo>\n")
        << QByteArray("page.html:1:1: warning: Tag <foo> is in neither tag list.\n")
        << QByteArray("fixed 1 fault in 1 file\n1 fault in 1 file\n") << 0;
    // The warning is neither listed nor in the closing count, yet it counts against
    // --max-warnings: 1 is more than 0, hence status 1.
    QTest::newRow("with -q, errors fixed and warnings still counted")
        << QByteArray("<foo></i>\n") << QStringList{"-q", "--max-warnings", "0"}
        << QByteArray("<foo>\n") << QByteArray()
        << QByteArray("fixed 1 fault in 1 file\n0 faults in 1 file\n"
                      "brackwise-check: too many warnings: 1, at most 0 allowed\n")
        << 1;
    // Of the two stray tags only </b> goes, and its line stays as an empty one. The hidden </i> is
    // in neither count, so the report says 1 fixed and 0 left.
    QTest::newRow("a fault a directive hides stays")
        << QByteArray("</i><!-- brackwise-disable-line -->\n</b>\n") << QStringList()
        << QByteArray("</i><!-- brackwise-disable-line -->\n\n") << QByteArray()
        << QByteArray("fixed 1 fault in 1 file\n0 faults in 1 file\n") << 0;
    // The stray tag is the whole page, so the fix must leave an empty file.
    QTest::newRow("--fix-kinds") << QByteArray("</i>")
                                 << QStringList{"--fix-kinds", "stray-closing-tag"} << QByteArray()
                                 << QByteArray()
                                 << QByteArray("fixed 1 fault in 1 file\n0 faults in 1 file\n")
                                 << 0;
    // The expected output is no literal text here: its leading brace makes shouldFixInPlace search
    // the report for certain words instead of comparing it whole.
    QTest::newRow("JSON report") << QByteArray("</i><foo>") << QStringList{"--format", "json"}
                                 << QByteArray("<foo>") << QByteArray("{\"files\": [...]}")
                                 << QByteArray("fixed 1 fault in 1 file\n1 fault in 1 file\n") << 0;
    // Comparing raw bytes shows that nothing but the tag goes. The second line keeps its own \r\n,
    // so the result ends in two of them.
    QTest::newRow("CRLF, a byte-order mark and bytes that are no UTF-8 stay")
        << QByteArray("\xEF\xBB\xBF<p>\xff</p>\r\n</div>\r\n") << QStringList()
        << QByteArray("\xEF\xBB\xBF<p>\xff</p>\r\n\r\n") << QByteArray()
        << QByteArray("fixed 1 fault in 1 file\n0 faults in 1 file\n") << 0;
    // The explicit sizes are needed because a QByteArray made from a plain literal ends at the
    // first zero byte. The page is a 2-byte mark and 6 characters of 2 bytes, 14 in all; the fix
    // takes out the 4 characters of </i>, 8 bytes, and leaves 6.
    QTest::newRow("UTF-16LE") << QByteArray("\xFF\xFE<\0/\0i\0>\0\n\0x\0", 14) << QStringList()
                              << QByteArray("\xFF\xFE\n\0x\0", 6) << QByteArray()
                              << QByteArray("fixed 1 fault in 1 file\n0 faults in 1 file\n") << 0;
    // With nothing fixed, standard error has no "fixed" line, just the count of what is left.
    QTest::newRow("nothing to fix") << QByteArray("<foo>") << QStringList() << QByteArray("<foo>")
                                    << QByteArray("page.html:1:1: warning: Tag <foo> is in "
                                                  "neither tag list.\n")
                                    << QByteArray("1 fault in 1 file\n") << 0;
}

// Fixes one page per row and checks three things apart: the messages, the report of the faults
// that remain, and the file itself.
void TestCliFix::shouldFixInPlace()
{
    QFETCH(QByteArray, page);
    QFETCH(QStringList, options);
    QFETCH(QByteArray, fixed);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    QFETCH(int, status);

    QTemporaryDir dir;
    const QString folder = pageIn(dir, page);
    // The row's options go between --fix and the path, and the path is relative to the folder the
    // program runs in.
    const CheckRun run =
        runCheck(QStringList{"--fix"} + options + QStringList{"page.html"}, QByteArray(), folder);
    QVERIFY(run.finished);
    QCOMPARE(run.err, err);
    // A JSON report is searched rather than compared: it must hold the unknown tag, which has no
    // fix, and no trace of the stray tag that was fixed.
    if (out.startsWith("{"))
        QVERIFY2(run.out.contains("\"kind\":\"unknown-tag\"") && !run.out.contains("stray"),
                 run.out.constData());
    else
        QCOMPARE(run.out, shownTextLines(out));
    QCOMPARE(run.exitCode, status);
    QCOMPARE(filefixtures::readBytes(folder + "/page.html"), fixed);
}

// A fix must not create work for the next one: the second run has to find no fault and leave the
// bytes as the first run wrote them.
void TestCliFix::shouldChangeNothingTheSecondTime()
{
    QTemporaryDir dir;
    // Four cases in one page: </i> inside an open <b>, </div> after it, a </p> hidden by a
    // directive, and </br>, which is turned into <br> rather than removed.
    const QByteArray page = "<b></i></b></div>\n<!-- brackwise-disable-line --></p>\n</br>\n";
    const QString folder = pageIn(dir, page);
    const CheckRun first = runCheck({"--fix", "page.html"}, QByteArray(), folder);
    QCOMPARE(first.exitCode, 0);
    const QByteArray fixed = filefixtures::readBytes(folder + "/page.html");
    QCOMPARE(fixed, QByteArray("<b></b>\n<!-- brackwise-disable-line --></p>\n<br>\n"));
    const CheckRun second = runCheck({"--fix", "page.html"}, QByteArray(), folder);
    QCOMPARE(second.exitCode, 0);
    // The exact match also rules out a "fixed" line, so the second run claims no fix.
    QCOMPARE(second.err, QByteArray("0 faults in 1 file\n"));
    QCOMPARE(filefixtures::readBytes(folder + "/page.html"), fixed);
}

void TestCliFix::shouldPrintTheDiffAndWriteNothing()
{
    QTemporaryDir dir;
    // Seven lines apart, the changes make two hunks, as git diff makes them.
    const QByteArray page = "<ul>\n<li>a</li>\n</i>\n<li>b</li>\n</ul>\n\n\n\n\n\n<p>x</p></b>";
    const QString folder = pageIn(dir, page);
    const CheckRun run = runCheck({"--diff", "page.html"}, QByteArray(), folder);
    QCOMPARE(run.exitCode, 0);
    // A fixed line stays as an empty one, so both hunks have equal old and new lengths. The last
    // line has no line end before or after the fix, so the notice about it follows both its
    // versions.
    QCOMPARE(run.out, QByteArray("--- a/page.html\n"
                                 "+++ b/page.html\n"
                                 "@@ -1,6 +1,6 @@\n"
                                 " <ul>\n"
                                 " <li>a</li>\n"
                                 "-</i>\n"
                                 "+\n"
                                 " <li>b</li>\n"
                                 " </ul>\n"
                                 " \n"
                                 "@@ -8,4 +8,4 @@\n"
                                 " \n"
                                 " \n"
                                 " \n"
                                 "-<p>x</p></b>\n"
                                 "\\ No newline at end of file\n"
                                 "+<p>x</p>\n"
                                 "\\ No newline at end of file\n"));
    QCOMPARE(run.err, QByteArray("the diff fixes 2 faults in 1 file\n0 faults in 1 file\n"));
    // The page on disk must still be the unfixed one, although the closing count speaks of 0
    // faults as if the diff were applied.
    QCOMPARE(filefixtures::readBytes(folder + "/page.html"), page);
}

// Standard output carries the page itself here, so the report of remaining faults moves to
// standard error, under the name "-".
void TestCliFix::shouldFixStandardInputToStandardOutput_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");

    QTest::newRow("fixed") << QByteArray("a</i>b\n") << QByteArray("ab\n")
                           << QByteArray("fixed 1 fault in 1 file\n0 faults in 1 file\n");
    QTest::newRow("what is left reported on standard error")
        << QByteArray("<foo></i>") << QByteArray("<foo>")
        << QByteArray("-:1:1: warning: Tag <foo> is in neither tag list.\n"
                      "fixed 1 fault in 1 file\n1 fault in 1 file\n");
    QTest::newRow("nothing to fix: the text as it came")
        << QByteArray("<p>x</p>") << QByteArray("<p>x</p>") << QByteArray("0 faults in 1 file\n");
    // Size 6 keeps both zero bytes, which a plain literal would lose. The stray tag between them
    // must survive, as binary input is passed on unchanged.
    QTest::newRow("binary: the bytes as they came")
        << QByteArray("\0</i>\0", 6) << QByteArray("\0</i>\0", 6)
        << QByteArray("brackwise-check: skipped '-': a binary file\n0 faults in 0 files, 1 "
                      "skipped\n");
}

void TestCliFix::shouldFixStandardInputToStandardOutput()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);

    // No path follows --fix, so the program reads the page from its standard input.
    const CheckRun run = runCheck({"--fix"}, input);
    QVERIFY(run.finished);
    QCOMPARE(run.out, out);
    QCOMPARE(run.err, err);
}

void TestCliFix::shouldRefuseAReadOnlyPage()
{
    QTemporaryDir dir;
    const QByteArray page = "<p>x</p></i>\n";
    const QString folder = pageIn(dir, page);
    // Takes the write permission away after the page is written; pageIn could not write it
    // afterwards.
    QVERIFY(QFile::setPermissions(folder + "/page.html", QFile::ReadOwner | QFile::ReadGroup));
    const CheckRun run = runCheck({"--fix", "page.html"}, QByteArray(), folder);
    QCOMPARE(run.exitCode, 2);
    // A fault that could not be fixed is still a fault: it is counted here and listed on standard
    // output, at column 9 because <p>x</p> takes up the first 8.
    QCOMPARE(run.err, QByteArray("brackwise-check: cannot write the fixes to 'page.html': it is "
                                 "read-only\n1 fault in 1 file\n"));
    QCOMPARE(run.out, shownTextLines(QByteArray(
                          "page.html:1:9: error: Closing tag </i> closes no open element.\n")));
    QCOMPARE(filefixtures::readBytes(folder + "/page.html"), page);
}

void TestCliFix::shouldFixEveryPageOfATree()
{
    QTemporaryDir dir;
    QMap<QString, QByteArray> files;
    // Page i holds i + 1 stray tags, so the pages differ and a result written to the wrong page
    // would show. The total is 1 + 2 + ... + 40 = 820, the number expected in the message.
    for (int i = 0; i < 40; ++i)
        files.insert(QString("site/%1/page.html").arg(i), QByteArray("x</i>").repeated(i + 1));
    const QString tree = makeTree(dir, files);
    const CheckRun run = runCheck({"--fix", "-j", "4", "site"}, QByteArray(), tree);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray("fixed 820 faults in 40 files\n0 faults in 40 files\n"));
    for (int i = 0; i < 40; ++i)
        QCOMPARE(filefixtures::readBytes(tree + QString("/site/%1/page.html").arg(i)),
                 QByteArray("x").repeated(i + 1));
}

void TestCliFix::shouldRefuseOptionsThatDoNotFit_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message");

    // This name is no fault kind at all, while the next row names a real kind that has no fix;
    // each has a message of its own.
    QTest::newRow("an unknown kind")
        << QStringList{"--fix", "--fix-kinds", "stray-tag"}
        << QByteArray("Unknown fault kind 'stray-tag' in "
                      "--fix-kinds: use stray-closing-tag, unclosed-element, "
                      "omitted-end-tag, bare-less-than.");
    QTest::newRow("a kind without a fix")
        << QStringList{"--fix", "--fix-kinds", "stray-closing-tag,unknown-tag"}
        << QByteArray("Faults of the kind 'unknown-tag' have no fix: --fix-kinds takes "
                      "stray-closing-tag, unclosed-element, omitted-end-tag, bare-less-than.");
    QTest::newRow("--fix-kinds alone") << QStringList{"--fix-kinds", "stray-closing-tag"}
                                       << QByteArray("--fix-kinds needs --fix or --diff.");
    QTest::newRow("--diff with a format")
        << QStringList{"--diff", "--format", "json"}
        << QByteArray("--diff prints the fixes as a diff, not a report: leave out --format.");
    QTest::newRow("--fix with --suppress-all")
        << QStringList{"--fix", "--suppress-all"}
        << QByteArray("--suppress-all writes every fault to the baseline, so it cannot go "
                      "with --fix.");
}

void TestCliFix::shouldRefuseOptionsThatDoNotFit()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);

    // The test makes no page.html, and the exact match on standard error leaves no room for a
    // complaint about it, so the refusal has to come from the options.
    const CheckRun run = runCheck(arguments + QStringList{"page.html"});
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.err, "brackwise-check: " + message +
                          "\nTry 'brackwise-check --help' for more information.\n");
    QCOMPARE(run.out, QByteArray());
}

QTEST_GUILESS_MAIN(TestCliFix)
#include "tst_clifix.moc"

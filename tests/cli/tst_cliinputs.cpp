/*
 * Runs brackwise-check on files, folders, links and standard input, and checks which of them it
 * reads, under which names, in what order and with what messages. The tests build their pages in
 * one shared temporary folder, under names that keep them apart, and compare the output with fixed
 * text, with paths taken from the JSON report, or with a second run that must give the same. The
 * thread tests and the unreadable-input test build their pages in the first row and reuse them in
 * later rows, so those pages must stay unchanged between rows.
 */
#include "checkprocess.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

// Which texts brackwise-check reads, and in which order it reports them.
class TestCliInputs : public QObject
{
    Q_OBJECT

private slots:
    void shouldReadStandardInput_data();
    void shouldReadStandardInput();
    void shouldWalkDirectoryInSortedOrder();
    void shouldKeepTheOrderOfThePathsGiven();
    void shouldCheckEachFileOnce_data();
    void shouldCheckEachFileOnce();
    void shouldCheckOtherPathsWhenOneCannotBeRead_data();
    void shouldCheckOtherPathsWhenOneCannotBeRead();
    void shouldCountWhatAWalkLeavesOutAsSkipped_data();
    void shouldCountWhatAWalkLeavesOutAsSkipped();
    void shouldSkipANamedBinaryFileWithANotice_data();
    void shouldSkipANamedBinaryFileWithANotice();
    void shouldPrintTheSameForAnyThreadCount_data();
    void shouldPrintTheSameForAnyThreadCount();
    void shouldPrintTheSameBytesForEveryThreadCount_data();
    void shouldPrintTheSameBytesForEveryThreadCount();
    void shouldReadStandardInputOfEveryKind_data();
    void shouldReadStandardInputOfEveryKind();
    void shouldReportInputThatCannotBeRead_data();
    void shouldReportInputThatCannotBeRead();

private:
    // Lives as long as the test object, so what one row writes is still there for the next. A new
    // test needs names of its own: a page added below "site", for example, would turn up in the
    // walk that shouldWalkDirectoryInSortedOrder checks.
    QTemporaryDir dir;
};

namespace {

// Takes the paths in the order of the report, which is what the order tests compare. Output that
// is no JSON gives an empty list, not an error.
QStringList listedPaths(const QByteArray &jsonOutput)
{
    QStringList paths;
    const QJsonArray files = QJsonDocument::fromJson(jsonOutput).object().value("files").toArray();
    for (const QJsonValue &file : files)
        paths << file.toObject().value("path").toString();
    return paths;
}

// A small site whose pages have different faults, so that an output out of
// order shows.
bool writeSite(const QString &root, int pages)
{
    const QByteArray faults[] = {"<p>", "</b>", "<foo>", "<p>ok</p>", "<ul><li>a<li>b</ul>",
                                 "<!--"};
    for (int i = 0; i < pages; ++i) {
        // Spreads the pages over four folders by number: page 5 goes to section1/page5.html. The
        // order of a walk is therefore not the order in which the pages were made.
        const QString name = QStringLiteral("%1/section%2/page%3.html").arg(root).arg(i % 4).arg(i);
        QByteArray page = "<html><body>\n";
        // Page i gets i % 7 + 1 lines, starting at fault i % 6. Page 8, for example, gets two:
        // <foo> (8 % 6 = 2) and <p>ok</p> (9 % 6 = 3).
        for (int j = 0; j <= i % 7; ++j)
            page += faults[(i + j) % 6] + '\n';
        if (!writeFile(name, page + "</body></html>\n"))
            return false;
    }
    return true;
}

// A page of about size bytes whose faults are spread all over it, so that a
// page cut or shifted anywhere shows in the output.
QByteArray largePage(int size)
{
    QByteArray page = "<html><body>\n";
    for (int line = 0; page.size() < size; ++line)
        page += line % 97 == 0 ? "<p>unclosed <b>bold</i>\n" : "<p>text with <em>marks</em></p>\n";
    return page + "</body></html>\n";
}

// Many small pages, a large one (mapped rather than read), a page of
// invalid UTF-8 and one in UTF-16 (decoded on the way), under one root.
bool writeMixedTree(const QString &root)
{
    // The large page lies beside the site folder, so a walk from root meets big and small files
    // together and threads finish them at different times.
    if (!writeSite(root + "/site", 300) || !writeFile(root + "/large.html", largePage(3000000)))
        return false;
    if (!writeFile(root + "/medium.html", largePage(300000)))
        return false;
    // The byte \xe9 is é in Latin-1, but followed by a space it is no valid UTF-8 sequence.
    if (!writeFile(root + "/site/latin1.html", "<p>caf\xe9 </b>\n"))
        return false;
    return writeFile(root + "/site/utf16.html", fixture("utf16le-bom.html"));
}

// Cuts the reason out of the first message: "cannot read '-': Is a directory" gives "Is a
// directory". The message must hold "': ", so the caller checks its beginning first.
QString reasonOf(const CheckRun &run)
{
    const int start = run.err.indexOf("': ") + 3;
    return QString::fromUtf8(run.err.mid(start, run.err.indexOf('\n') - start));
}

} // namespace

// Giving no path and giving "-" must mean the same, so both rows share one expected output.
void TestCliInputs::shouldReadStandardInput_data()
{
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("no path") << QStringList();
    QTest::newRow("dash") << QStringList{"-"};
}

void TestCliInputs::shouldReadStandardInput()
{
    QFETCH(QStringList, arguments);

    const CheckRun run = runCheck(arguments, "<div>\n</b>");

    QVERIFY(run.finished);
    QCOMPARE(run.out, QByteArray("-:1:1: error: Element <div> is not closed.\n"
                                 "-:2:1: error: Closing tag </b> closes no open element.\n"));
    QCOMPARE(run.exitCode, 1);
}

void TestCliInputs::shouldWalkDirectoryInSortedOrder()
{
    const QString root = dir.filePath("site");
    // A folder's pages sort by their whole paths: "sub x.html", "sub-x.html"
    // and "sub.html" before "sub/d.htm", as ' ', '-' and '.' come before '/'.
    for (const char *name : {"b.html", "a.HTM", "c.Xhtml", "sub/d.htm", "sub/deeper/e.html",
                             "notes.txt", "page.html.bak", "sub/style.css", ".hidden.html",
                             "sub.html", "sub-x.html", "sub x.html", "sub0.html"})
        QVERIFY(writeFile(root + '/' + name, "<p>x</p>"));
    // This page can be reached from the root through the link alone. It is missing from the
    // expected list, so a walk must not follow links to folders.
    QVERIFY(writeFile(dir.filePath("outside/linked.html"), "<p>x</p>"));
    QVERIFY(QFile::link(dir.filePath("outside"), root + "/link"));

    const CheckRun run = runCheck({"--format", "json", root});

    QVERIFY(run.finished);
    // The suffix counts in upper and mixed case, and hidden pages count too, while notes.txt,
    // page.html.bak and style.css are left out. sub0.html comes after the pages in sub because '0'
    // sorts just behind '/'.
    QCOMPARE(
        listedPaths(run.out),
        shownPaths({root + "/.hidden.html", root + "/a.HTM", root + "/b.html", root + "/c.Xhtml",
                    root + "/sub x.html", root + "/sub-x.html", root + "/sub.html",
                    root + "/sub/d.htm", root + "/sub/deeper/e.html", root + "/sub0.html"}));
    QCOMPARE(run.exitCode, 0);
}

void TestCliInputs::shouldKeepTheOrderOfThePathsGiven()
{
    const QString later = dir.filePath("order/z.html");
    const QString earlier = dir.filePath("order/a.html");
    QVERIFY(writeFile(later, "</z>"));
    QVERIFY(writeFile(earlier, "</a>"));

    // Sorting would put a.html first; paths given by name must keep their places instead, with
    // standard input between them.
    const CheckRun run = runCheck({"--format", "json", later, "-", earlier}, "x");

    QVERIFY(run.finished);
    QCOMPARE(listedPaths(run.out), shownPaths({later, "-", earlier}));
}

void TestCliInputs::shouldCheckEachFileOnce_data()
{
    // Paths relative to a folder holding site/a.html, site/b.html,
    // site/sub/c.html, site/link.html (a link to a.html), links/to-c.html (a
    // link to site/sub/c.html), alone.html and empty/ (no page); "-" is
    // standard input, missing.html is not there.
    QTest::addColumn<QStringList>("arguments");
    // A file is listed once, under the name and at the place where it was first met.
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<int>("missingMessages"); // "cannot read 'missing.html'"

    QTest::newRow("a file given twice")
        << QStringList{"alone.html", "alone.html"} << QStringList{"alone.html"} << 0;
    // Three spellings lead to one file, so comparing the path strings would not be enough; the
    // first spelling is the one shown.
    QTest::newRow("a file under two names")
        << QStringList{"alone.html", "./alone.html", "site/../alone.html"}
        << QStringList{"alone.html"} << 0;
    // b.html was already taken by its own path, so the walk of site adds just the other pages, in
    // sorted order.
    QTest::newRow("a file, then the folder that holds it")
        << QStringList{"site/b.html", "site"}
        << QStringList{"site/b.html", "site/a.html", "site/sub/c.html"} << 0;
    QTest::newRow("a folder, then a file in it")
        << QStringList{"site", "site/sub/c.html"}
        << QStringList{"site/a.html", "site/b.html", "site/sub/c.html"} << 0;
    QTest::newRow("a folder and a folder in it")
        << QStringList{"site/sub", "site/"}
        << QStringList{"site/sub/c.html", "site/a.html", "site/b.html"} << 0;
    // site/link.html sorts behind site/a.html, so its target has been listed by the time the walk
    // meets the link.
    QTest::newRow("a folder holding a link to one of its files")
        << QStringList{"site"} << QStringList{"site/a.html", "site/b.html", "site/sub/c.html"} << 0;
    QTest::newRow("paths apart: each file of each")
        << QStringList{"site/sub", "alone.html", "site/b.html"}
        << QStringList{"site/sub/c.html", "alone.html", "site/b.html"} << 0;
    // Here the link comes first, so the file goes by the link's name and a.html is the one
    // dropped.
    QTest::newRow("a link to a file given too")
        << QStringList{"site/link.html", "site/a.html"} << QStringList{"site/link.html"} << 0;
    QTest::newRow("standard input given twice")
        << QStringList{"-", "alone.html", "-"} << QStringList{"-", "alone.html"} << 0;
    QTest::newRow("an empty folder given twice")
        << QStringList{"empty", "alone.html", "empty"} << QStringList{"alone.html"} << 0;
    // This row and the next have the same two folders in opposite order: whichever is walked first
    // names the file.
    QTest::newRow("a link in a later folder to a file of an earlier one")
        << QStringList{"site/sub", "links"} << QStringList{"site/sub/c.html"} << 0;
    QTest::newRow("a link in an earlier folder to a file of a later one")
        << QStringList{"links", "site/sub"} << QStringList{"links/to-c.html"} << 0;
    QTest::newRow("a missing file given twice: told twice")
        << QStringList{"missing.html", "missing.html", "site/sub"} << QStringList{"site/sub/c.html"}
        << 2;
    QTest::newRow("a missing file given twice, then a folder with a link: told once")
        << QStringList{"site/sub", "missing.html", "missing.html", "links"}
        << QStringList{"site/sub/c.html"} << 1;
}

void TestCliInputs::shouldCheckEachFileOnce()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, listed);
    QFETCH(int, missingMessages);
#ifdef Q_OS_WIN
    // Goes by the row's name, so a row that depends on a link must have "link" in it to be skipped
    // on Windows.
    if (QByteArray(QTest::currentDataTag()).contains("link"))
        QSKIP("a POSIX case: QFile::link makes a shortcut on Windows, not a symbolic link");
#endif
    const QString root = dir.filePath("once");
    for (const char *name : {"site/a.html", "site/b.html", "site/sub/c.html", "alone.html"})
        QVERIFY(writeFile(root + '/' + name, "<p>x</p>"));
    QVERIFY(QDir().mkpath(root + "/empty"));
#ifndef Q_OS_WIN
    // The result is not checked because the folder outlives the row: from the second row on the
    // link is already there and making it again fails. The target is relative to the folder that
    // holds the link, not to the working directory.
    QFile::link("a.html", root + "/site/link.html");
    QVERIFY(QDir().mkpath(root + "/links"));
    QFile::link("../site/sub/c.html", root + "/links/to-c.html");
#endif

    // Running inside root lets the rows use short relative paths. The input is supplied in each
    // row, but matters just where "-" is among the arguments.
    const CheckRun run = runCheck(QStringList{"--format", "json"} + arguments, "<p>x</p>", root);

    QVERIFY(run.finished);
    QCOMPARE(listedPaths(run.out), shownPaths(listed));
    // A folder without pages gets a message instead of a place in the list, and just one even when
    // it is given twice.
    const int emptyFolderMessages = run.err.count("no .html, .htm or .xhtml file under 'empty'");
    QCOMPARE(emptyFolderMessages, arguments.contains("empty") ? 1 : 0);
    QCOMPARE(int(run.err.count("cannot read 'missing.html'")), missingMessages);
}

void TestCliInputs::shouldCheckOtherPathsWhenOneCannotBeRead_data()
{
    QTest::addColumn<QByteArray>("firstPage");
    QTest::addColumn<QByteArray>("secondPage");
    QTest::addColumn<qint64>("unreadableSize"); // -1: the file does not exist
    QTest::addColumn<QByteArray>("reason");

    QTest::newRow("missing file between pages with faults")
        << QByteArray("<p>") << QByteArray("</p>") << qint64(-1)
        << filefixtures::missingFileReason().toUtf8();
    QTest::newRow("missing file between pages without faults")
        << QByteArray("<p></p>") << QByteArray("<br>") << qint64(-1)
        << filefixtures::missingFileReason().toUtf8();
    // 1.1 billion bytes are above the limit whether 1 GB is taken as 1,000,000,000 bytes or as
    // 1,073,741,824.
    QTest::newRow("file too large for one text")
        << QByteArray("<p>") << QByteArray("<br>") << qint64(1100) * 1000 * 1000
        << QByteArray("larger than 1 GB");
}

void TestCliInputs::shouldCheckOtherPathsWhenOneCannotBeRead()
{
    QFETCH(QByteArray, firstPage);
    QFETCH(QByteArray, secondPage);
    QFETCH(qint64, unreadableSize);
    QFETCH(QByteArray, reason);
    const QString first = dir.filePath("unreadable/first.html");
    const QString unreadable = dir.filePath("unreadable/other.html");
    const QString second = dir.filePath("unreadable/second.html");
    QVERIFY(writeFile(first, firstPage));
    QVERIFY(writeFile(second, secondPage));
    // Clears away what an earlier row may have left, since a failing check returns before the
    // removal at the end. The rows with size -1 need the file to be absent.
    QFile::remove(unreadable);
    if (unreadableSize >= 0) {
        QFile sparse(unreadable); // a hole: no disk space, no bytes to write
        QVERIFY(sparse.open(QIODevice::WriteOnly) && sparse.resize(unreadableSize));
    }

    const CheckRun run = runCheck({first, unreadable, second});
    // The same run without the bad path. Standard output must be equal, so an unreadable path
    // shows just in the messages and in exit code 2, even between pages without faults.
    const CheckRun alone = runCheck({first, second});

    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, alone.out);
    // Only the beginning is compared, because the summary follows the message.
    QVERIFY2(run.err.startsWith("brackwise-check: cannot read '" + shownPath(unreadable).toUtf8() +
                                "': " + reason + "\n"),
             run.err.constData());
    QFile::remove(unreadable);
}

void TestCliInputs::shouldCountWhatAWalkLeavesOutAsSkipped_data()
{
    QTest::addColumn<QString>("kind"); // of site/other.html

    QTest::newRow("a dangling link") << "dangling link";
    QTest::newRow("a binary file") << "binary";
#ifdef Q_OS_UNIX
    QTest::newRow("a FIFO") << "fifo";
    QTest::newRow("a link to a device") << "device link";
#endif
}

// Pages a walk finds but cannot check are left out quietly, and counted.
void TestCliInputs::shouldCountWhatAWalkLeavesOutAsSkipped()
{
    QFETCH(QString, kind);
    // Each row gets a folder named after it, so the odd file of one row is not walked and counted
    // in another.
    const QString site = dir.filePath(QStringLiteral("skipped %1").arg(QTest::currentDataTag()));
    QVERIFY(writeFile(site + "/page.html", "<div>\n"));
    const QString other = site + "/other.html";
    if (kind == "dangling link")
        QVERIFY(QFile::link(site + "/gone.html", other));
    else if (kind == "device link")
        QVERIFY(QFile::link("/dev/null", other));
    else if (kind == "binary")
        QVERIFY(writeFile(other, QByteArray("\x7f"
                                            "ELF\x02\x01\x01\0<p>\n",
                                            11)));
#ifdef Q_OS_UNIX
    else if (kind == "fifo")
        QVERIFY(::mkfifo(QFile::encodeName(other).constData(), 0600) == 0);
#endif

    const CheckRun run = runCheck({site});

    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, shownTextLines(QString(site + "/page.html:1:1: error: Element <div> is not "
                                                    "closed.\n")
                                         .toUtf8()));
    // The page that was left out is counted but not named, and exit code 1 comes from the open
    // <div> in page.html.
    QCOMPARE(run.err, QByteArray("1 fault in 1 file, 1 skipped\n"));
}

void TestCliInputs::shouldSkipANamedBinaryFileWithANotice_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("binary");

    // The literal is split after \x7f because the E that follows is a hex digit and would be read
    // as part of the escape. The size of 14 keeps the zero bytes and what comes after them.
    QTest::newRow("a program") << QByteArray("\x7f"
                                             "ELF\x02\x01\x01\0\0\0<p>\n",
                                             14)
                               << true;
    // The zero is byte 8000, the last one looked at. In the next row 8000 letters come first,
    // which makes it byte 8001, and the file passes as text.
    QTest::newRow("a zero byte at the end of the first block")
        << QByteArray(7999, 'x') + QByteArray("\0<p>\n", 5) << true;
    // As git and grep tell text from binary: only the start is looked at.
    QTest::newRow("a zero byte after the first block, text")
        << QByteArray(8000, 'x') + QByteArray("\0<b>\n", 5) << false;
    // UTF-16 writes ASCII characters with a zero byte each, so without regard to the mark this
    // page would be taken for binary.
    QTest::newRow("UTF-16 with its byte-order mark, text") << fixture("utf16le-bom.html") << false;
}

void TestCliInputs::shouldSkipANamedBinaryFileWithANotice()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, binary);
    const QString named =
        dir.filePath(QStringLiteral("binary %1.html").arg(QTest::currentDataTag()));
    QVERIFY(writeFile(named, content));

    const CheckRun run = runCheck({named});
    // The same bytes go through standard input too, where the notice must name "-" instead of the
    // file.
    const CheckRun piped = runCheck({}, content);

    QVERIFY(run.finished);
    QVERIFY(piped.finished);
    if (binary) {
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(run.err, "brackwise-check: skipped '" + shownPath(named).toUtf8() +
                              "': a binary file\n0 faults in 0 files, 1 skipped\n");
        // A skipped file is no failure: the run ends with 0 although nothing was checked.
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(piped.err,
                 QByteArray("brackwise-check: skipped '-': a binary file\n0 faults in 0 files, 1 "
                            "skipped\n"));
    } else {
        // The row with the late zero byte leaves a <b> open; <p> is accepted as well, so that one
        // check serves rows with different pages.
        QVERIFY2(run.out.contains(": Element <p>") || run.out.contains(": Element <b>"),
                 run.out.constData());
        QVERIFY2(run.err.contains(" in 1 file"), run.err.constData());
    }
}

void TestCliInputs::shouldPrintTheSameForAnyThreadCount_data()
{
    QTest::addColumn<QString>("format");

    QTest::newRow("text") << QStringLiteral("text");
    QTest::newRow("json") << QStringLiteral("json");
    QTest::newRow("sarif") << QStringLiteral("sarif");
    QTest::newRow("checkstyle") << QStringLiteral("checkstyle");
    QTest::newRow("gitlab") << QStringLiteral("gitlab");
}

void TestCliInputs::shouldPrintTheSameForAnyThreadCount()
{
    QFETCH(QString, format);
    const QString root = dir.filePath("threads");
    // The first format builds the site, and the other formats read the same 60 pages.
    if (!QDir(root).exists())
        QVERIFY(writeSite(root, 60));

    const CheckRun oneThread = runCheck({"-j", "1", "--format", format, root});
    const CheckRun eightThreads = runCheck({"-j", "8", "--format", format, root});

    QVERIFY(oneThread.finished);
    QVERIFY(eightThreads.finished);
    // Two empty outputs would be equal as well, so this first makes sure that there is something
    // to compare.
    QVERIFY(oneThread.out.count("page") >= 60);
    QCOMPARE(eightThreads.out, oneThread.out);
    QCOMPARE(eightThreads.err, oneThread.err);
    QCOMPARE(eightThreads.exitCode, oneThread.exitCode);
}

void TestCliInputs::shouldPrintTheSameBytesForEveryThreadCount_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("threads");

    QTest::newRow("text, 2 threads") << QStringLiteral("text") << QStringLiteral("2");
    QTest::newRow("text, 7 threads") << QStringLiteral("text") << QStringLiteral("7");
    // The paths lead to 304 pages below root (300 + 2 in site, and two large ones), the loop and
    // standard input: 306 inputs for 500 threads.
    QTest::newRow("text, more threads than inputs")
        << QStringLiteral("text") << QStringLiteral("500");
    QTest::newRow("json, 3 threads") << QStringLiteral("json") << QStringLiteral("3");
    QTest::newRow("json, 64 threads") << QStringLiteral("json") << QStringLiteral("64");
}

void TestCliInputs::shouldPrintTheSameBytesForEveryThreadCount()
{
    QFETCH(QString, format);
    QFETCH(QString, threads);
    const QString root = dir.filePath("mixed");
    // Cannot be opened, even by root; Windows has no link loop, and there the
    // file is missing instead.
    const QString loop = dir.filePath("loop.html");
    // The tree and the link loop are made together in the first row; making the link again would
    // fail, as it is still there.
    if (!QDir(root).exists()) {
        QVERIFY(writeMixedTree(root));
#ifndef Q_OS_WIN
        QVERIFY(QFile::link(loop, loop));
#endif
    }
    const QByteArray input = largePage(100000);
    // Mixes a folder, a path that fails, standard input and a file the folder already holds, so
    // that messages, order and dropped duplicates must all come out alike for any of the thread
    // counts.
    const QStringList paths{root, loop, "-", root + "/large.html"};

    const CheckRun oneThread = runCheck(QStringList{"-j", "1", "--format", format} + paths, input);
    const CheckRun manyThreads =
        runCheck(QStringList{"-j", threads, "--format", format} + paths, input);

    QVERIFY(oneThread.finished);
    QVERIFY(manyThreads.finished);
    // One unreadable path decides the exit code, even with many faults found elsewhere.
    QCOMPARE(oneThread.exitCode, 2);
    QVERIFY(oneThread.err.contains("cannot read '" + shownPath(loop).toUtf8() + "'"));
    // Integer division makes the bound 1030: 3000000 bytes at about 30 a line, with one faulty
    // line in 97. It shows that the large pages were really checked before the outputs are
    // compared.
    QVERIFY(oneThread.out.count("<b>") > 3000000 / 97 / 30);
    QVERIFY(oneThread.out.contains("latin1.html"));
    QCOMPARE(manyThreads.out, oneThread.out);
    QCOMPARE(manyThreads.err, oneThread.err);
    QCOMPARE(manyThreads.exitCode, oneThread.exitCode);
}

void TestCliInputs::shouldReadStandardInputOfEveryKind_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<bool>("throughPipe"); // else standard input is the file itself

    QTest::newRow("small page through a pipe") << QByteArray("<p>\n</b>") << true;
    QTest::newRow("large page through a pipe") << largePage(2000000) << true;
    QTest::newRow("small page as a file") << QByteArray("<p>\n</b>") << false;
    QTest::newRow("large page as a file") << largePage(2000000) << false;
    // With no bytes at all, standard input must still behave like an empty file given by name.
    QTest::newRow("empty file") << QByteArray() << false;
}

void TestCliInputs::shouldReadStandardInputOfEveryKind()
{
    QFETCH(QByteArray, page);
    QFETCH(bool, throughPipe);
    const QString fileName = dir.filePath("standard-input/page.html");
    QVERIFY(writeFile(fileName, page));

    // The run on the named file supplies the expected result, so the rows need no expected text of
    // their own.
    const CheckRun named = runCheck({fileName});
    const CheckRun standard =
        throughPipe ? runCheck({"-"}, page) : runCheckOnInputFile({"-"}, fileName);

    QVERIFY(standard.finished);
    QByteArray expected = named.out;
    // The two reports may differ in the name alone, so the path before the colon is exchanged for
    // "-".
    expected.replace(shownPath(fileName).toUtf8() + ':', "-:");
    QCOMPARE(standard.out, expected);
    QCOMPARE(standard.exitCode, named.exitCode);
}

void TestCliInputs::shouldReportInputThatCannotBeRead_data()
{
    QTest::addColumn<QString>("path"); // relative to the test's folder; "-" for standard input
    QTest::addColumn<QString>("standardInput");
    QTest::addColumn<QString>("reason");

    // The path "." is resolved against the test's folder, so the program gets that folder itself
    // as its standard input.
    QTest::newRow("a directory on standard input")
        << QStringLiteral("-") << QStringLiteral(".") << QStringLiteral("Is a directory");
    QTest::newRow("more than 1 GB on standard input")
        << QStringLiteral("-") << QStringLiteral("huge.html") << QStringLiteral("larger than 1 GB");
    // An empty standardInput means that the path is given as an argument and nothing is
    // redirected.
    QTest::newRow("a link to itself") << QStringLiteral("self.html") << QString()
                                      << QStringLiteral("Too many levels of symbolic links");
}

void TestCliInputs::shouldReportInputThatCannotBeRead()
{
    QFETCH(QString, path);
    QFETCH(QString, standardInput);
    QFETCH(QString, reason);
#ifdef Q_OS_WIN
    if (standardInput == ".")
        QSKIP("a POSIX case: Windows gives no folder as a program's standard input");
    if (path == "self.html")
        QSKIP("a POSIX case: QFile::link makes a shortcut on Windows, not a link to itself");
#endif
    const QString huge = dir.filePath("huge.html");
    // huge.html stands for both files: the first row to get here makes it and the link to itself,
    // and later rows find them in place.
    if (!QFile::exists(huge)) {
        QFile sparse(huge); // a hole: no disk space, no bytes to write
        QVERIFY(sparse.open(QIODevice::WriteOnly) && sparse.resize(qint64(1100) * 1000 * 1000));
        QVERIFY(QFile::link(dir.filePath("self.html"), dir.filePath("self.html")));
    }
    const QString shown = path == "-" ? path : dir.filePath(path);

    // A pipe could not pass on a folder, so those rows connect the path itself to standard input.
    const CheckRun run = standardInput.isEmpty()
                             ? runCheck({shown})
                             : runCheckOnInputFile({shown}, dir.filePath(standardInput));

    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 2);
    // Checked before reasonOf, which relies on the quote and colon that end this beginning.
    QVERIFY2(run.err.startsWith("brackwise-check: cannot read '" + shown.toUtf8() + "': "),
             run.err.constData());
    QCOMPARE(reasonOf(run), reason);
}

// As no window is opened, the main function without a GUI application will do; the .moc include
// belongs to the Q_OBJECT class declared in this source file.
QTEST_GUILESS_MAIN(TestCliInputs)
#include "tst_cliinputs.moc"

#include "checkprocess.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

// Which texts brackwise-check reads, and in which order it reports them.
class TestCliInputs : public QObject
{
    Q_OBJECT

private slots:
    void shouldReadStandardInput_data();
    void shouldReadStandardInput();
    void shouldWalkDirectoryInSortedOrder();
    void shouldKeepTheOrderOfThePathsGiven();
    void shouldCheckOtherPathsWhenOneCannotBeRead_data();
    void shouldCheckOtherPathsWhenOneCannotBeRead();
    void shouldPrintTheSameForAnyThreadCount_data();
    void shouldPrintTheSameForAnyThreadCount();

private:
    QTemporaryDir dir;
};

namespace {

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
        const QString name = QStringLiteral("%1/section%2/page%3.html").arg(root).arg(i % 4).arg(i);
        QByteArray page = "<html><body>\n";
        for (int j = 0; j <= i % 7; ++j)
            page += faults[(i + j) % 6] + '\n';
        if (!writeFile(name, page + "</body></html>\n"))
            return false;
    }
    return true;
}

} // namespace

void TestCliInputs::shouldReadStandardInput_data()
{
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("no path") << QStringList();
    QTest::newRow("dash") << QStringList{"-"};
}

void TestCliInputs::shouldReadStandardInput()
{
    QFETCH(QStringList, arguments);

    const CheckRun run = runCheck(arguments, "<p>\n</b>");

    QVERIFY(run.finished);
    QCOMPARE(run.out, QByteArray("-:2:1: error: Closing tag </b> closes no open element.\n"
                                 "-:1:1: error: Element <p> is not closed.\n"));
    QCOMPARE(run.exitCode, 1);
}

void TestCliInputs::shouldWalkDirectoryInSortedOrder()
{
    const QString root = dir.filePath("site");
    for (const char *name : {"b.html", "a.HTM", "c.Xhtml", "sub/d.htm", "sub/deeper/e.html",
                             "notes.txt", "page.html.bak", "sub/style.css", ".hidden.html"})
        QVERIFY(writeFile(root + '/' + name, "<p>x</p>"));
    QVERIFY(writeFile(dir.filePath("outside/linked.html"), "<p>x</p>"));
    QVERIFY(QFile::link(dir.filePath("outside"), root + "/link"));

    const CheckRun run = runCheck({"--format", "json", root});

    QVERIFY(run.finished);
    QCOMPARE(listedPaths(run.out),
             (QStringList{root + "/.hidden.html", root + "/a.HTM", root + "/b.html",
                          root + "/c.Xhtml", root + "/sub/d.htm", root + "/sub/deeper/e.html"}));
    QCOMPARE(run.exitCode, 0);
}

void TestCliInputs::shouldKeepTheOrderOfThePathsGiven()
{
    const QString later = dir.filePath("order/z.html");
    const QString earlier = dir.filePath("order/a.html");
    QVERIFY(writeFile(later, "</z>"));
    QVERIFY(writeFile(earlier, "</a>"));

    const CheckRun run = runCheck({"--format", "json", later, "-", earlier}, "x");

    QVERIFY(run.finished);
    QCOMPARE(listedPaths(run.out), (QStringList{later, "-", earlier}));
}

void TestCliInputs::shouldCheckOtherPathsWhenOneCannotBeRead_data()
{
    QTest::addColumn<QByteArray>("firstPage");
    QTest::addColumn<QByteArray>("secondPage");
    QTest::addColumn<qint64>("unreadableSize"); // -1: the file does not exist
    QTest::addColumn<QByteArray>("reason");

    QTest::newRow("missing file between pages with faults")
        << QByteArray("<p>") << QByteArray("</p>") << qint64(-1)
        << QByteArray("No such file or directory");
    QTest::newRow("missing file between pages without faults")
        << QByteArray("<p></p>") << QByteArray("<br>") << qint64(-1)
        << QByteArray("No such file or directory");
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
    QFile::remove(unreadable);
    if (unreadableSize >= 0) {
        QFile sparse(unreadable); // a hole: no disk space, no bytes to write
        QVERIFY(sparse.open(QIODevice::WriteOnly) && sparse.resize(unreadableSize));
    }

    const CheckRun run = runCheck({first, unreadable, second});
    const CheckRun alone = runCheck({first, second});

    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, alone.out);
    QVERIFY2(run.err.startsWith("brackwise-check: cannot read '" + unreadable.toUtf8() +
                                "': " + reason + "\n"),
             run.err.constData());
    QFile::remove(unreadable);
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
    if (!QDir(root).exists())
        QVERIFY(writeSite(root, 60));

    const CheckRun oneThread = runCheck({"-j", "1", "--format", format, root});
    const CheckRun eightThreads = runCheck({"-j", "8", "--format", format, root});

    QVERIFY(oneThread.finished);
    QVERIFY(eightThreads.finished);
    QVERIFY(oneThread.out.count("page") >= 60);
    QCOMPARE(eightThreads.out, oneThread.out);
    QCOMPARE(eightThreads.err, oneThread.err);
    QCOMPARE(eightThreads.exitCode, oneThread.exitCode);
}

QTEST_GUILESS_MAIN(TestCliInputs)
#include "tst_cliinputs.moc"

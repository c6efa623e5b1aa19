#include "checkprocess.h"
#include "reportparsing.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

// A tree of 2,000 pages with 200,000 faults gives one SARIF log, written
// file by file: its memory does not grow with the number of files.
class TestCliLargeTree : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // First: the peak memory of children counts every run before it.
    void shouldNotGrowInMemoryWithTheNumberOfFiles();
    void shouldWriteOneSarifLogForTheWholeTree();

private:
    QTemporaryDir dir;
};

namespace {

const int largeTreeFiles = 2000;
const int smallTreeFiles = 200;
// Under Wine the SARIF log of the large tree took three minutes on the
// machine's threads, and one of 200 files still two (1.5 s on one thread):
// the threads wait on one another in Wine's own locks (RtlWaitOnAddress and
// RtlWakeAddressSingle in its ntdll), not in the checking. A cost of Wine's,
// so there the log is written for the small tree on two threads.
#ifdef Q_OS_WIN
const char sarifTree[] = "small";
const int sarifTreeFiles = smallTreeFiles;
const QStringList sarifThreads{"-j", "2"};
#else
const char sarifTree[] = "large";
const int sarifTreeFiles = largeTreeFiles;
const QStringList sarifThreads;
#endif
const int filesPerFolder = 100;
const int faultsPerFile = 100;
// Ten times the files may cost this much more memory, no more: the
// difference is the reports waiting to be written, whose number is bounded.
const double allowedGrowth = 1.25;

// Every page holds the same faults of two kinds on fifty lines each.
QByteArray page()
{
    return QByteArray("<foo> text\n</b>\n").repeated(faultsPerFile / 2);
}

bool writeTree(const QString &root, int fileCount)
{
    for (int i = 0; i < fileCount; ++i) {
        const QString name = QStringLiteral("%1/folder %2/page%3.html")
                                 .arg(root)
                                 .arg(i / filesPerFolder, 2, 10, QLatin1Char('0'))
                                 .arg(i, 4, 10, QLatin1Char('0'));
        if (!writeFile(name, page()))
            return false;
    }
    return true;
}

// A child started by fork begins as a copy of this process, and Linux counts
// the resident memory of that copy in the child's peak: what this process
// holds when it starts a run must be small. The heap that earlier runs'
// outputs left is given back to the system first.
void giveBackFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

// The largest peak resident memory of the finished children so far, in KB.
long childrenPeakKb()
{
#ifdef Q_OS_UNIX
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
#else
    return 0;
#endif
}

} // namespace

void TestCliLargeTree::initTestCase()
{
    QVERIFY(dir.isValid());
    QVERIFY(writeTree(dir.filePath("small"), smallTreeFiles));
    QVERIFY(writeTree(dir.filePath("large"), largeTreeFiles));
}

void TestCliLargeTree::shouldWriteOneSarifLogForTheWholeTree()
{
    const CheckRun sarif = runCheck(sarifThreads + QStringList{"--format", "sarif", sarifTree},
                                    QByteArray(), dir.path());
    const CheckRun text = runCheck(sarifThreads + QStringList{sarifTree}, QByteArray(), dir.path());

    QVERIFY(sarif.finished);
    QCOMPARE(sarif.exitCode, 1);
    QCOMPARE(sarif.err, QByteArray::number(sarifTreeFiles * faultsPerFile) + " faults in " +
                            QByteArray::number(sarifTreeFiles) + " files\n");
    const QJsonObject log = parseJsonDocument(sarif.out).object();
    const QJsonArray runs = log.value("runs").toArray();
    QCOMPARE(runs.size(), 1);
    const QJsonArray results = runs.at(0).toObject().value("results").toArray();
    QCOMPARE(results.size(), sarifTreeFiles * faultsPerFile);
    QSet<QString> uris;
    for (const QJsonValue &result : results) {
        uris << sarifPhysicalLocation(result.toObject())
                    .value("artifactLocation")
                    .toObject()
                    .value("uri")
                    .toString();
    }
    QCOMPARE(uris.size(), sarifTreeFiles);
    // SARIF's URIs keep '/' where the text shows '\' on Windows.
    QCOMPARE(shownTextLines(textLinesOf("sarif", sarif.out)), textLinesOf("text", text.out));
}

void TestCliLargeTree::shouldNotGrowInMemoryWithTheNumberOfFiles()
{
#ifndef Q_OS_UNIX
    QSKIP("peak memory of children is read with getrusage");
#endif
    // The small run comes first: afterwards the children's peak is the
    // larger of the two runs. Two threads keep the number of reports that
    // may wait for the output the same on machines with many cores.
    const QStringList options{"-j", "2", "--format", "sarif"};
    giveBackFreedMemory();
    CheckRun small = runCheck(options + QStringList{"small"}, QByteArray(), dir.path());
    const long smallPeakKb = childrenPeakKb();
    const int smallResults = small.out.count("\"ruleId\"");
    small.out = QByteArray();
    giveBackFreedMemory();
    const CheckRun large = runCheck(options + QStringList{"large"}, QByteArray(), dir.path());
    const long peakKb = childrenPeakKb();

    QVERIFY(small.finished);
    QVERIFY(large.finished);
    QCOMPARE(large.out.count("\"ruleId\""), 10 * smallResults);
    QVERIFY(smallPeakKb > 0);
    qInfo("peak memory: %ld KB for %d files, at most %ld KB for %d files", smallPeakKb,
          smallTreeFiles, peakKb, largeTreeFiles);
    QVERIFY2(peakKb <= smallPeakKb * allowedGrowth,
             qPrintable(QStringLiteral("%1 KB for %2 files, %3 KB for %4")
                            .arg(smallPeakKb)
                            .arg(smallTreeFiles)
                            .arg(peakKb)
                            .arg(largeTreeFiles)));
}

QTEST_GUILESS_MAIN(TestCliLargeTree)
#include "tst_clilargetree.moc"

#include "checkprocess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <QDeadlineTimer>
#include <QThread>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

using Files = QMap<QString, QByteArray>; // path in the tree, content
Q_DECLARE_METATYPE(Files)

// Where -o puts the report: never over a file the run reads, and never in
// place of a device or a FIFO.
class TestCliOutputFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void shouldRefuseToWriteOverWhatTheRunReads_data();
    void shouldRefuseToWriteOverWhatTheRunReads();
    void shouldWriteIntoAFifoWhereItIs();
    void shouldWriteIntoADeviceWhereItIs();
    void shouldWriteToTheFileStandardOutputGoesTo();
    void shouldKeepEarlierFilesWhenInterrupted_data();
    void shouldKeepEarlierFilesWhenInterrupted();

private:
    QString makeTree(const Files &files);

    QTemporaryDir dir;
    QByteArray expectedReport; // of page.html
};

namespace {

const QByteArray page = "<p><b></p>\n";

} // namespace

void TestCliOutputFile::initTestCase()
{
    QVERIFY(dir.isValid());
    QVERIFY(writeFile(dir.filePath("page.html"), page));
    const CheckRun run = runCheck({"page.html"}, QByteArray(), dir.path());
    QCOMPARE(run.exitCode, 1);
    expectedReport = run.out;
    QVERIFY(!expectedReport.isEmpty());
}

QString TestCliOutputFile::makeTree(const Files &files)
{
    return ::makeTree(dir, files);
}

void TestCliOutputFile::shouldRefuseToWriteOverWhatTheRunReads_data()
{
    QTest::addColumn<Files>("files");
    QTest::addColumn<QString>("link"); // made to point at a.html, when not empty
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QByteArray>("reason");

    const Files pageOnly{{"a.html", page}};
    QTest::newRow("the page checked") << pageOnly << QString() << QStringList{"a.html"} << "a.html"
                                      << QByteArray("the run reads it as a page");
    QTest::newRow("a page found in a folder checked")
        << Files{{"site/a.html", page}, {"site/b.html", page}} << QString() << QStringList{"site"}
        << "site/b.html" << QByteArray("the run reads it as a page");
#ifdef Q_OS_UNIX
    QTest::newRow("a link to the page checked")
        << pageOnly << "link.html" << QStringList{"a.html"} << "link.html"
        << QByteArray("it is 'a.html', which the run reads as a page");
    QTest::newRow("the page checked, through a link")
        << pageOnly << "link.html" << QStringList{"link.html"} << "a.html"
        << QByteArray("it is 'link.html', which the run reads as a page");
#endif
    QTest::newRow("the brackwise.toml in force")
        << Files{{"a.html", page}, {"brackwise.toml", "[severity]\n"}} << QString()
        << QStringList{"a.html"} << "brackwise.toml"
        << QByteArray("which the run reads as its configuration");
    QTest::newRow("the brackwise.toml of --print-config")
        << Files{{"a.html", page}, {"brackwise.toml", "[severity]\n"}} << QString()
        << QStringList{"--print-config", "a.html"} << "brackwise.toml"
        << QByteArray("which the run reads as its configuration");
    QTest::newRow("the baseline in force")
        << Files{{"a.html", page}, {"brackwise-suppressions.json", "{}\n"}} << QString()
        << QStringList{"a.html"} << "brackwise-suppressions.json"
        << QByteArray("which the run reads as its baseline");
    QTest::newRow("the baseline that --suppress-all is to write")
        << pageOnly << QString() << QStringList{"--suppress-all", "a.html"}
        << "brackwise-suppressions.json" << QByteArray("which the run reads as its baseline");
    QTest::newRow("the tag list file of --tags")
        << Files{{"a.html", page}, {"tags.txt", "<br>\n<p>,<b>"}} << QString()
        << QStringList{"--tags", "tags.txt", "a.html"} << "tags.txt"
        << QByteArray("the run reads it as its tag list file");
    QTest::newRow("the tags-file of the brackwise.toml")
        << Files{{"a.html", page},
                 {"brackwise.toml", "tags-file = \"tags.txt\"\n"},
                 {"tags.txt", "<br>\n<p>,<b>"}}
        << QString() << QStringList{"a.html"} << "tags.txt"
        << QByteArray("which the run reads as its tag list file");
    QTest::newRow("default.txt, merged into the built-in lists")
        << Files{{"a.html", page}, {"default.txt", "<br>\n<p>,<b>"}} << QString()
        << QStringList{"--print-tags"} << "default.txt"
        << QByteArray("which the run reads as its tag list file");
}

void TestCliOutputFile::shouldRefuseToWriteOverWhatTheRunReads()
{
    QFETCH(Files, files);
    QFETCH(QString, link);
    QFETCH(QStringList, arguments);
    QFETCH(QString, target);
    QFETCH(QByteArray, reason);
    const QString tree = makeTree(files);
    if (!link.isEmpty())
        QVERIFY(QFile::link("a.html", tree + "/" + link));
    const QMap<QString, QByteArray> before = filefixtures::snapshot(tree);

    const CheckRun run = runCheck(QStringList{"-o", target} + arguments, QByteArray(), tree);

    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.startsWith("brackwise-check: refusing to write the report to '" +
                                target.toUtf8() + "': "),
             run.err.constData());
    QVERIFY2(run.err.contains(reason), run.err.constData());
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(filefixtures::snapshot(tree), before); // nothing written, the baseline neither
}

#ifdef Q_OS_UNIX
namespace {

bool isFifo(const QString &fileName)
{
    struct stat status;
    return ::lstat(QFile::encodeName(fileName).constData(), &status) == 0 &&
           S_ISFIFO(status.st_mode);
}

bool isCharacterDevice(const QString &fileName)
{
    struct stat status;
    return ::lstat(QFile::encodeName(fileName).constData(), &status) == 0 &&
           S_ISCHR(status.st_mode);
}

} // namespace
#endif

void TestCliOutputFile::shouldWriteIntoAFifoWhereItIs()
{
#ifdef Q_OS_UNIX
    const QString fifo = dir.filePath("report.fifo");
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    // Open for reading first, without waiting for a writer, so that the
    // program's open for writing goes through; read until it has ended.
    const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(reader >= 0);
    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.start(checkProgram(), {"-o", fifo, "page.html"});
    QByteArray received;
    char chunk[4096];
    for (bool ended = false;;) {
        const ssize_t n = ::read(reader, chunk, sizeof chunk);
        if (n > 0) {
            received.append(chunk, int(n));
            continue;
        }
        if (n == 0 && ended)
            break;
        ended = process.waitForFinished(10);
    }
    ::close(reader);

    QCOMPARE(process.exitCode(), 1);
    QCOMPARE(received, expectedReport);
    QVERIFY(isFifo(fifo));
    QCOMPARE(QDir(dir.path()).entryList({"report.fifo*"}, QDir::System | QDir::Files).size(), 1);
#else
    QSKIP("FIFOs are POSIX");
#endif
}

// As root, a device of its own (the same as /dev/null); otherwise a link to
// /dev/null, which a failure could not replace without root either.
void TestCliOutputFile::shouldWriteIntoADeviceWhereItIs()
{
#ifdef Q_OS_UNIX
    const QString device = dir.filePath("null");
    if (::geteuid() == 0)
        QVERIFY(::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0);
    else
        QVERIFY(QFile::link("/dev/null", device));

    const CheckRun run = runCheck({"-o", device, "page.html"}, QByteArray(), dir.path());

    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QByteArray("1 fault in 1 file\n"));
    QVERIFY(isCharacterDevice(::geteuid() == 0 ? device : QStringLiteral("/dev/null")));
    QCOMPARE(QDir(dir.path()).entryList({"null*"}, QDir::System | QDir::Files).size(), 1);
#else
    QSKIP("device nodes are POSIX");
#endif
}

// -o /dev/stdout with standard output appended to a file: the report is
// added to what the file held, as a shell's >> would, and the file stays.
void TestCliOutputFile::shouldWriteToTheFileStandardOutputGoesTo()
{
#ifdef Q_OS_UNIX
    const QString log = dir.filePath("log.txt");
    QVERIFY(writeFile(log, "earlier\n"));
    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.setStandardOutputFile(log, QIODevice::Append);
    process.start(checkProgram(), {"-o", "/dev/stdout", "page.html"});
    QVERIFY(process.waitForFinished(120000));

    QCOMPARE(process.exitCode(), 1);
    QCOMPARE(filefixtures::readBytes(log), "earlier\n" + expectedReport);
#else
    QSKIP("needs /dev/stdout");
#endif
}

void TestCliOutputFile::shouldKeepEarlierFilesWhenInterrupted_data()
{
    QTest::addColumn<int>("signalNumber");

#ifdef Q_OS_UNIX
    QTest::newRow("Ctrl-C") << int(SIGINT);
    QTest::newRow("terminated") << int(SIGTERM);
    QTest::newRow("the terminal gone") << int(SIGHUP);
#endif
}

#ifdef Q_OS_UNIX
namespace {

// Whether the process has a file open in folder: the report it writes beside
// the old one, named or not (Linux makes it as an unnamed file of the
// folder). Without /proc, the process is given a moment.
bool writesInto(qint64 pid, const QString &folder)
{
    const QString descriptors = QStringLiteral("/proc/%1/fd").arg(pid);
    if (!QFileInfo(descriptors).isDir()) {
        QThread::msleep(500);
        return true;
    }
    for (const QFileInfo &fd : QDir(descriptors).entryInfoList(QDir::System | QDir::Files)) {
        if (fd.symLinkTarget().startsWith(QFileInfo(folder).canonicalFilePath() + '/'))
            return true;
    }
    return false;
}

} // namespace
#endif

// A run stopped halfway, while it reads standard input after a.html, with
// its report going to a file written beside the old one: the old report and
// the old baseline are as they were.
void TestCliOutputFile::shouldKeepEarlierFilesWhenInterrupted()
{
#ifdef Q_OS_UNIX
    QFETCH(int, signalNumber);
    const QString tree = makeTree({{"a.html", page},
                                   {"brackwise.toml", ""},
                                   {"report.txt", "the earlier report\n"},
                                   {"brackwise-suppressions.json", "{\n}\n"}});
    const QMap<QString, QByteArray> before = filefixtures::snapshot(tree);
    QProcess process;
    process.setWorkingDirectory(tree);
    process.start(checkProgram(), {"--suppress-all", "-o", "report.txt", "a.html", "-"});
    QVERIFY(process.waitForStarted());
    process.write("<div>\n"); // and standard input stays open
    QDeadlineTimer guard(60000);
    while (!writesInto(process.processId(), tree) && !guard.hasExpired())
        QThread::msleep(10);

    ::kill(pid_t(process.processId()), signalNumber);
    QVERIFY(process.waitForFinished(60000));

    QCOMPARE(process.exitStatus(), QProcess::CrashExit);
    QMap<QString, QByteArray> after = filefixtures::snapshot(tree);
    for (const QString &name : after.keys()) { // what was being written may stay beside it
        if (QFileInfo(name).fileName().startsWith("report.txt."))
            after.remove(name);
    }
    QCOMPARE(after, before);
#else
    QSKIP("signals of POSIX");
#endif
}

QTEST_GUILESS_MAIN(TestCliOutputFile)
#include "tst_clioutputfile.moc"

/*
 * Exercises writeFixedFile, which takes a path, the bytes as they were read and the bytes to
 * write, and returns false with a reason when it refuses. Each test works in its own temporary
 * directory, puts a page there, calls the function and then looks at the disk as well as the
 * result. Success must replace the content and keep mode and link; refusal must leave the page as
 * it was.
 */
#include "filefixtures.h"
#include "fixedfile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

// How --fix writes a page back: in its place, whole, and never over what
// changed since it was read or what nobody may write.
class TestFixedFile : public QObject
{
    Q_OBJECT

private slots:
    void shouldWriteTheFixedBytes();
    void shouldRefuse_data();
    void shouldRefuse();
    void shouldKeepPermissionsAndLinks();
};

namespace {

const QByteArray pageRead = "<p>x</p></div>\n";
const QByteArray pageFixed = "<p>x</p>\n";

} // namespace

void TestFixedFile::shouldWriteTheFixedBytes()
{
    QTemporaryDir dir;
    const QString page = dir.filePath("page.html");
    QVERIFY(writeFile(page, pageRead));
    QString error;
    QVERIFY2(writeFixedFile(page, pageRead, pageFixed, error), qPrintable(error));
    QCOMPARE(filefixtures::readBytes(page), pageFixed);
    // Hidden entries are listed too, so a temporary file left beside the page would fail the test.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"page.html"});
}

void TestFixedFile::shouldRefuse_data()
{
    QTest::addColumn<QByteArray>("onDisk"); // what the page holds by the time it is written
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("reason");

    QTest::newRow("changed since it was read")
        << QByteArray("<p>x</p></div>\n<b>new</b>\n") << false << "it changed since it was read";
    // As long as pageRead at 15 bytes, with only x turned into y, so comparing sizes alone would
    // miss the change.
    QTest::newRow("changed, same size")
        << QByteArray("<p>y</p></div>\n") << false << "it changed since it was read";
    // The content equals what was read, so only the permissions can cause this refusal.
    QTest::newRow("read-only") << pageRead << true << "it is read-only";
}

void TestFixedFile::shouldRefuse()
{
    QFETCH(QByteArray, onDisk);
    QFETCH(bool, readOnly);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    const QString page = dir.filePath("page.html");
    QVERIFY(writeFile(page, onDisk));
    if (readOnly)
        QVERIFY(QFile::setPermissions(page, QFile::ReadOwner | QFile::ReadGroup));
    QString error;
    QVERIFY(!writeFixedFile(page, pageRead, pageFixed, error));
    QCOMPARE(error, reason);
    QCOMPARE(filefixtures::readBytes(page), onDisk);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"page.html"});
}

void TestFixedFile::shouldKeepPermissionsAndLinks()
{
#ifndef Q_OS_UNIX
    QSKIP("POSIX permissions and symbolic links");
#else
    QTemporaryDir dir;
    const QString page = dir.filePath("page.html");
    const QString link = dir.filePath("link.html");
    QVERIFY(writeFile(page, pageRead));
    QVERIFY(::chmod(QFile::encodeName(page).constData(), 0640) == 0);
    QVERIFY(QFile::link(page, link));
    QString error;
    // Written through the link: it must remain a link while the page behind it gets the new bytes.
    QVERIFY2(writeFixedFile(link, pageRead, pageFixed, error), qPrintable(error));
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(filefixtures::readBytes(page), pageFixed);
    struct stat status;
    QVERIFY(::stat(QFile::encodeName(page).constData(), &status) == 0);
    // The mask drops the file type bits of st_mode, leaving the mode bits to compare with 0640.
    QCOMPARE(int(status.st_mode & 07777), 0640);
    QVERIFY(!writeFixedFile(dir.path(), pageRead, pageFixed, error));
    QCOMPARE(error, QStringLiteral("it is no regular file"));
#endif
}

QTEST_GUILESS_MAIN(TestFixedFile)
#include "tst_fixedfile.moc"

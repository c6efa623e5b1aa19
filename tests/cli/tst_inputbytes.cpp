#include "filefixtures.h"
#include "inputbytes.h"
#include "textdecoding.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

enum class Change { None, TruncateToNothing, TruncateToHalf, ReplaceByRename, Grow };
Q_DECLARE_METATYPE(Change)

// What the checker sees of a file that another program changes while it is
// being read: never a crash, and a shrunk file is told apart from an intact one.
class TestInputBytes : public QObject
{
    Q_OBJECT

private slots:
    void shouldReadTheBytesOfTheFile_data();
    void shouldReadTheBytesOfTheFile();
    void shouldNoticeFileThatShrinksWhileMapped_data();
    void shouldNoticeFileThatShrinksWhileMapped();

private:
    QTemporaryDir dir;
};

namespace {

// Large enough to be mapped rather than copied.
const int largeSize = 3 * 1024 * 1024 + 123;

QByteArray pageOfSize(int size)
{
    QByteArray page;
    page.reserve(size);
    while (page.size() < size)
        page += "<p>text</p>\n";
    page.resize(size);
    return page;
}

// Writes content to fileName, then reads it as an input.
bool writeAndRead(const QString &fileName, const QByteArray &content, InputBytes &bytes)
{
    QString error;
    if (!writeFile(fileName, content))
        return false;
    if (bytes.read({fileName, fileName, QString()}, error))
        return true;
    qWarning("%s", qPrintable(error));
    return false;
}

// Another program's change, made while the bytes are held.
bool change(const QString &fileName, Change how, int size)
{
    switch (how) {
    case Change::None:
        return true;
    case Change::TruncateToNothing:
        return QFile::resize(fileName, 0);
    case Change::TruncateToHalf:
        return QFile::resize(fileName, size / 2);
    case Change::Grow:
        return QFile::resize(fileName, size * 2);
    case Change::ReplaceByRename: {
        const QString other = fileName + ".new";
#ifdef Q_OS_WIN // where rename() replaces no file
        return writeFile(other, "<b>") && QFile::remove(fileName) && QFile::rename(other, fileName);
#else
        return writeFile(other, "<b>") && ::rename(QFile::encodeName(other).constData(),
                                                   QFile::encodeName(fileName).constData()) == 0;
#endif
    }
    }
    return false;
}

// Reads every byte, as the check does.
QByteArray copyOf(const InputBytes &bytes)
{
    return QByteArray(bytes.data(), int(bytes.size()));
}

} // namespace

void TestInputBytes::shouldReadTheBytesOfTheFile_data()
{
    QTest::addColumn<int>("size");

    QTest::newRow("empty") << 0;
    QTest::newRow("small, into the buffer") << 1000;
    QTest::newRow("just below the size that is mapped") << 256 * 1024 - 1;
    QTest::newRow("the size that is mapped") << 256 * 1024;
    QTest::newRow("large, mapped") << largeSize;
}

void TestInputBytes::shouldReadTheBytesOfTheFile()
{
    QFETCH(int, size);
    const QString fileName = dir.filePath(QStringLiteral("read.html"));
    const QByteArray content = pageOfSize(size);

    InputBytes bytes;
    QVERIFY(writeAndRead(fileName, content, bytes));

    QCOMPARE(bytes.size(), qint64(size));
    QCOMPARE(copyOf(bytes), content);
    QVERIFY(bytes.intact());
}

void TestInputBytes::shouldNoticeFileThatShrinksWhileMapped_data()
{
    QTest::addColumn<Change>("how");
    QTest::addColumn<bool>("decode"); // read through the text decoder instead of directly
    QTest::addColumn<bool>("intact");

    QTest::newRow("unchanged") << Change::None << false << true;
    QTest::newRow("truncated to nothing") << Change::TruncateToNothing << false << false;
    QTest::newRow("truncated to half") << Change::TruncateToHalf << false << false;
    QTest::newRow("truncated to half, decoded") << Change::TruncateToHalf << true << false;
    QTest::newRow("grown: the bytes read stay those of its size") << Change::Grow << false << true;
    QTest::newRow("replaced by another file: the old one stays readable")
        << Change::ReplaceByRename << false << true;
}

void TestInputBytes::shouldNoticeFileThatShrinksWhileMapped()
{
    QFETCH(Change, how);
    QFETCH(bool, decode);
    QFETCH(bool, intact);
    const QString fileName = dir.filePath(QStringLiteral("changing.html"));
    const QByteArray content = pageOfSize(largeSize);
    InputBytes bytes;
    QVERIFY(writeAndRead(fileName, content, bytes));

    QVERIFY(change(fileName, how, largeSize));
    const auto doneBefore = [&bytes](qint64 offset) { bytes.doneBefore(offset); };
    const QByteArray seen =
        decode ? decodeMarkupText(bytes.data(), bytes.size(), doneBefore).toUtf8() : copyOf(bytes);
#ifdef Q_OS_WIN
    // No map there: a large file is read whole at once, and no later change
    // reaches the bytes read.
    intact = true;
#endif

    QCOMPARE(bytes.intact(), intact);
    QCOMPARE(seen.size(), content.size());
    if (intact)
        QCOMPARE(seen, content);
}

QTEST_GUILESS_MAIN(TestInputBytes)
#include "tst_inputbytes.moc"

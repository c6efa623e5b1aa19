#include "externaltool.h"
#include "winerun.h"

#include <QDir>
#include <QtTest>

// brackwise-check.exe under Wine against the Linux build, on the same inputs
// with the same arguments: the same bytes on standard output and error, and
// the same exit status, but for the paths' separators (and SARIF's file URI
// of the working folder, which names drive Z: under Wine). A file that cannot
// be read is left out: the system says why in its own words.
class WindowsOutputsTest : public QObject
{
    Q_OBJECT

private slots:
    void shouldEqualLinuxOutput_data();
    void shouldEqualLinuxOutput();
};

namespace {

// What the Windows output shows differently on purpose, put back the Linux way.
QByteArray asOnLinux(QByteArray output, const QString &format)
{
    output.replace("file:///Z:/", "file:///");
    if (format == QLatin1String("json"))
        output.replace("\\\\", "/"); // a backslash escaped in a JSON string
    else if (format == QLatin1String("text") || format == QLatin1String("checkstyle"))
        output.replace('\\', '/');
    return output;
}

} // namespace

void WindowsOutputsTest::shouldEqualLinuxOutput_data()
{
    QTest::addColumn<QString>("folder"); // where both run
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("input");

    const QString fixtures = QStringLiteral(CLI_FIXTURES_DIR);
    const QString realPages = QStringLiteral(REAL_PAGES_DIR);
    const QFileInfo pages(realPages);
    const QByteArray page = "<!DOCTYPE html>\n<p>caf\xc3\xa9 <b>bold</i>\n<foo>\n";
    for (const char *format : {"text", "json", "sarif", "checkstyle", "gitlab"}) {
        const QString f = QString::fromLatin1(format);
        const QString option = QStringLiteral("--format=") + f;
        QTest::addRow("fixtures folder, %s", format)
            << QFileInfo(fixtures).path() << QStringList{option, QFileInfo(fixtures).fileName()}
            << f << QByteArray();
        QTest::addRow("named files with a folder path, %s", format)
            << QFileInfo(fixtures).path()
            << QStringList{option, "fixtures/crlf-page.html", "fixtures/utf16le-bom.html"} << f
            << QByteArray();
        QTest::addRow("standard input, %s", format) << fixtures << QStringList{option} << f << page;
        QTest::addRow("a tree of real pages, on four threads, %s", format)
            << pages.path() << QStringList{option, "-j4", pages.fileName()} << f << QByteArray();
    }
}

void WindowsOutputsTest::shouldEqualLinuxOutput()
{
    QFETCH(QString, folder);
    QFETCH(QStringList, arguments);
    QFETCH(QString, format);
    QFETCH(QByteArray, input);
    if (!QFileInfo(QStringLiteral(REAL_PAGES_DIR)).isDir())
        BRACKWISE_LACKING("the tree of real pages is not installed (Debian package "
                          "qtbase5-doc-html)");

    const CheckRun linux = runCheck(arguments, input, folder);
    const CheckRun windows = runUnderWine(QStringLiteral(WINDOWS_CHECK), arguments, input, folder);

    QVERIFY(linux.finished);
    QVERIFY(windows.finished);
    QVERIFY2(!linux.out.contains('\\'), "a backslash that the comparison would take for a path's");
    QVERIFY(!linux.out.isEmpty());
    QCOMPARE(windows.exitCode, linux.exitCode);
    QCOMPARE(asOnLinux(windows.err, QStringLiteral("text")), linux.err);
    if (asOnLinux(windows.out, format) != linux.out) {
        // The first differing line says more than two megabytes of output.
        const QList<QByteArray> w = asOnLinux(windows.out, format).split('\n');
        const QList<QByteArray> l = linux.out.split('\n');
        for (int i = 0; i < qMin(w.size(), l.size()); ++i)
            QCOMPARE(w.at(i), l.at(i));
        QCOMPARE(w.size(), l.size());
    }
}

QTEST_GUILESS_MAIN(WindowsOutputsTest)
#include "tst_windowsoutputs.moc"

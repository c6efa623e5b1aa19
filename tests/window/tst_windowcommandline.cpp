#include "checkprocess.h"

#include <QtTest>

// The window's command line as a person meets it: brackwise --help and
// --version answer without a display, as brackwise-check and brackwise-lsp
// do, and a mistaken option is a usage error, not a crash. The built program
// runs with no display to reach and no platform chosen, so that making the
// application object first would end it.
class WindowCommandLineTest : public QObject
{
    Q_OBJECT

private slots:
    void shouldAnswerWithoutDisplay_data();
    void shouldAnswerWithoutDisplay();
};

namespace {

const QByteArray tryHelp = "Try 'brackwise --help' for more information.\n";

CheckRun runWithoutDisplay(const QStringList &arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    CheckRun answer = runProgram(QStringLiteral(BRACKWISE_WINDOW_PATH), arguments, QByteArray(),
                                 QString(), environment);
#ifdef Q_OS_WIN
    // The window's standard streams are in text mode there, as a console's.
    answer.out.replace("\r\n", "\n");
    answer.err.replace("\r\n", "\n");
#endif
    return answer;
}

} // namespace

void WindowCommandLineTest::shouldAnswerWithoutDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("outStart"); // standard output starts with it
    QTest::addColumn<QByteArray>("err");      // standard error, whole

    const QByteArray version = "brackwise " BRACKWISE_VERSION "\n";
    // Qt names the program as it was started, with the system's separators.
    const QByteArray usage =
        "Usage: " + QDir::toNativeSeparators(BRACKWISE_WINDOW_PATH).toLocal8Bit() +
        " [options] [FILE]\n";
    QTest::newRow("--version") << QStringList{"--version"} << 0 << version << QByteArray();
    QTest::newRow("-v") << QStringList{"-v"} << 0 << version << QByteArray();
    QTest::newRow("--version after a Qt option")
        << QStringList{"-platform", "xcb", "--version"} << 0 << version << QByteArray();
    QTest::newRow("--help") << QStringList{"--help"} << 0 << usage << QByteArray();
    QTest::newRow("--help-all") << QStringList{"--help-all"} << 0 << usage << QByteArray();
    QTest::newRow("-h with a file") << QStringList{"-h", "page.html"} << 0 << usage << QByteArray();
    QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << QByteArray()
                                    << "brackwise: Unknown option 'bogus'.\n" + tryHelp;
    QTest::newRow("Qt's option without its value")
        << QStringList{"-style"} << 2 << QByteArray()
        << "brackwise: Missing value after '-style'.\n" + tryHelp;
    QTest::newRow("two files")
        << QStringList{"a.html", "b.html"} << 2 << QByteArray()
        << "brackwise: Unexpected argument 'b.html': the window opens one file.\n" + tryHelp;
}

void WindowCommandLineTest::shouldAnswerWithoutDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, outStart);
    QFETCH(QByteArray, err);

    const CheckRun answer = runWithoutDisplay(arguments);

    QVERIFY2(answer.finished, answer.err.constData());
    QCOMPARE(answer.err, err);
    QCOMPARE(answer.exitCode, exitCode);
    QVERIFY2(answer.out.startsWith(outStart), answer.out.constData());
    QCOMPARE(answer.out.isEmpty(), outStart.isEmpty());
}

QTEST_GUILESS_MAIN(WindowCommandLineTest)
#include "tst_windowcommandline.moc"

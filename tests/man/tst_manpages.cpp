#include "externaltool.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

// The manual pages as man prints them from the sources in man/, as
// `man -l man/brackwise-check.1` shows them to a reader of the tree and as
// the packages install them: every alternative of the synopsis kept, and the
// program's version on the page.
class ManPagesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void shouldKeepEveryAlternativeInSynopsis_data();
    void shouldKeepEveryAlternativeInSynopsis();
    void shouldCarryTheProgramsVersion_data();
    void shouldCarryTheProgramsVersion();
};

namespace {

struct Rendering
{
    int exitCode = -1;
    QString out;
    QByteArray err;
};

// man in the one locale every Debian system has, wide enough that no line of
// the synopsis is broken, with its warnings on.
Rendering render(const QString &page)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("MANWIDTH"), QStringLiteral("200"));
    QProcess man;
    man.setProcessEnvironment(environment);
    man.start(findTool(QStringLiteral("man")),
              {QStringLiteral("--warnings=w"), QStringLiteral("-l"),
               QStringLiteral(MAN_PAGES_DIR "/") + page + QStringLiteral(".1")});
    Rendering rendering;
    if (!man.waitForFinished(60000) || man.exitStatus() != QProcess::NormalExit)
        return rendering;
    rendering.exitCode = man.exitCode();
    rendering.out = QString::fromUtf8(man.readAllStandardOutput());
    rendering.err = man.readAllStandardError();
    return rendering;
}

// The synopsis as one line per form of the command, blanks made single.
QStringList synopsisForms(const QString &text)
{
    const int start = text.indexOf(QStringLiteral("\nSYNOPSIS\n"));
    const int end = text.indexOf(QStringLiteral("\nDESCRIPTION\n"));
    if (start < 0 || end < start)
        return {};
    QStringList forms;
    for (const QString &form : text.mid(start + 10, end - start - 10).split(QStringLiteral("\n\n")))
        forms << form.simplified();
    forms.removeAll(QString());
    return forms;
}

} // namespace

void ManPagesTest::initTestCase()
{
    BRACKWISE_REQUIRE_TOOL("man", "man-db");
}

void ManPagesTest::shouldKeepEveryAlternativeInSynopsis_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("formCount");
    QTest::addColumn<QStringList>("parts"); // each within one form of the synopsis

    const QString helpForm = QStringLiteral(" -h | --help | --help-all | -v | --version");
    QTest::newRow("brackwise-check")
        << "brackwise-check" << 4
        << QStringList{"brackwise-check [--format format] [--quiet]",
                       "[--config file | --no-config] [--force-exclude]",
                       "[--suppress-all | --prune-suppressions] [--suppressions-location file]",
                       "[--include-suppressed] [--fix | --diff] [--fix-kinds kinds] [path...]",
                       "brackwise-check --print-config path",
                       "brackwise-check --print-tags [--tags file]",
                       "brackwise-check" + helpForm};
    QTest::newRow("brackwise-lsp")
        << "brackwise-lsp" << 2
        << QStringList{"brackwise-lsp [--stdio]", "brackwise-lsp" + helpForm};
    QTest::newRow("brackwise") << "brackwise" << 2
                               << QStringList{"brackwise [qt-option...] [file]",
                                              "brackwise" + helpForm};
}

void ManPagesTest::shouldKeepEveryAlternativeInSynopsis()
{
    QFETCH(QString, page);
    QFETCH(int, formCount);
    QFETCH(QStringList, parts);

    const Rendering rendering = render(page);
    QCOMPARE(rendering.err, QByteArray());
    QCOMPARE(rendering.exitCode, 0);
    const QStringList shown = synopsisForms(rendering.out);
    const QString synopsis = shown.join(QLatin1Char('\n'));
    QVERIFY2(shown.size() == formCount, qPrintable(synopsis));
    for (const QString &part : parts)
        QVERIFY2(synopsis.contains(part),
                 qPrintable(part + QStringLiteral(" is not in:\n") + synopsis));
    // What an alternative lost on the way looks like.
    QVERIFY2(!synopsis.contains(QRegularExpression(QStringLiteral(R"(\| ?\]|\[ ?\||\|\s*\|)"))),
             qPrintable(synopsis));
    QCOMPARE(synopsis.count(QLatin1Char('[')), synopsis.count(QLatin1Char(']')));
}

void ManPagesTest::shouldCarryTheProgramsVersion_data()
{
    QTest::addColumn<QString>("page");
    for (const char *page : {"brackwise", "brackwise-check", "brackwise-lsp"})
        QTest::newRow(page) << QString::fromLatin1(page);
}

// The sources carry the version themselves, so that they read right before
// any build; this holds them to the program's.
void ManPagesTest::shouldCarryTheProgramsVersion()
{
    QFETCH(QString, page);

    const Rendering rendering = render(page);
    QCOMPARE(rendering.exitCode, 0);
    const QStringList lines = rendering.out.trimmed().split(QLatin1Char('\n'));
    QVERIFY(!lines.isEmpty());
    QVERIFY2(lines.constLast().startsWith(QStringLiteral("Brackwise " BRACKWISE_VERSION " ")),
             qPrintable(lines.constLast()));
    QVERIFY2(!rendering.out.contains(QLatin1Char('@')), qPrintable(rendering.out));
}

QTEST_GUILESS_MAIN(ManPagesTest)
#include "tst_manpages.moc"

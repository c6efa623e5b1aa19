#include "checkprocess.h"
#include "externaltool.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest>

// The SARIF logs of brackwise-check pass the validation of Microsoft's SARIF
// Multitool. The tool comes from npm, pinned by the package-lock.json beside
// this file, and is installed into the build tree on the first run.
class TestSarifValidation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void shouldPassTheMultitoolValidation_data();
    void shouldPassTheMultitoolValidation();

private:
    QStringList validationErrors(const QByteArray &log, QString &failure);

    QTemporaryDir dir;
    QString multitool;
};

namespace {

// Downloading and unpacking the tool (about 100 MB) may take a while; this
// only guards against a hang.
const int installGuardMs = 600000;
const int validationGuardMs = 300000;

QString toolFolder()
{
    return QStringLiteral(MULTITOOL_DIR);
}

QProcessEnvironment toolEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The tool is a self-contained .NET program: it then needs no ICU, and
    // unpacks its native libraries into the build tree instead of the home folder.
    environment.insert("DOTNET_SYSTEM_GLOBALIZATION_INVARIANT", "1");
    environment.insert("DOTNET_BUNDLE_EXTRACT_BASE_DIR", toolFolder() + "/dotnet-bundle");
    environment.insert("DOTNET_CLI_TELEMETRY_OPTOUT", "1");
    return environment;
}

// Runs a program in the tool's folder; returns its standard output, or sets
// failure to what went wrong.
QByteArray runInToolFolder(const QString &program, const QStringList &arguments, int guardMs,
                           QString &failure)
{
    QProcess process;
    process.setWorkingDirectory(toolFolder());
    process.setProcessEnvironment(toolEnvironment());
    process.start(program, arguments);
    if (!process.waitForStarted(guardMs)) {
        failure = QStringLiteral("cannot start %1: %2").arg(program, process.errorString());
        return QByteArray();
    }
    const bool finished = process.waitForFinished(guardMs);
    const QByteArray out = process.readAllStandardOutput();
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        failure = QStringLiteral("%1 %2 failed: %3 %4")
                      .arg(program, arguments.join(' '), QString::fromLocal8Bit(out),
                           QString::fromLocal8Bit(process.readAllStandardError()));
    return out;
}

// The tool's own log of what it found: a result is an error when its level,
// or else its rule's default level, says so.
QStringList errorsInValidationLog(const QJsonObject &run)
{
    const QJsonArray rules =
        run.value("tool").toObject().value("driver").toObject().value("rules").toArray();
    QStringList errors;
    for (const QJsonValue &value : run.value("results").toArray()) {
        const QJsonObject result = value.toObject();
        const QJsonObject rule = rules.at(result.value("ruleIndex").toInt(-1)).toObject();
        const QString level = result.value("level").toString(
            rule.value("defaultConfiguration").toObject().value("level").toString("warning"));
        if (level != QLatin1String("error"))
            continue;
        const QJsonObject message = result.value("message").toObject();
        errors << result.value("ruleId").toString() + ": " +
                      QJsonDocument(message.value("arguments").toArray())
                          .toJson(QJsonDocument::Compact);
    }
    return errors;
}

QByteArray brokenLog(const QByteArray &log)
{
    QByteArray broken = log;
    return broken.replace("\"startLine\":", "\"startLine\":-");
}

} // namespace

void TestSarifValidation::initTestCase()
{
    BRACKWISE_REQUIRE_TOOL("npm", "npm");
    BRACKWISE_REQUIRE_TOOL("node", "nodejs");
    QVERIFY(dir.isValid());
    QString failure;
    const QString installed = toolFolder() + "/node_modules/@microsoft/sarif-multitool";
    if (!QDir(installed).exists()) {
        runInToolFolder("npm", {"ci", "--no-audit", "--no-fund"}, installGuardMs, failure);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
    multitool =
        QString::fromUtf8(runInToolFolder("node", {"-p", "require('@microsoft/sarif-multitool')"},
                                          validationGuardMs, failure))
            .trimmed();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY2(QFile::exists(multitool), qPrintable(multitool));
    // npm may leave the package's own install step, which makes it executable, unrun.
    QVERIFY(QFile::setPermissions(multitool, QFile::permissions(multitool) | QFile::ExeOwner));
}

void TestSarifValidation::shouldPassTheMultitoolValidation_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("broken"); // spoiled on purpose: the tool must find errors

    const QStringList fixtures{"pages", "more pages", "missing.html", "-",
                               fixturePath("reports/pages/index.html")};
    const QByteArray pipe("\xc3\xa9t\xc3\xa9 <i>x</b><!-- \xf0\x9f\x98\x80");
    QTest::newRow("two folders, an absolute path, standard input, an unreadable path")
        << fixtures << pipe << false;
    QTest::newRow("the other fault kinds, CRLF line ends")
        << QStringList{"-"} << QByteArray("<p></b><foo>\r\na < b <?x") << false;
    QTest::newRow("related locations: a stray closing tag, a merged start tag")
        << QStringList{"-"} << QByteArray("<div><p>x<blockquote></p></blockquote></div>\n<body>")
        << false;
    QTest::newRow("no file found") << QStringList{"more pages/none"} << QByteArray() << false;
    QTest::newRow("a log spoiled on purpose is refused") << fixtures << pipe << true;
}

void TestSarifValidation::shouldPassTheMultitoolValidation()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(bool, broken);
    const CheckRun run =
        runCheck(QStringList{"--format", "sarif"} + arguments, input, fixturePath("reports"));
    QVERIFY(run.finished);
    QVERIFY(run.out.contains("\"results\":["));

    QString failure;
    const QStringList errors = validationErrors(broken ? brokenLog(run.out) : run.out, failure);

    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    if (broken)
        QVERIFY2(errors.size() >= 2, qPrintable(errors.join('\n')));
    else
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
}

QStringList TestSarifValidation::validationErrors(const QByteArray &log, QString &failure)
{
    const QString logFile = dir.filePath("checked.sarif");
    const QString resultFile = dir.filePath("validation.sarif");
    if (!writeFile(logFile, log)) {
        failure = "cannot write " + logFile;
        return {};
    }
    QFile::remove(resultFile);
    runInToolFolder(multitool,
                    {"validate", logFile, "--output", resultFile, "--log", "ForceOverwrite"},
                    validationGuardMs, failure);
    QFile result(resultFile);
    if (failure.isEmpty() && !result.open(QIODevice::ReadOnly))
        failure = "the Multitool wrote no log: " + result.errorString();
    const QJsonArray runs =
        QJsonDocument::fromJson(result.readAll()).object().value("runs").toArray();
    if (failure.isEmpty() && runs.size() != 1)
        failure = "the Multitool's log has no run";
    return errorsInValidationLog(runs.at(0).toObject());
}

QTEST_GUILESS_MAIN(TestSarifValidation)
#include "tst_sarifvalidation.moc"

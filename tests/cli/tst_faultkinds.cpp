/*
 * Runs one made-up fault of each kind in the fault table through six report formats and the
 * language server's diagnostics, and compares the output with the kind's own table row. The data
 * function makes one test row per kind and output; the test body rebuilds the fault from the kind
 * number, renders it and picks the checks by format. The cases share one small page and one path,
 * so the expected positions are constant. A separate test checks that ids and names are unique and
 * that ids convert back to their kind.
 */
#include "diagnostics.h"
#include "faultkinds.h"
#include "reportformat.h"
#include "textpositions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <set>

// Every fault kind of the table through every output: each report format of
// brackwise-check and the language server's diagnostics name the kind by its
// id, say its sentence and give its default severity; SARIF points at the
// kind's own rule. A kind added to the table is walked through them all.
class TestFaultKinds : public QObject
{
    Q_OBJECT

private slots:
    void shouldHaveDistinctIdsThatReadBack();
    void shouldReachEveryOutput_data();
    void shouldReachEveryOutput();
};

namespace {

const QString page = QStringLiteral("text\n<tag attr>\n");
const QString path = QStringLiteral("site/page.html");

struct FormatName
{
    OutputFormat format;
    const char *name;
};

// The names double as test data: a data row carries the name, and the test body looks it up here
// again. A format without an entry here is not tested.
const FormatName formats[] = {
    {OutputFormat::Text, "text"},     {OutputFormat::Json, "json"},
    {OutputFormat::Sarif, "sarif"},   {OutputFormat::Checkstyle, "checkstyle"},
    {OutputFormat::Gitlab, "gitlab"}, {OutputFormat::Github, "github"},
};

Fault faultOf(FaultKind kind)
{
    return {kind, 5, 10, QStringLiteral("<tag attr>"), {}, {}};
}

bool warning(const FaultKindRow &row)
{
    return row.severity == Severity::Warning;
}

// Puts together a complete report for one file in the order its parts follow: opening, prefix of
// the first entry, the entry, closing. The severity table is left as constructed, so the levels
// that come out can be compared with each row's default.
QByteArray document(OutputFormat format, const Fault &fault)
{
    const ReportFormat &writer = reportFormat(format);
    const SeverityTable severity;
    const FaultDetails details{severity, {}};
    return writer.documentStart() + writer.firstEntryPrefix() +
           writer.fileEntry(path, {fault}, TextPositions(page), details) + writer.documentEnd({});
}

QJsonObject jsonObject(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

// The faults of the JSON output; its document is one file a line.
QJsonObject firstJsonFault(const QByteArray &output)
{
    // Cuts out the first line after a line break that starts with a brace, so that it parses as
    // JSON by itself. The added 1 skips the line break that was matched.
    const int start = output.indexOf("\n{") + 1;
    const int end = output.indexOf('\n', start);
    return jsonObject(output.mid(start, end - start)).value("faults").toArray().first().toObject();
}

void verifySarif(const QByteArray &output, const FaultKindRow &row, const QString &message)
{
    const QJsonObject run = jsonObject(output).value("runs").toArray().first().toObject();
    const QJsonArray rules =
        run.value("tool").toObject().value("driver").toObject().value("rules").toArray();
    QCOMPARE(rules.size(), int(faultKindCount));
    const QJsonObject result = run.value("results").toArray().first().toObject();
    QCOMPARE(result.value("ruleId").toString(), QString::fromLatin1(row.id));
    QCOMPARE(result.value("level").toString(), warning(row) ? "warning" : "error");
    QCOMPARE(result.value("message").toObject().value("text").toString(), message);
    // A missing ruleIndex becomes -1, which is outside the array and gives an empty object, so the
    // id check fails. With toInt's usual default of 0 it would pass for the first rule.
    const QJsonObject rule = rules.at(result.value("ruleIndex").toInt(-1)).toObject();
    QCOMPARE(rule.value("id").toString(), QString::fromLatin1(row.id));
    QCOMPARE(rule.value("name").toString(), QString::fromLatin1(row.name));
    QCOMPARE(rule.value("shortDescription").toObject().value("text").toString(),
             QString::fromLatin1(row.shortDescription));
    QCOMPARE(rule.value("fullDescription").toObject().value("text").toString(),
             QString::fromLatin1(row.fullDescription));
    QCOMPARE(rule.value("help").toObject().value("text").toString(), QString::fromLatin1(row.help));
    QCOMPARE(rule.value("defaultConfiguration").toObject().value("level").toString(),
             warning(row) ? "warning" : "error");
}

} // namespace

void TestFaultKinds::shouldHaveDistinctIdsThatReadBack()
{
    std::set<QString> ids;
    std::set<QString> names;
    for (const FaultKindRow &row : faultKindTable()) {
        // For a value already in the set, insert gives false in second, so a duplicate fails and
        // is printed.
        QVERIFY2(ids.insert(QString::fromLatin1(row.id)).second, row.id);
        QVERIFY2(names.insert(QString::fromLatin1(row.name)).second, row.name);
        QCOMPARE(faultKindName(row.kind), QString::fromLatin1(row.id));
        QCOMPARE(faultKindFromName(faultKindName(row.kind)), std::optional<FaultKind>(row.kind));
    }
    QCOMPARE(int(allFaultKinds().size()), int(faultKindCount));
}

void TestFaultKinds::shouldReachEveryOutput_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("format");
    for (const FaultKindRow &row : faultKindTable()) {
        // Each kind gets six rows here and one more below, seven in all. The name lsp is not in
        // formats, so the test body has to treat it apart.
        for (const FormatName &format : formats)
            QTest::addRow("%s in %s", row.id, format.name) << int(row.kind) << format.name;
        QTest::addRow("%s in the language server", row.id) << int(row.kind) << "lsp";
    }
}

void TestFaultKinds::shouldReachEveryOutput()
{
    QFETCH(int, kind);
    QFETCH(QString, format);
    const FaultKindRow &row = faultKindRow(FaultKind(kind));
    const Fault fault = faultOf(row.kind);
    const QString id = QString::fromLatin1(row.id);
    const QString message = faultMessage(fault);
    // No placeholder may survive in the message, and a kind whose template has one must show the
    // tag in its place.
    QVERIFY(!message.contains("%1"));
    if (QByteArray(row.message).contains("%1"))
        QVERIFY(message.contains(fault.tag));

    if (format == "lsp") {
        const QJsonObject diagnostic =
            jsonObject(diagnosticsNotification("file:///page.html", 1, {fault}, SeverityTable(),
                                               ProtocolPositions(page)))
                .value("params")
                .toObject()
                .value("diagnostics")
                .toArray()
                .first()
                .toObject();
        QCOMPARE(diagnostic.value("code").toString(), id);
        QCOMPARE(diagnostic.value("severity").toInt(), warning(row) ? 2 : 1);
        QCOMPARE(diagnostic.value("message").toString(), message);
        // Has to leave before the lookup below, where find_if would find no entry for lsp and its
        // end iterator would be dereferenced.
        return;
    }
    const OutputFormat outputFormat =
        std::find_if(std::begin(formats), std::end(formats), [&](const FormatName &f) {
            return format == f.name;
        })->format;
    const QByteArray output = document(outputFormat, fault);
    const QString level = warning(row) ? "warning" : "error";
    switch (outputFormat) {
    case OutputFormat::Text:
        QCOMPARE(QString::fromUtf8(output), path + ":2:1: " + level + ": " + message + "\n");
        break;
    case OutputFormat::Json: {
        const QJsonObject json = firstJsonFault(output);
        QCOMPARE(json.value("kind").toString(), id);
        QCOMPARE(json.value("message").toString(), message);
        break;
    }
    case OutputFormat::Sarif:
        // A QCOMPARE that fails in the helper returns only from the helper, so no check that
        // relies on it should follow here.
        verifySarif(output, row, message);
        break;
    case OutputFormat::Checkstyle:
        QVERIFY2(output.contains("severity=\"" + level.toUtf8() + "\""), output);
        QVERIFY2(output.contains("source=\"brackwise." + id.toUtf8() + "\""), output);
        break;
    case OutputFormat::Gitlab: {
        const QJsonObject issue = QJsonDocument::fromJson(output).array().first().toObject();
        QCOMPARE(issue.value("check_name").toString(), id);
        QCOMPARE(issue.value("description").toString(), message);
        QCOMPARE(issue.value("severity").toString(), warning(row) ? "minor" : "major");
        break;
    }
    case OutputFormat::Github:
        // endColumn names the tag's last character, not the one after it: 1 + 10 - 1 = 10.
        QCOMPARE(QString::fromUtf8(output), "::" + level + " file=" + path +
                                                ",line=2,col=1,endLine=2,endColumn=10,title=" + id +
                                                "::" + message + "\n");
        break;
    }
}

QTEST_GUILESS_MAIN(TestFaultKinds)
#include "tst_faultkinds.moc"

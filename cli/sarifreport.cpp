/*
 * Writes a SARIF 2.1.0 log in pieces that are valid JSON only when joined in order. documentStart
 * leaves the log, its single run and the results array open, fileEntry gives bare result objects,
 * and documentEnd closes the array, adds the invocation and closes the rest. Relative paths refer
 * to %SRCROOT%, which documentStart binds to the current directory, while absolute paths stand
 * alone. Paths that could not be read become notifications of the invocation, not results.
 */
#include "sarifreport.h"

#include "localpath.h"
#include "sarifrules.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {

const char schemaUri[] = "https://json.schemastore.org/sarif-2.1.0.json";
const char sourceRoot[] = "%SRCROOT%";
// Standard input has no path; on POSIX systems this file names it.
const char standardInputUri[] = "file:///dev/stdin";

// The name's own bytes percent-encoded, so that a byte that is not UTF-8
// keeps its value ("%FF").
QString encodedPath(const QString &path, const QByteArray &unencoded)
{
    // Percent-encoded bytes are plain ASCII, so the Latin-1 conversion loses nothing. Bytes listed
    // in unencoded stay as they are: with "/", "a b/c" becomes "a%20b/c".
    return QString::fromLatin1(localFromPath(path).toPercentEncoding(unencoded));
}

QString fileUri(const QString &absolutePath)
{
#ifdef Q_OS_WIN
    return QUrl::fromLocalFile(absolutePath).toString(QUrl::FullyEncoded);
#else
    return QStringLiteral("file://") + encodedPath(absolutePath, "/");
#endif
}

QString directoryUri(const QString &absolutePath)
{
    const QString uri = fileUri(absolutePath);
    return uri.endsWith(QLatin1Char('/')) ? uri : uri + QLatin1Char('/');
}

QJsonObject artifactLocation(const QString &path)
{
    // This test must come first, since "-" would otherwise pass for a relative file name.
    if (path == QLatin1String("-"))
        return QJsonObject{{QStringLiteral("uri"), QLatin1String(standardInputUri)}};
    if (QDir::isAbsolutePath(path))
        return QJsonObject{{QStringLiteral("uri"), fileUri(path)}};
    // Encoding ':' too keeps a first segment such as "a:b.html" from reading
    // as a URI scheme. A URI's separator is '/' on Windows too.
    const QString uriPath = QDir::fromNativeSeparators(path);
    return QJsonObject{
        {QStringLiteral("uri"), encodedPath(uriPath, "/")},
        {QStringLiteral("uriBaseId"), QLatin1String(sourceRoot)},
    };
}

QJsonObject region(const Fault &fault, const FaultPositions &positions)
{
    // The end is exclusive, one past the fault's last code unit. A fault of length 4 at offset 10
    // of the first line, with no surrogate pairs, has start column 11, end column 15, charOffset
    // 10 and charLength 4.
    const int end = fault.offset + fault.length;
    const LineColumn start = positions.lineColumnAt(fault.offset);
    const LineColumn after = positions.lineColumnAt(end);
    // Offsets in the text count UTF-16 units, but the run declares unicodeCodePoints, so both the
    // offset and the length are converted; the length is the difference of two converted offsets,
    // which counts a pair inside the fault once.
    const int charOffset = positions.codePointOffset(fault.offset);
    return QJsonObject{
        {QStringLiteral("startLine"), start.line},
        {QStringLiteral("startColumn"), start.column},
        {QStringLiteral("endLine"), after.line},
        {QStringLiteral("endColumn"), after.column},
        {QStringLiteral("charOffset"), charOffset},
        {QStringLiteral("charLength"), positions.codePointOffset(end) - charOffset},
    };
}

// Call this only for a fault that is suppressed: a kind of None would come out as "external".
QJsonArray suppressions(const FaultSuppression &suppression)
{
    QJsonObject object{{QStringLiteral("kind"), suppression.kind == FaultSuppression::InSource
                                                    ? QStringLiteral("inSource")
                                                    : QStringLiteral("external")}};
    if (!suppression.justification.isEmpty())
        object.insert(QStringLiteral("justification"), suppression.justification);
    return QJsonArray{object};
}

// The level is the one in force for this run and can differ from the rule's default level. A
// suppressed fault is still written, with a suppressions member that the others lack.
QJsonObject result(const Fault &fault, const QJsonObject &artifact, const FaultPositions &positions,
                   bool warning, const FaultSuppression &suppression)
{
    const QJsonObject physicalLocation{{QStringLiteral("artifactLocation"), artifact},
                                       {QStringLiteral("region"), region(fault, positions)}};
    QJsonObject object{
        {QStringLiteral("ruleId"), faultKindName(fault.kind)},
        {QStringLiteral("ruleIndex"), sarifRuleIndex(fault.kind)},
        {QStringLiteral("level"), warning ? QStringLiteral("warning") : QStringLiteral("error")},
        {QStringLiteral("message"), QJsonObject{{QStringLiteral("text"), faultMessage(fault)}}},
        {QStringLiteral("locations"),
         QJsonArray{QJsonObject{{QStringLiteral("physicalLocation"), physicalLocation}}}},
    };
    if (suppression.kind != FaultSuppression::None)
        object.insert(QStringLiteral("suppressions"), suppressions(suppression));
    return object;
}

// Names the path only, without a region, because there is no text to point into.
QJsonObject notification(const UnreadablePath &unreadable)
{
    const QJsonObject physicalLocation{
        {QStringLiteral("artifactLocation"), artifactLocation(unreadable.path)}};
    return QJsonObject{
        {QStringLiteral("level"), QStringLiteral("error")},
        {QStringLiteral("message"), QJsonObject{{QStringLiteral("text"), unreadable.message}}},
        {QStringLiteral("locations"),
         QJsonArray{QJsonObject{{QStringLiteral("physicalLocation"), physicalLocation}}}},
    };
}

// The application version must be set before documentStart runs. The order of the rules array is
// what each result's ruleIndex counts in.
QJsonObject driver()
{
    const QString version = QCoreApplication::applicationVersion();
    return QJsonObject{
        {QStringLiteral("name"), QStringLiteral("brackwise-check")},
        {QStringLiteral("version"), version},
        {QStringLiteral("semanticVersion"), version},
        {QStringLiteral("rules"), sarifRules()},
    };
}

// A compact JSON object without its closing brace, so that more members
// can follow it.
QByteArray openObject(const QJsonObject &object)
{
    // Compact output ends exactly with the brace, where indented output would end with a line
    // feed. The object must not be empty, or the comma that callers add next would follow the
    // opening brace.
    return QJsonDocument(object).toJson(QJsonDocument::Compact).chopped(1);
}

} // namespace

QByteArray SarifReport::documentStart() const
{
    const QJsonObject log{{QStringLiteral("$schema"), QLatin1String(schemaUri)},
                          {QStringLiteral("version"), QStringLiteral("2.1.0")}};
    const QJsonObject baseIds{
        {QLatin1String(sourceRoot),
         QJsonObject{{QStringLiteral("uri"), directoryUri(QDir::currentPath())}}}};
    const QJsonObject run{
        {QStringLiteral("tool"), QJsonObject{{QStringLiteral("driver"), driver()}}},
        {QStringLiteral("columnKind"), QStringLiteral("unicodeCodePoints")},
        {QStringLiteral("originalUriBaseIds"), baseIds},
    };
    return openObject(log) + ",\"runs\":[\n" + openObject(run) + ",\"results\":[";
}

QByteArray SarifReport::fileEntry(const QString &path, const QVector<Fault> &faults,
                                  const FaultPositions &positions,
                                  const FaultDetails &details) const
{
    // The location is the same for all faults of the file, so it is built once.
    const QJsonObject artifact = artifactLocation(path);
    QByteArray entry;
    for (int i = 0; i < faults.size(); ++i) {
        const Fault &fault = faults.at(i);
        // The comma goes before each result but the first, so a file without faults gives an empty
        // entry.
        if (!entry.isEmpty())
            entry += ",\n";
        // Suppressions are looked up by position, so the details must follow the same order as
        // faults.
        const QJsonObject object = result(fault, artifact, positions, details.isWarning(fault.kind),
                                          details.suppressionOf(i));
        entry += QJsonDocument(object).toJson(QJsonDocument::Compact);
    }
    return entry;
}

QByteArray SarifReport::documentEnd(const QVector<UnreadablePath> &unreadable) const
{
    QJsonArray notifications;
    for (const UnreadablePath &path : unreadable)
        notifications.append(notification(path));
    // Only unreadable paths make the execution unsuccessful; faults found do not.
    QJsonObject invocation{{QStringLiteral("executionSuccessful"), unreadable.isEmpty()}};
    if (!notifications.isEmpty())
        invocation.insert(QStringLiteral("toolExecutionNotifications"), notifications);
    // The brackets close, in turn, results, invocations, the run, runs and the log.
    return "\n],\"invocations\":[" + QJsonDocument(invocation).toJson(QJsonDocument::Compact) +
           "]}\n]}\n";
}

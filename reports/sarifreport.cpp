/*
 * Builds a SARIF 2.1.0 log in stages whose texts join into one document. documentStart writes the
 * schema, the base directory and the tool with its rules, and stops inside the results array.
 * writeFileEntry adds a result for each fault, and documentEnd closes the array and reports the
 * paths that could not be read. Different JsonWriters produce these texts and literal strings
 * supply the brackets between them, so a change to the nesting in one stage must be matched in the
 * others.
 */
#include "sarifreport.h"

#include "faultkinds.h"
#include "jsonwriter.h"
#include "localpath.h"
#include "sarifrules.h"

#include <QCoreApplication>
#include <QDir>
#include <QUrl>

namespace {

const char schemaUri[] = "https://json.schemastore.org/sarif-2.1.0.json";
// The same name has to be the key in originalUriBaseIds and the uriBaseId of a relative artifact,
// as that is how a reader links the two.
const char sourceRoot[] = "%SRCROOT%";
// Standard input has no path; on POSIX systems this file names it.
const char standardInputUri[] = "file:///dev/stdin";

// The name's own bytes percent-encoded, so that a byte that is not UTF-8
// keeps its value ("%FF").
QString encodedPath(const QString &path, const QByteArray &unencoded)
{
    // toPercentEncoding leaves letters, digits and "-._~" as they are, and also the characters in
    // unencoded; passing "/" keeps the path's separators.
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

// The artifact of a path, as its JSON text: written once for all the faults
// of a file.
QByteArray artifactLocation(const QString &path)
{
    JsonWriter json(JsonWriter::Strings::AsQtWrites);
    json.beginObject();
    json.key(QLatin1String("uri"));
    // This has to be tested before the relative case, which would make "-" a file of that name
    // under the source root.
    if (path == QLatin1String("-")) {
        json.value(QLatin1String(standardInputUri));
    } else if (QDir::isAbsolutePath(path)) {
        json.value(fileUri(path));
    } else {
        // Encoding ':' too keeps a first segment such as "a:b.html" from
        // reading as a URI scheme. A URI's separator is '/' on Windows too.
        json.value(encodedPath(QDir::fromNativeSeparators(path), "/"));
        json.key(QLatin1String("uriBaseId"));
        json.value(QLatin1String(sourceRoot));
    }
    json.endObject();
    return json.take();
}

// Every object's members come in the order of their names, as Qt's JSON
// objects kept them.
void writeMessage(JsonWriter &json, const QString &text)
{
    json.key(QLatin1String("message"));
    json.beginObject();
    json.key(QLatin1String("text"));
    json.value(text);
    json.endObject();
}

void writeRegion(JsonWriter &json, int offset, int length, const FaultPositions &positions)
{
    // The end is exclusive: endColumn is the column just past the mark, as SARIF defines it, so
    // nothing is subtracted here as it is for GitHub.
    const int end = offset + length;
    const LineColumn start = positions.lineColumnAt(offset);
    const LineColumn after = positions.lineColumnAt(end);
    // The length is the difference of two converted offsets, not length itself, because a
    // character outside the Basic Multilingual Plane takes two UTF-16 units but is one code point.
    const int charOffset = positions.codePointOffset(offset);
    json.key(QLatin1String("region"));
    json.beginObject();
    json.key(QLatin1String("charLength"));
    json.value(positions.codePointOffset(end) - charOffset);
    json.key(QLatin1String("charOffset"));
    json.value(charOffset);
    json.key(QLatin1String("endColumn"));
    json.value(after.column);
    json.key(QLatin1String("endLine"));
    json.value(after.line);
    json.key(QLatin1String("startColumn"));
    json.value(start.column);
    json.key(QLatin1String("startLine"));
    json.value(start.line);
    json.endObject();
}

void writePhysicalLocation(JsonWriter &json, const QByteArray &artifact, int offset, int length,
                           const FaultPositions *positions)
{
    json.key(QLatin1String("physicalLocation"));
    json.beginObject();
    json.key(QLatin1String("artifactLocation"));
    // The artifact is already JSON text, so it goes in raw; as a string value it would be quoted
    // and escaped again.
    json.rawValue(artifact);
    // Null positions leave the region out, and offset and length are then ignored.
    if (positions)
        writeRegion(json, offset, length, *positions);
    json.endObject();
}

// "locations": one physical location, its region when there is a fault.
void writeLocations(JsonWriter &json, const QByteArray &artifact, const Fault *fault,
                    const FaultPositions *positions)
{
    json.key(QLatin1String("locations"));
    json.beginArray();
    json.beginObject();
    // The zeros used without a fault are never written, because the null positions passed with
    // them drop the region.
    writePhysicalLocation(json, artifact, fault ? fault->offset : 0, fault ? fault->length : 0,
                          fault ? positions : nullptr);
    json.endObject();
    json.endArray();
}

// What a related tag is to the fault, as the related location's message.
QString relatedText(const Fault &fault, bool element)
{
    // The flag element says which of the fault's two tags is described, and matters only for a
    // stray closing tag.
    if (fault.kind == FaultKind::MergedStartTag)
        return QStringLiteral("The open element that HTML merges the tag into.");
    if (fault.kind == FaultKind::StrayClosingTag) {
        return element ? QStringLiteral("The start tag of the element that HTML had ended.")
                       : QStringLiteral("The tag at which HTML ended that element.");
    }
    return QStringLiteral("The tag at which HTML ends the element.");
}

// "relatedLocations": the tags the message names, numbered from 1 in the
// order it names them.
void writeRelatedLocations(JsonWriter &json, const Fault &fault, const QByteArray &artifact,
                           const FaultPositions &positions)
{
    // Returning here avoids an empty relatedLocations array.
    if (!fault.element.exists() && !fault.endedBy.exists())
        return;
    json.key(QLatin1String("relatedLocations"));
    json.beginArray();
    int id = 0;
    // The list holds the addresses of the fault's own members, which lets the comparison with
    // &fault.element below tell the two apart.
    for (const RelatedTag *related : {&fault.element, &fault.endedBy}) {
        if (!related->exists())
            continue;
        json.beginObject();
        json.key(QLatin1String("id"));
        // Only tags that exist are counted: when endedBy is the only one, its id is 1.
        json.value(++id);
        writeMessage(json, relatedText(fault, related == &fault.element));
        writePhysicalLocation(json, artifact, related->offset, related->length, &positions);
        json.endObject();
    }
    json.endArray();
}

void writeSuppressions(JsonWriter &json, const FaultSuppression &suppression)
{
    json.key(QLatin1String("suppressions"));
    json.beginArray();
    json.beginObject();
    // An empty justification is left out rather than written as an empty string.
    if (!suppression.justification.isEmpty()) {
        json.key(QLatin1String("justification"));
        json.value(suppression.justification);
    }
    json.key(QLatin1String("kind"));
    json.value(suppression.kind == FaultSuppression::InSource ? QLatin1String("inSource")
                                                              : QLatin1String("external"));
    json.endObject();
    json.endArray();
}

void writeResult(JsonWriter &json, const Fault &fault, const QByteArray &artifact,
                 const FaultPositions &positions, bool warning, const FaultSuppression &suppression)
{
    json.beginObject();
    json.key(QLatin1String("level"));
    json.value(warning ? QLatin1String("warning") : QLatin1String("error"));
    writeLocations(json, artifact, &fault, &positions);
    writeMessage(json, faultMessage(fault, &positions));
    writeRelatedLocations(json, fault, artifact, positions);
    json.key(QLatin1String("ruleId"));
    json.value(QLatin1String(faultKindRow(fault.kind).id));
    json.key(QLatin1String("ruleIndex"));
    // This is a position in the driver's rules array, so sarifRuleIndex has to agree with the
    // order in which writeSarifRules lists the rules.
    json.value(sarifRuleIndex(fault.kind));
    // A fault that is not hidden gets no suppressions member at all.
    if (suppression.kind != FaultSuppression::None)
        writeSuppressions(json, suppression);
    json.endObject();
}

void writeNotification(JsonWriter &json, const UnreadablePath &unreadable)
{
    json.beginObject();
    json.key(QLatin1String("level"));
    json.value(QLatin1String("error"));
    // With neither fault nor positions, the location names just the artifact.
    writeLocations(json, artifactLocation(unreadable.path), nullptr, nullptr);
    writeMessage(json, unreadable.message);
    json.endObject();
}

void writeDriver(JsonWriter &json)
{
    // The program has to set its version before the report starts, as both version members are
    // read from the application here.
    const QString version = QCoreApplication::applicationVersion();
    json.key(QLatin1String("driver"));
    json.beginObject();
    json.key(QLatin1String("name"));
    json.value(QLatin1String("brackwise-check"));
    json.key(QLatin1String("rules"));
    writeSarifRules(json);
    json.key(QLatin1String("semanticVersion"));
    json.value(version);
    json.key(QLatin1String("version"));
    json.value(version);
    json.endObject();
}

} // namespace

// The log and its run are left open: the results follow, then the end.
QByteArray SarifReport::documentStart() const
{
    JsonWriter json(JsonWriter::Strings::AsQtWrites);
    json.beginObject();
    json.key(QLatin1String("$schema"));
    json.value(QLatin1String(schemaUri));
    json.key(QLatin1String("version"));
    json.value(QLatin1String("2.1.0"));
    // take() gives the text with the log object still open. The run gets a new writer, since the
    // first knows nothing of the array opened by hand here.
    QByteArray start = json.take() + ",\"runs\":[\n";

    JsonWriter run(JsonWriter::Strings::AsQtWrites);
    run.beginObject();
    run.key(QLatin1String("columnKind"));
    run.value(QLatin1String("unicodeCodePoints"));
    run.key(QLatin1String("originalUriBaseIds"));
    run.beginObject();
    run.key(QLatin1String(sourceRoot));
    run.beginObject();
    run.key(QLatin1String("uri"));
    // Relative paths in the results resolve against this directory, so the current directory must
    // still be the one they are relative to.
    run.value(directoryUri(QDir::currentPath()));
    run.endObject();
    run.endObject();
    run.key(QLatin1String("tool"));
    run.beginObject();
    writeDriver(run);
    run.endObject();
    return start + run.take() + ",\"results\":[";
}

QByteArray SarifReport::fileEntry(const QString &path, const QVector<Fault> &faults,
                                  const FaultPositions &positions,
                                  const FaultDetails &details) const
{
    return joinedPieces(
        [&](const EntrySink &sink) { writeFileEntry(path, faults, positions, details, sink); });
}

void SarifReport::writeFileEntry(const QString &path, const QVector<Fault> &faults,
                                 const FaultPositions &positions, const FaultDetails &details,
                                 const EntrySink &sink) const
{
    // A faultless file hands nothing to the sink, not even an empty piece.
    if (faults.isEmpty())
        return;
    const QByteArray artifact = artifactLocation(path);
    JsonWriter json(JsonWriter::Strings::AsQtWrites);
    for (int i = 0; i < faults.size(); ++i) {
        const Fault &fault = faults.at(i);
        json.nextLine();
        // i must be the fault's index in the file's whole list, which is how suppressions are
        // matched; with an empty list, suppressionOf gives a default value.
        writeResult(json, fault, artifact, positions, details.isWarning(fault.kind),
                    details.suppressionOf(i));
        handOverPiece(json, i + 1, sink);
    }
    handOverRest(json, sink);
}

QByteArray SarifReport::documentEnd(const QVector<UnreadablePath> &unreadable) const
{
    JsonWriter json(JsonWriter::Strings::AsQtWrites);
    json.beginObject();
    json.key(QLatin1String("executionSuccessful"));
    // A single unreadable path makes the run unsuccessful, while faults found in files have no
    // effect on it.
    json.value(unreadable.isEmpty());
    if (!unreadable.isEmpty()) {
        json.key(QLatin1String("toolExecutionNotifications"));
        json.beginArray();
        for (const UnreadablePath &path : unreadable)
            writeNotification(json, path);
        json.endArray();
    }
    json.endObject();
    // The literals end the results array, wrap the one invocation, and then close the run, the
    // runs array and the log, in that order.
    return "\n],\"invocations\":[" + json.take() + "]}\n]}\n";
}

/*
 * Streams publishDiagnostics messages through a JsonWriter piece by piece, so the order of the
 * calls is the structure of the output: a key must be followed by its value, and what one function
 * opens another may close. beginNotification leaves the envelope open two objects deep and
 * endNotification closes it; between them writeDiagnostic writes one array element per fault, or
 * stands alone in diagnosticJson. Offsets become lines and characters through the
 * ProtocolPositions passed along, which must belong to the text the faults were found in.
 */
#include "diagnostics.h"

#include "jsonwriter.h"

namespace {

// The numbers are the protocol's own severity values and go out as they are, so they can't be
// renumbered.
const int errorSeverity = 1;
const int warningSeverity = 2;

// Writes a bare value, so a key must have been written just before.
void writePosition(JsonWriter &json, ProtocolPosition position)
{
    json.beginObject();
    json.key(QLatin1String("line"));
    json.value(position.line);
    json.key(QLatin1String("character"));
    json.value(position.character);
    json.endObject();
}

// Writes its key as well, so it fits only inside an open object. The end is exclusive: offset 10
// and length 5 give the positions of 10 and 15, and length 0 gives an empty range.
void writeRange(JsonWriter &json, int offset, int length, const ProtocolPositions &positions)
{
    json.key(QLatin1String("range"));
    json.beginObject();
    json.key(QLatin1String("start"));
    writePosition(json, positions.positionAt(offset));
    json.key(QLatin1String("end"));
    writePosition(json, positions.positionAt(offset + length));
    json.endObject();
}

// What a related tag is to the fault.
QStringView relatedText(const Fault &fault, bool element)
{
    if (fault.kind == FaultKind::MergedStartTag)
        return u"The open element that HTML merges the tag into";
    // Only this kind tells the two related tags apart; for the others the element flag has no
    // effect.
    if (fault.kind == FaultKind::StrayClosingTag)
        return element ? u"The start tag of the element that HTML had ended"
                       : u"The tag at which HTML ended that element";
    return u"The tag at which HTML ends the element";
}

// The tags the message names, each with its place in the document.
void writeRelatedInformation(JsonWriter &json, const QString &uri, const Fault &fault,
                             const ProtocolPositions &positions)
{
    // Tested before the key is written, since a key already streamed would need a value; without
    // related tags the member is left out.
    if (!fault.element.exists() && !fault.endedBy.exists())
        return;
    json.key(QLatin1String("relatedInformation"));
    json.beginArray();
    // Pointers rather than copies, because the address decides below which of the two tags is
    // being described.
    for (const RelatedTag *related : {&fault.element, &fault.endedBy}) {
        if (!related->exists())
            continue;
        json.beginObject();
        json.key(QLatin1String("location"));
        json.beginObject();
        json.key(QLatin1String("uri"));
        json.value(uri);
        writeRange(json, related->offset, related->length, positions);
        json.endObject();
        json.key(QLatin1String("message"));
        json.value(relatedText(fault, related == &fault.element));
        json.endObject();
    }
    json.endArray();
}

void writeDiagnostic(JsonWriter &json, const QString &uri, const Fault &fault, bool warning,
                     const ProtocolPositions &positions, bool fixable)
{
    json.beginObject();
    writeRange(json, fault.offset, fault.length, positions);
    json.key(QLatin1String("severity"));
    json.value(warning ? warningSeverity : errorSeverity);
    // Source and code come back with a code action request: codeActionParams skips a diagnostic
    // with any other source, so this string and the one there must stay equal.
    json.key(QLatin1String("source"));
    json.value(QStringView(u"brackwise"));
    json.key(QLatin1String("code"));
    json.value(faultKindName(fault.kind));
    json.key(QLatin1String("message"));
    json.value(faultMessage(fault, &positions.lines()));
    writeRelatedInformation(json, uri, fault, positions);
    json.key(QLatin1String("data"));
    json.beginObject();
    json.key(QLatin1String("fixable"));
    json.value(fixable);
    json.key(QLatin1String("tag"));
    json.value(fault.tag);
    json.endObject();
    json.endObject();
}

// Everything before the diagnostics: the envelope and the document's URI.
void beginNotification(JsonWriter &json, const QString &uri)
{
    json.beginObject();
    json.key(QLatin1String("jsonrpc"));
    json.value(QStringView(u"2.0"));
    json.key(QLatin1String("method"));
    json.value(QStringView(u"textDocument/publishDiagnostics"));
    json.key(QLatin1String("params"));
    json.beginObject();
    json.key(QLatin1String("uri"));
    json.value(uri);
}

// Closes params and then the message, so the diagnostics array must already be closed.
QByteArray endNotification(JsonWriter &json)
{
    json.endObject();
    json.endObject();
    return json.take();
}

} // namespace

QByteArray diagnosticsNotification(const QString &uri, int version, const QVector<Fault> &faults,
                                   const SeverityTable &severity,
                                   const ProtocolPositions &positions, const QVector<bool> &fixable)
{
    JsonWriter json;
    beginNotification(json, uri);
    json.key(QLatin1String("version"));
    json.value(version);
    json.key(QLatin1String("diagnostics"));
    json.beginArray();
    // QVector::value gives false past the end, where at() would assert: three faults with a
    // fixable of one true entry come out as true, false, false.
    for (int i = 0; i < faults.size(); ++i)
        writeDiagnostic(json, uri, faults.at(i), severity.isWarning(faults.at(i).kind), positions,
                        fixable.value(i));
    json.endArray();
    return endNotification(json);
}

// Goes through the same writer as the notification, so equal arguments give the same object that
// was published.
QByteArray diagnosticJson(const QString &uri, const Fault &fault, bool warning,
                          const ProtocolPositions &positions, bool fixable)
{
    JsonWriter json;
    writeDiagnostic(json, uri, fault, warning, positions, fixable);
    return json.take();
}

// The empty array has to be sent, since a client replaces the earlier set with it; the version is
// optional in the protocol and left out.
QByteArray clearedDiagnosticsNotification(const QString &uri)
{
    JsonWriter json;
    beginNotification(json, uri);
    json.key(QLatin1String("diagnostics"));
    json.beginArray();
    json.endArray();
    return endNotification(json);
}

/*
 * Writes one file's faults as a JSON object, handed to the sink in pieces. A single JsonWriter
 * keeps track of the nesting while its bytes are taken away, so a piece alone need not be valid
 * JSON. fileEntry joins the pieces of the same code, which keeps both forms alike.
 */
#include "jsonreport.h"

#include "faultkinds.h"
#include "jsonwriter.h"

namespace {

// The members in the order of their names, as Qt's JSON objects kept them.
void writeFault(JsonWriter &json, const Fault &fault, const FaultPositions &positions, bool warning)
{
    const LineColumn at = positions.lineColumnAt(fault.offset);
    json.beginObject();
    json.key(QLatin1String("column"));
    json.value(at.column);
    json.key(QLatin1String("kind"));
    json.value(QLatin1String(faultKindRow(fault.kind).id));
    json.key(QLatin1String("length"));
    json.value(fault.length);
    json.key(QLatin1String("line"));
    json.value(at.line);
    json.key(QLatin1String("message"));
    json.value(faultMessage(fault, &positions));
    json.key(QLatin1String("offset"));
    json.value(fault.offset);
    json.key(QLatin1String("severity"));
    json.value(warning ? QLatin1String("warning") : QLatin1String("error"));
    json.key(QLatin1String("tag"));
    json.value(fault.tag);
    json.endObject();
}

} // namespace

QByteArray JsonReport::fileEntry(const QString &path, const QVector<Fault> &faults,
                                 const FaultPositions &positions, const FaultDetails &details) const
{
    return joinedPieces(
        [&](const EntrySink &sink) { writeFileEntry(path, faults, positions, details, sink); });
}

void JsonReport::writeFileEntry(const QString &path, const QVector<Fault> &faults,
                                const FaultPositions &positions, const FaultDetails &details,
                                const EntrySink &sink) const
{
    JsonWriter json(JsonWriter::Strings::AsQtWrites);
    json.beginObject();
    json.key(QLatin1String("faults"));
    json.beginArray();
    for (int i = 0; i < faults.size(); ++i) {
        writeFault(json, faults.at(i), positions, details.isWarning(faults.at(i).kind));
        // The count written so far is i + 1; passing i would hand over the first fault alone, as 0
        // is a multiple of the piece size.
        handOverPiece(json, i + 1, sink);
    }
    json.endArray();
    // Since members are sorted by name, the path comes only after all the faults.
    json.key(QLatin1String("path"));
    json.value(path);
    json.endObject();
    // There is something left even when the last fault completed a piece: after 4096 faults, the
    // array's end and the path.
    handOverRest(json, sink);
}

#include "gitlabreport.h"

#include "jsonwriter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QHash>

namespace {

// Made from what stays when unrelated lines are added or removed: the path,
// the kind, the tag and how many faults of that kind and tag come before it
// in the file. The line is left out on purpose.
QString fingerprint(const QString &path, const QString &kind, const QString &tag, int rank)
{
    QCryptographicHash hash(QCryptographicHash::Md5);
    for (const QString &part : {path, kind, tag, QString::number(rank)}) {
        hash.addData(part.toUtf8());
        hash.addData("\0", 1); // keeps "ab"+"c" apart from "a"+"bc"
    }
    return QString::fromLatin1(hash.result().toHex());
}

// The members in the order of their names, as Qt's JSON objects kept them.
void writeIssue(JsonWriter &json, const QString &path, const Fault &fault,
                const FaultPositions &positions, bool warning, int line, int rank)
{
    const QString kind = faultKindName(fault.kind);
    json.beginObject();
    json.key(QLatin1String("check_name"));
    json.value(kind);
    json.key(QLatin1String("description"));
    json.value(faultMessage(fault, &positions));
    json.key(QLatin1String("fingerprint"));
    json.value(fingerprint(path, kind, fault.tag, rank));
    json.key(QLatin1String("location"));
    json.beginObject();
    json.key(QLatin1String("lines"));
    json.beginObject();
    json.key(QLatin1String("begin"));
    json.value(line);
    json.endObject();
    json.key(QLatin1String("path"));
    json.value(path);
    json.endObject();
    json.key(QLatin1String("severity"));
    json.value(warning ? QLatin1String("minor") : QLatin1String("major"));
    json.endObject();
}

} // namespace

QByteArray GitlabReport::fileEntry(const QString &path, const QVector<Fault> &faults,
                                   const FaultPositions &positions,
                                   const FaultDetails &details) const
{
    return joinedPieces(
        [&](const EntrySink &sink) { writeFileEntry(path, faults, positions, details, sink); });
}

void GitlabReport::writeFileEntry(const QString &path, const QVector<Fault> &faults,
                                  const FaultPositions &positions, const FaultDetails &details,
                                  const EntrySink &sink) const
{
    // GitLab names files with '/', on Windows runners too, and so do the
    // fingerprints, which then stay the same on every system.
    const QString repositoryPath = QDir::fromNativeSeparators(path);
    QHash<QPair<int, QString>, int> seen; // faults so far of each kind and tag
    JsonWriter json(JsonWriter::Strings::AsQtWrites);
    for (int i = 0; i < faults.size(); ++i) {
        const Fault &fault = faults.at(i);
        const int rank = seen[qMakePair(int(fault.kind), fault.tag)]++;
        const int line = positions.lineColumnAt(fault.offset).line;
        json.nextLine();
        writeIssue(json, repositoryPath, fault, positions, details.isWarning(fault.kind), line, rank);
        handOverPiece(json, i + 1, sink);
    }
    handOverRest(json, sink);
}

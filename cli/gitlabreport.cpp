#include "gitlabreport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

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

QJsonObject issue(const QString &path, const Fault &fault, bool warning, int line, int rank)
{
    const QString kind = faultKindName(fault.kind);
    const QJsonObject location{
        {QStringLiteral("path"), path},
        {QStringLiteral("lines"), QJsonObject{{QStringLiteral("begin"), line}}}};
    return QJsonObject{
        {QStringLiteral("description"), faultMessage(fault)},
        {QStringLiteral("check_name"), kind},
        {QStringLiteral("severity"), warning ? QStringLiteral("minor") : QStringLiteral("major")},
        {QStringLiteral("location"), location},
        {QStringLiteral("fingerprint"), fingerprint(path, kind, fault.tag, rank)},
    };
}

} // namespace

QByteArray GitlabReport::fileEntry(const QString &path, const QVector<Fault> &faults,
                                   const FaultPositions &positions,
                                   const FaultDetails &details) const
{
    // GitLab names files with '/', on Windows runners too, and so do the
    // fingerprints, which then stay the same on every system.
    const QString repositoryPath = QDir::fromNativeSeparators(path);
    QHash<QPair<int, QString>, int> seen; // faults so far of each kind and tag
    QByteArray entry;
    for (const Fault &fault : faults) {
        const int rank = seen[qMakePair(int(fault.kind), fault.tag)]++;
        const int line = positions.lineColumnAt(fault.offset).line;
        if (!entry.isEmpty())
            entry += ",\n";
        entry +=
            QJsonDocument(issue(repositoryPath, fault, details.isWarning(fault.kind), line, rank))
                .toJson(QJsonDocument::Compact);
    }
    return entry;
}

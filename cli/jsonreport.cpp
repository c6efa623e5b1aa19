/*
 * Builds the JSON entry of one input: its path and an array with one object for each fault, in the
 * order given.
 */
#include "jsonreport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

QByteArray JsonReport::fileEntry(const QString &path, const QVector<Fault> &faults,
                                 const FaultPositions &positions, const FaultDetails &details) const
{
    QJsonArray faultArray;
    for (const Fault &fault : faults) {
        const LineColumn at = positions.lineColumnAt(fault.offset);
        // QJsonObject sorts its keys by name, so "column" comes out first whatever the order
        // written here.
        faultArray.append(QJsonObject{
            {QStringLiteral("offset"), fault.offset},
            {QStringLiteral("line"), at.line},
            {QStringLiteral("column"), at.column},
            {QStringLiteral("length"), fault.length},
            {QStringLiteral("kind"), faultKindName(fault.kind)},
            {QStringLiteral("severity"),
             details.isWarning(fault.kind) ? QStringLiteral("warning") : QStringLiteral("error")},
            {QStringLiteral("tag"), fault.tag},
            {QStringLiteral("message"), faultMessage(fault)},
        });
    }
    // Without faults the array is empty, but the entry still names the path.
    const QJsonObject file{{QStringLiteral("path"), path}, {QStringLiteral("faults"), faultArray}};
    // Compact output holds no line break, so the entry stays on one line.
    return QJsonDocument(file).toJson(QJsonDocument::Compact);
}

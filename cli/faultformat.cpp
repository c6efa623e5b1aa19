#include "faultformat.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

QByteArray faultsAsText(const QString &path, const QVector<Fault> &faults,
                        const TextPositions &positions)
{
    const QByteArray pathBytes = path.toUtf8();
    QByteArray lines;
    for (const Fault &fault : faults) {
        const LineColumn at = positions.lineColumnAt(fault.offset);
        lines += pathBytes;
        lines += ':' + QByteArray::number(at.line) + ':' + QByteArray::number(at.column);
        lines += isWarning(fault.kind) ? ": warning: " : ": error: ";
        lines += faultMessage(fault).toUtf8();
        lines += '\n';
    }
    return lines;
}

QByteArray faultsAsJson(const QString &path, const QVector<Fault> &faults,
                        const TextPositions &positions)
{
    QJsonArray faultArray;
    for (const Fault &fault : faults) {
        const LineColumn at = positions.lineColumnAt(fault.offset);
        faultArray.append(QJsonObject{
            {QStringLiteral("offset"), fault.offset},
            {QStringLiteral("line"), at.line},
            {QStringLiteral("column"), at.column},
            {QStringLiteral("length"), fault.length},
            {QStringLiteral("kind"), faultKindName(fault.kind)},
            {QStringLiteral("tag"), fault.tag},
            {QStringLiteral("message"), faultMessage(fault)},
        });
    }
    const QJsonObject file{{QStringLiteral("path"), path}, {QStringLiteral("faults"), faultArray}};
    return QJsonDocument(file).toJson(QJsonDocument::Compact);
}

QByteArray formatFaults(OutputFormat format, const QString &path, const QVector<Fault> &faults,
                        const TextPositions &positions)
{
    if (format == OutputFormat::Json)
        return faultsAsJson(path, faults, positions);
    return faultsAsText(path, faults, positions);
}

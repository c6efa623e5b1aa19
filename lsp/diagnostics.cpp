#include "diagnostics.h"

#include <QJsonObject>

namespace {

const int errorSeverity = 1;
const int warningSeverity = 2;

QJsonObject positionObject(ProtocolPosition position)
{
    return {{QStringLiteral("line"), position.line},
            {QStringLiteral("character"), position.character}};
}

QJsonObject rangeObject(const Fault &fault, const ProtocolPositions &positions)
{
    return {
        {QStringLiteral("start"), positionObject(positions.positionAt(fault.offset))},
        {QStringLiteral("end"), positionObject(positions.positionAt(fault.offset + fault.length))}};
}

} // namespace

QJsonArray diagnosticsOf(const QVector<Fault> &faults, const ProtocolPositions &positions)
{
    QJsonArray diagnostics;
    for (const Fault &fault : faults) {
        diagnostics.append(QJsonObject{
            {QStringLiteral("range"), rangeObject(fault, positions)},
            {QStringLiteral("severity"), isWarning(fault.kind) ? warningSeverity : errorSeverity},
            {QStringLiteral("source"), QStringLiteral("brackwise")},
            {QStringLiteral("code"), faultKindName(fault.kind)},
            {QStringLiteral("message"), faultMessage(fault)},
        });
    }
    return diagnostics;
}

#include "textreport.h"

QByteArray TextReport::fileEntry(const QString &path, const QVector<Fault> &faults,
                                 const FaultPositions &positions) const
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

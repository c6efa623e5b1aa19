#include "textreport.h"

#include "visibletext.h"

QByteArray TextReport::fileEntry(const QString &path, const QVector<Fault> &faults,
                                 const FaultPositions &positions) const
{
    const QByteArray pathBytes = visibleUtf8(path);
    QByteArray lines;
    for (const Fault &fault : faults) {
        const LineColumn at = positions.lineColumnAt(fault.offset);
        lines += pathBytes;
        lines += ':' + QByteArray::number(at.line) + ':' + QByteArray::number(at.column);
        lines += isWarning(fault.kind) ? ": warning: " : ": error: ";
        lines += visibleUtf8(faultMessage(fault));
        lines += '\n';
    }
    return lines;
}

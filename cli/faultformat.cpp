/*
 * Formats one page's faults by handing them to the chosen format's writer.
 */
#include "faultformat.h"

QByteArray formatFaults(OutputFormat format, const QString &path, const QVector<Fault> &faults,
                        const FaultPositions &positions)
{
    return reportFormat(format).fileEntry(path, faults, positions);
}

#pragma once

#include "reportformat.h"

// One line per fault: "PATH:LINE:COLUMN: error: MESSAGE", or "warning:" for
// tags in neither list.
class TextReport : public ReportFormat
{
public:
    QByteArray fileEntry(const QString &path, const QVector<Fault> &faults,
                         const FaultPositions &positions) const override;
};

#pragma once

#include "reportformat.h"

// One line per fault: "PATH:LINE:COLUMN: error: MESSAGE", or "warning:" for
// tags in neither list. Control characters of the path and the tag are
// written as visible escapes.
class TextReport : public ReportFormat
{
public:
    QByteArray fileEntry(const QString &path, const QVector<Fault> &faults,
                         const FaultPositions &positions) const override;
};

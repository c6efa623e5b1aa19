#pragma once

#include "reportformat.h"

// Checkstyle XML: <checkstyle version="4.3"> with one <file name="PATH"> a
// line for every checked file, faultless ones included, holding one
// <error line column severity message source="brackwise.KIND"/> per fault.
class CheckstyleReport : public ReportFormat
{
public:
    QByteArray documentStart() const override;
    QByteArray fileEntry(const QString &path, const QVector<Fault> &faults,
                         const FaultPositions &positions,
                         const FaultDetails &details) const override;
    QByteArray firstEntryPrefix() const override { return "\n"; }
    QByteArray entrySeparator() const override { return "\n"; }
    QByteArray documentEnd(const QVector<UnreadablePath> &) const override
    {
        return "\n</checkstyle>\n";
    }
};

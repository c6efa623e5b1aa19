#pragma once

#include "reportformat.h"

// One SARIF 2.1.0 log with one run: the fault kinds as rules, one result
// a line, and the paths that could not be read as notifications of the
// run's invocation. Relative paths are relative to %SRCROOT%, the working
// directory; standard input is file:///dev/stdin.
class SarifReport : public ReportFormat
{
public:
    QByteArray documentStart() const override;
    QByteArray fileEntry(const QString &path, const QVector<Fault> &faults,
                         const FaultPositions &positions,
                         const FaultDetails &details) const override;
    void writeFileEntry(const QString &path, const QVector<Fault> &faults,
                        const FaultPositions &positions, const FaultDetails &details,
                        const EntrySink &sink) const override;
    QByteArray firstEntryPrefix() const override { return "\n"; }
    QByteArray entrySeparator() const override { return ",\n"; }
    QByteArray documentEnd(const QVector<UnreadablePath> &unreadable) const override;
};

/*
 * Supplies the brackets and commas around the issues, so that the entries of separate files join
 * into one JSON array.
 */
#pragma once

#include "reportformat.h"

// A GitLab Code Quality report: one JSON array with one issue a line.
class GitlabReport : public ReportFormat
{
public:
    QByteArray documentStart() const override { return "["; }
    QByteArray fileEntry(const QString &path, const QVector<Fault> &faults,
                         const FaultPositions &positions,
                         const FaultDetails &details) const override;
    void writeFileEntry(const QString &path, const QVector<Fault> &faults,
                        const FaultPositions &positions, const FaultDetails &details,
                        const EntrySink &sink) const override;
    QByteArray firstEntryPrefix() const override { return "\n"; }
    QByteArray entrySeparator() const override { return ",\n"; }
    // Entries must not bring a comma at either end, as the separator adds it. Without entries the
    // document is "[", a line end and "]".
    QByteArray documentEnd(const QVector<UnreadablePath> &) const override { return "\n]\n"; }
};

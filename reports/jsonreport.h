/*
 * Supplies the outer object and the separators between file entries, while the entries themselves
 * are written in pieces.
 */
#pragma once

#include "reportformat.h"

// {"files":[ ... ]} with one compact object {"path": P, "faults": [...]} a
// line, faultless files included.
class JsonReport : public ReportFormat
{
public:
    // The object and array opened here are closed by documentEnd, so the text is valid JSON only
    // after that.
    QByteArray documentStart() const override { return "{\"files\":["; }
    QByteArray fileEntry(const QString &path, const QVector<Fault> &faults,
                         const FaultPositions &positions,
                         const FaultDetails &details) const override;
    void writeFileEntry(const QString &path, const QVector<Fault> &faults,
                        const FaultPositions &positions, const FaultDetails &details,
                        const EntrySink &sink) const override;
    QByteArray firstEntryPrefix() const override { return "\n"; }
    // The comma goes between entries, so the last one needs no special case.
    QByteArray entrySeparator() const override { return ",\n"; }
    QByteArray documentEnd(const QVector<UnreadablePath> &) const override { return "\n]}\n"; }
};

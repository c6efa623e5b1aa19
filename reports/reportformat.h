#pragma once

#include "checkresult.h"
#include "faultpositions.h"
#include "pagefaults.h"
#include "severity.h"

#include <QByteArray>
#include <QString>
#include <QVector>

enum class OutputFormat { Text, Json, Sarif, Checkstyle, Gitlab, Github };

// A path that could not be read, with the sentence shown on standard error.
struct UnreadablePath
{
    QString path;
    QString message;
};

// What a format needs to know of a file's faults beside the faults: the
// severity in force for each kind and, when hidden faults are listed, how
// each fault was hidden.
struct FaultDetails
{
    const SeverityTable &severity;
    QVector<FaultSuppression> suppressions; // empty, or one per fault

    bool isWarning(FaultKind kind) const { return severity.isWarning(kind); }
    FaultSuppression suppressionOf(int fault) const { return suppressions.value(fault); }
};

// One output format of brackwise-check. A document is written piece by
// piece, so that a large tree streams:
//   documentStart, then for every file that gives an entry
//   (firstEntryPrefix or entrySeparator) + fileEntry, then documentEnd.
// fileEntry runs on the checking threads and must not change the object.
class ReportFormat
{
public:
    virtual ~ReportFormat() = default;

    virtual QByteArray documentStart() const { return QByteArray(); }
    // The faults of one file, sorted by where they start; empty when the
    // format lists nothing for the file.
    virtual QByteArray fileEntry(const QString &path, const QVector<Fault> &faults,
                                 const FaultPositions &positions,
                                 const FaultDetails &details) const = 0;
    virtual QByteArray firstEntryPrefix() const { return QByteArray(); }
    virtual QByteArray entrySeparator() const { return QByteArray(); }
    virtual QByteArray documentEnd(const QVector<UnreadablePath> &unreadable) const
    {
        Q_UNUSED(unreadable);
        return QByteArray();
    }
};

// The one shared, unchanging writer of each format. Only the text output is
// ever coloured: the other formats are read by programs.
const ReportFormat &reportFormat(OutputFormat format, bool coloured = false);

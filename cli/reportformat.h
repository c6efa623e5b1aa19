#pragma once

#include "checkresult.h"
#include "faultpositions.h"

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
    // The faults of one file in the order the check found them; empty when
    // the format lists nothing for the file.
    virtual QByteArray fileEntry(const QString &path, const QVector<Fault> &faults,
                                 const FaultPositions &positions) const = 0;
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

#pragma once

#include "checkresult.h"
#include "faultpositions.h"
#include "jsonwriter.h"
#include "pagefaults.h"
#include "severity.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <functional>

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

// Takes the pieces of a file's entry in turn.
using EntrySink = std::function<void(QByteArray &&piece)>;

// How many faults a piece of an entry holds.
const int faultsPerEntryPiece = 4096;

// The pieces of an entry joined: what fileEntry gives.
QByteArray joinedPieces(const std::function<void(const EntrySink &)> &write);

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
    // The same entry in pieces, each handed to sink as soon as it is
    // written, so that a page of a million faults is never held formatted
    // whole: the pieces joined are fileEntry's bytes. A format that writes
    // no such pieces hands over its whole entry, when it has one.
    virtual void writeFileEntry(const QString &path, const QVector<Fault> &faults,
                                const FaultPositions &positions, const FaultDetails &details,
                                const EntrySink &sink) const
    {
        QByteArray entry = fileEntry(path, faults, positions, details);
        if (!entry.isEmpty())
            sink(std::move(entry));
    }
    virtual QByteArray firstEntryPrefix() const { return QByteArray(); }
    virtual QByteArray entrySeparator() const { return QByteArray(); }
    virtual QByteArray documentEnd(const QVector<UnreadablePath> &unreadable) const
    {
        Q_UNUSED(unreadable);
        return QByteArray();
    }
};

// A format of one line a fault, whose entry for a run of faults is a piece
// of the whole entry.
class LineReport : public ReportFormat
{
public:
    void writeFileEntry(const QString &path, const QVector<Fault> &faults,
                        const FaultPositions &positions, const FaultDetails &details,
                        const EntrySink &sink) const final;
};

// For the formats written with a JsonWriter: after the written-th fault, the
// bytes so far are a piece when a piece's faults are done; at the entry's end,
// what is left.
void handOverPiece(JsonWriter &json, int written, const EntrySink &sink);
void handOverRest(JsonWriter &json, const EntrySink &sink);

// The one shared, unchanging writer of each format. Only the text output is
// ever coloured: the other formats are read by programs.
const ReportFormat &reportFormat(OutputFormat format, bool coloured = false);

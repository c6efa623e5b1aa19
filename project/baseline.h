#pragma once

#include "fault.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <map>
#include <optional>

// Known faults that a project has not fixed yet: for each file (a path
// relative to the folder of the baseline file, with '/') and each fault kind,
// how many faults there may be. No lines are kept, so edits elsewhere in a
// page leave it valid. Stored as brackwise-suppressions.json:
//   {"PATH": {"KIND": {"count": N}}}
class Baseline
{
public:
    using Counts = std::map<QString, int>; // by kind name

    // The file name used next to brackwise.toml: "brackwise-suppressions.json".
    static QString defaultFileName();

    // The largest baseline read: the counts of a million pages and more.
    static const qint64 maxFileSize = 256 * 1024 * 1024;

    // A missing file is an empty baseline; a file that cannot be read or is
    // not such a document is nothing, with the reason in error. So is a
    // baseline that is a link to a file outside its own folder: a committed
    // link must not make --suppress-all write elsewhere.
    static std::optional<Baseline> read(const QString &fileName, QString &error);
    static std::optional<Baseline> fromJson(const QByteArray &json, QString &error);

    // Keys sorted, four spaces of indent, a line end at the end, so that the
    // file diffs well; written to a temporary file that replaces fileName
    // only once complete.
    QByteArray toJson() const;
    bool write(const QString &fileName, QString &error) const;

    int allowed(const QString &file, FaultKind kind) const;
    Counts counts(const QString &file) const;

    // The file's counts replaced by these; kinds without faults are left out
    // and so is a file without any.
    void setCounts(const QString &file, const Counts &counts);
    // The file's counts lowered to these where they are smaller. A kind that
    // is no fault kind (a typo, or a kind of a later version) is kept as it
    // is, and returned, to be told.
    QStringList lowerCounts(const QString &file, const Counts &counts);
    void removeFile(const QString &file);

    QVector<QString> files() const;
    bool isEmpty() const { return entries.empty(); }
    bool operator==(const Baseline &other) const { return entries == other.entries; }

private:
    std::map<QString, Counts> entries;
};

// How many faults of each kind a list holds, leaving out those hidden.
Baseline::Counts countFaults(const QVector<Fault> &faults, const QVector<bool> &hidden);

// Which faults the baseline hides: every fault of a kind while the file has no
// more of them than its count allows, none of them once it has more, so that
// the new one is seen. Faults already hidden do not count.
QVector<bool> hiddenByBaseline(const Baseline &baseline, const QString &file,
                               const QVector<Fault> &faults, const QVector<bool> &hidden);

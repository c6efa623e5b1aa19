/*
 * Keeps the tolerated fault counts per file and kind, loads and saves them as JSON, and decides
 * which faults of a page they hide. Reading and writing both check first where a link leads.
 * Parsed and lowered counts pass through setCounts, which keeps the table free of empty entries.
 * The two free functions at the end compare a page's faults with the table: one counts the visible
 * faults by kind, the other sets those counts against the allowed ones.
 */
#include "baseline.h"

#include "regularfile.h"
#include "severity.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("brackwise", text);
}

const QLatin1String countKey("count");

// The counts of a file's entry; nothing when a kind has no whole count.
std::optional<Baseline::Counts> countsOf(const QJsonObject &kinds)
{
    Baseline::Counts counts;
    for (auto kind = kinds.begin(); kind != kinds.end(); ++kind) {
        const QJsonValue count = kind->toObject().value(countKey);
        // toInt gives 0 for a number that is not whole or does not fit an int, so 2.5 is refused
        // because it differs from 0, while 3 equals its own conversion and passes.
        if (!kind->isObject() || !count.isDouble() || count.toDouble() < 0 ||
            count.toDouble() != double(count.toInt()))
            return std::nullopt;
        counts[kind.key()] = count.toInt();
    }
    return counts;
}

// Where a link leads, links followed as far as they go, also when the last
// one leads nowhere; empty for a file that is no link.
QString linkTarget(const QString &fileName)
{
    QFileInfo info(fileName);
    if (!info.isSymLink())
        return QString();
    // The canonical path is empty when the target does not exist; the links are then followed by
    // hand, so that a link to a file not yet made still shows where it leads.
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    // The limit ends the walk when links point at each other in a circle.
    for (int hops = 0; hops < 40 && info.isSymLink(); ++hops)
        info.setFile(info.symLinkTarget());
    // The folder may itself be reached through links, so it is resolved too; only a folder that
    // does not exist falls back to the path as written.
    const QString folder = info.absoluteDir().canonicalPath();
    return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath())
                            : QDir(folder).filePath(info.fileName());
}

// False, with the reason in error, when the baseline is a link that leads out
// of the folder it lies in.
bool staysInItsFolder(const QString &fileName, QString &error)
{
    const QString target = linkTarget(fileName);
    if (target.isEmpty())
        return true;
    const QString folder = QFileInfo(fileName).absoluteDir().canonicalPath();
    if (target.startsWith(QDir(folder).filePath(QString())))
        return true;
    error = tr("'%1' is a link to '%2', outside its folder: a baseline is the project's own")
                .arg(fileName, target);
    return false;
}

} // namespace

QString Baseline::defaultFileName()
{
    return QStringLiteral("brackwise-suppressions.json");
}

std::optional<Baseline> Baseline::read(const QString &fileName, QString &error)
{
    // Comes before the test for existence: a dangling link that leads outside would otherwise pass
    // for a missing file and give an empty baseline.
    if (!staysInItsFolder(fileName, error))
        return std::nullopt;
    if (!QFileInfo::exists(fileName))
        return Baseline();
    const std::optional<QByteArray> json = readRegularFile(fileName, maxFileSize, error);
    if (!json) {
        error = tr("cannot read '%1': %2").arg(fileName, error);
        return std::nullopt;
    }
    std::optional<Baseline> baseline = fromJson(*json, error);
    if (!baseline)
        error = tr("'%1': %2").arg(fileName, error);
    return baseline;
}

std::optional<Baseline> Baseline::fromJson(const QByteArray &json, QString &error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        error = tr("not JSON: %1 at byte %2").arg(parseError.errorString()).arg(parseError.offset);
        return std::nullopt;
    }
    if (!document.isObject()) {
        error = tr("not an object of files");
        return std::nullopt;
    }
    Baseline baseline;
    const QJsonObject files = document.object();
    for (auto file = files.begin(); file != files.end(); ++file) {
        const std::optional<Counts> counts =
            file->isObject() ? countsOf(file->toObject()) : std::nullopt;
        if (!counts) {
            error = tr("the entry of '%1' is not an object of kinds, each with a count")
                        .arg(file.key());
            return std::nullopt;
        }
        // A count of 0 is valid input but is not stored, so a file with nothing but zeros is
        // absent from the result and from the next toJson.
        baseline.setCounts(file.key(), *counts);
    }
    return baseline;
}

QByteArray Baseline::toJson() const
{
    QJsonObject files;
    for (const auto &[file, counts] : entries) {
        QJsonObject kinds;
        for (const auto &[kind, count] : counts)
            kinds.insert(kind, QJsonObject{{countKey, count}});
        files.insert(file, kinds);
    }
    // QJsonObject keeps its keys sorted.
    return QJsonDocument(files).toJson(QJsonDocument::Indented);
}

bool Baseline::write(const QString &fileName, QString &error) const
{
    if (!staysInItsFolder(fileName, error))
        return false;
    QSaveFile file(fileName);
    // Only commit replaces the old file. When opening, writing or committing fails, the old
    // content stays and the temporary file is discarded.
    if (!file.open(QIODevice::WriteOnly) || file.write(toJson()) < 0 || !file.commit()) {
        error = tr("cannot write '%1': %2").arg(fileName, file.errorString());
        return false;
    }
    return true;
}

// Gives 0 both for a file without an entry and for a kind its entry lacks.
int Baseline::allowed(const QString &file, FaultKind kind) const
{
    const auto entry = entries.find(file);
    if (entry == entries.end())
        return 0;
    const auto count = entry->second.find(faultKindName(kind));
    return count == entry->second.end() ? 0 : count->second;
}

Baseline::Counts Baseline::counts(const QString &file) const
{
    const auto entry = entries.find(file);
    return entry == entries.end() ? Counts() : entry->second;
}

// Keeps the rule that a stored file has at least one count above zero. isEmpty and the comparison
// of baselines rely on it: an entry left empty would make two equal baselines differ.
void Baseline::setCounts(const QString &file, const Counts &counts)
{
    Counts kept;
    for (const auto &[kind, count] : counts) {
        if (count > 0)
            kept[kind] = count;
    }
    if (kept.empty())
        entries.erase(file);
    else
        entries[file] = kept;
}

// Counts only go down: with 5 allowed and 3 found the new limit is 3, with 2 allowed and 4 found
// it stays 2. A kind found but not in the baseline is not added.
QStringList Baseline::lowerCounts(const QString &file, const Counts &counts)
{
    Counts lowered = this->counts(file);
    QStringList unknown;
    for (auto &[kind, count] : lowered) {
        if (!faultKindFromName(kind)) {
            unknown.append(kind);
            continue;
        }
        const auto now = counts.find(kind);
        // A known kind that no longer occurs drops to 0, and setCounts then removes it, along with
        // the file if nothing else is left.
        count = std::min(count, now == counts.end() ? 0 : now->second);
    }
    setCounts(file, lowered);
    return unknown;
}

void Baseline::removeFile(const QString &file)
{
    entries.erase(file);
}

QVector<QString> Baseline::files() const
{
    QVector<QString> names;
    for (const auto &entry : entries)
        names.append(entry.first);
    return names;
}

Baseline::Counts countFaults(const QVector<Fault> &faults, const QVector<bool> &hidden)
{
    std::map<FaultKind, int> byKind; // the names made once a kind
    for (int i = 0; i < faults.size(); ++i) {
        // value gives false past the end, so a hidden list that is empty or too short leaves the
        // remaining faults counted.
        if (!hidden.value(i))
            ++byKind[faults.at(i).kind];
    }
    Baseline::Counts counts;
    for (const auto &[kind, count] : byKind)
        counts[faultKindName(kind)] = count;
    return counts;
}

// The result marks only what the baseline itself hides. Faults already hidden stay false here, so
// a caller that wants both has to combine the two lists.
QVector<bool> hiddenByBaseline(const Baseline &baseline, const QString &file,
                               const QVector<Fault> &faults, const QVector<bool> &hidden)
{
    QVector<bool> byBaseline(faults.size(), false);
    if (baseline.isEmpty())
        return byBaseline;
    const Baseline::Counts allowed = baseline.counts(file);
    if (allowed.empty())
        return byBaseline;
    const Baseline::Counts found = countFaults(faults, hidden);
    for (int i = 0; i < faults.size(); ++i) {
        if (hidden.value(i))
            continue;
        const QString kind = faultKindName(faults.at(i).kind);
        const auto limit = allowed.find(kind);
        // The lookup in found cannot fail, since this fault is not hidden and was therefore
        // counted. With a limit of 3, three visible faults of a kind are all hidden, but a fourth
        // brings all four back.
        byBaseline[i] = limit != allowed.end() && found.at(kind) <= limit->second;
    }
    return byBaseline;
}

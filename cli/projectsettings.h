#pragma once

#include "baseline.h"
#include "configlookup.h"
#include "inputlist.h"
#include "markupchecker.h"
#include "outputtarget.h"
#include "severity.h"

#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>

struct CheckOptions;

// What each checked file takes from the project it is in: the checker with
// the tag lists in force, the severities, and the baseline that applies.
struct FileSettings
{
    TagLists lists;
    std::unique_ptr<MarkupChecker> checker;
    SeverityTable severity;
    QString baselineFile; // absolute
    const Baseline *baseline = nullptr;
    bool needsKeys = false; // the baseline applies, or the run writes it
};

// The settings of every configuration a run meets, each built once, before
// the checking threads start: they only read them.
class ProjectSettings
{
public:
    explicit ProjectSettings(const CheckOptions &options);

    ConfigLookup &lookup() { return configs; }

    // The settings for a file in directory (absolute); null, with the reason
    // in error, when a configuration or baseline cannot be used.
    const FileSettings *forDirectory(const QString &directory, QString &error);

    // The mistakes of every brackwise.toml read so far, one a line.
    QStringList configErrors() const;

    // The files read so far for the settings: each brackwise.toml, tag list
    // file and baseline, the last also when it is not there yet.
    QVector<FileRead> filesRead() const;

    // The baseline file that holds a file in directory, and the key of the
    // file in it.
    QString baselineFileFor(const QString &directory);
    static QString baselineKey(const QString &baselineFile, const QString &absolutePath);

    // The baselines read, by file name, to change and write after a run.
    std::map<QString, Baseline> &baselines() { return readBaselines; }

private:
    const Baseline *baselineAt(const QString &fileName, QString &error);

    const CheckOptions &options;
    ConfigLookup configs;
    std::map<QString, std::unique_ptr<FileSettings>> byConfig; // "" without brackwise.toml
    std::map<QString, Baseline> readBaselines;
    QStringList tagListFiles;
};

// The tag lists in force without brackwise.toml: the built-in lists merged
// with default.txt of the current folder, or those of --tags.
// Nothing, with the reason in error, when the tag list file cannot be read.
std::optional<TagLists> defaultTagLists(const CheckOptions &options, QString &error);

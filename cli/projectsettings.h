#pragma once

#include "filesettings.h"
#include "outputtarget.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <map>
#include <optional>

struct CheckOptions;

// brackwise-check's use of the project's settings: the resolver set up from
// the command line, read before the checking threads start (they only read
// what it gave). A brackwise.toml or baseline that cannot be used stops the
// run.
class ProjectSettings
{
public:
    explicit ProjectSettings(const CheckOptions &options);

    ConfigLookup &lookup() { return resolver.lookup(); }

    // The settings for a file in directory (absolute); null, with the reason
    // in error, when a configuration or baseline cannot be used.
    const FileSettings *forDirectory(const QString &directory, QString &error)
    {
        return resolver.forDirectory(directory, error);
    }

    // The mistakes of every brackwise.toml read so far, one a line.
    QStringList configErrors() const;

    // The files read so far for the settings: each brackwise.toml, tag list
    // file and baseline, the last also when it is not there yet.
    QVector<FileRead> filesRead() const;

    // The baselines read, by file name, to change and write after a run.
    std::map<QString, Baseline> &baselines() { return resolver.baselines(); }

private:
    FileSettingsResolver resolver;
};

// The tag lists in force without brackwise.toml: the built-in lists merged
// with default.txt of the current directory, or those of --tags.
// Nothing, with the reason in error, when the tag list file cannot be read.
std::optional<TagLists> defaultTagLists(const CheckOptions &options, QString &error);

#pragma once

#include "baseline.h"
#include "configlookup.h"
#include "markupchecker.h"
#include "severity.h"
#include "taglists.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

// What the pages under one brackwise.toml, or under none, take from it: the
// tag lists in force and the checker made from them, the severities, and the
// baseline that applies.
struct FileSettings
{
    TagLists lists;
    const MarkupChecker *checker = nullptr;
    SeverityTable severity;
    QString baselineFile;               // absolute; empty when no baseline applies
    const Baseline *baseline = nullptr; // never null: an empty one when none applies
    bool needsKeys = false;             // the baseline hides faults, or the run writes it
    // The configuration in force, for its template table; null without one.
    const ProjectConfig *config = nullptr;
};

// How a front end wants the settings of its files found.
struct FileSettingsChoice
{
    // What a file that cannot be used makes of the settings.
    enum class Broken {
        Refuse,   // no settings, with the reason: brackwise-check stops
        FallBack, // a brackwise.toml with mistakes leaves the built-in lists in
                  // force, a baseline that cannot be read none: brackwise-lsp
                  // goes on, and tells each problem once
    };

    ConfigLookup lookup;
    // The tag lists where no brackwise.toml is in force (default.txt, a tag
    // list file); nothing, with the reason in error, when they cannot be read.
    std::function<std::optional<TagLists>(QString &error)> listsWithoutConfig;
    bool listsWithoutConfigEverywhere = false; // they win over every brackwise.toml too (--tags)
    QString listFileWithoutConfig;             // the file they come from; empty: none
    MarkupCheckOptions markup;                 // a brackwise.toml may allow omitted end tags
    QString folderWithoutConfig; // the baseline's folder without brackwise.toml; empty: none
    std::optional<QString> baselineFile; // one baseline for every file, wherever it is
    bool writesBaseline = false;         // every file needs its key (--suppress-all)
    Broken broken = Broken::Refuse;
};

// The one resolver of a file's settings that brackwise-check and
// brackwise-lsp share. Every configuration, checker and baseline is read or
// made once, until reload(); the settings it gives stay valid until then.
class FileSettingsResolver
{
public:
    explicit FileSettingsResolver(FileSettingsChoice choice);
    ~FileSettingsResolver();

    // The settings of the files in directory (absolute). With Broken::Refuse,
    // null when a configuration or baseline cannot be used, with the reason
    // in error; with Broken::FallBack never null, and what the user should
    // be told of the files that could not be used is appended to problems,
    // each problem once until reload().
    const FileSettings *forDirectory(const QString &directory, QStringList &problems,
                                     QString &error);
    const FileSettings *forDirectory(const QString &directory, QString &error)
    {
        QStringList problems;
        return forDirectory(directory, problems, error);
    }

    // The checker of the lists without brackwise.toml, for a text that is
    // no file; null, with the reason in error, when they cannot be read.
    const MarkupChecker *checkerWithoutConfig(QString &error);

    // Whether .gitignore or the exclude rules of the brackwise.toml in force
    // rule the file at path (absolute) out; a brackwise.toml with mistakes
    // rules nothing out. An ignore file that cannot be read rules nothing
    // out, and is appended to problems, once.
    bool isIgnored(const QString &path, QStringList &problems);

    // The key of the file at absolutePath in baselineFile.
    static QString baselineKey(const QString &baselineFile, const QString &absolutePath);

    // Forgets everything read, so that the next file reads it anew.
    void reload();

    ConfigLookup &lookup() { return choice.lookup; }
    const ConfigLookup &lookup() const { return choice.lookup; }

    // The tag list files read for the settings.
    const QStringList &tagListFiles() const { return listFiles; }

    // The baselines read, by file name, to change and write after a run.
    std::map<QString, Baseline> &baselines() { return readBaselines; }
    const std::map<QString, Baseline> &baselines() const { return readBaselines; }

private:
    const FileSettings *settingsFor(const QString &directory, QString &error);
    bool ignores(const QString &path);
    const FileSettings *withBuiltinLists(const ConfigReading &reading);
    const FileSettings *made(const ConfigReading *reading, QString &error);
    const MarkupChecker *checkerFor(const QString &key, const TagLists &lists,
                                    const ProjectConfig *config);
    const Baseline *baselineAt(const QString &fileName, QString &error);
    QString baselineFileFor(const ConfigReading *reading) const;
    QString tagListFileOf(const ConfigReading *reading) const;
    void tell(const QString &problem);

    FileSettingsChoice choice;
    std::map<QString, std::unique_ptr<FileSettings>> byConfig; // "" without brackwise.toml
    std::map<QString, std::unique_ptr<MarkupChecker>> checkers;
    std::map<QString, Baseline> readBaselines;
    const Baseline noBaseline;
    QStringList listFiles;
    QHash<QString, bool> ignoredPaths;
    QStringList toTell; // the problems of the call at work
    QSet<QString> told;
};

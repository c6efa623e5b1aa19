#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QCommandLineParser;
enum class OutputFormat;

// The options of brackwise-check that fit it into a project: the
// configuration, the ignores and the suppressions.
struct ProjectOptions
{
    std::optional<QString> configFile; // --config: this brackwise.toml for every file
    bool noConfig = false;             // --no-config: no brackwise.toml at all
    std::optional<QString> printConfigPath;
    bool forceExclude = false; // the ignore rules leave out paths named too
    bool reportUnusedDirectives = false;
    bool suppressAll = false;       // write the baseline of every fault found
    bool pruneSuppressions = false; // lower the baseline's counts to what is found
    std::optional<QString> suppressionsFile;
    bool includeSuppressed = false; // SARIF lists hidden faults, marked
    QStringList includeGlobs;       // --include: files a directory walk takes beside pages
};

// The options read back from a parser that has parsed the command line;
// nothing, with what is wrong in error, when they do not go together.
std::optional<ProjectOptions> readProjectOptions(const QCommandLineParser &parser,
                                                 OutputFormat format, QString &error);

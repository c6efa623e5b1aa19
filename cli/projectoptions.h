#pragma once

#include <QCommandLineOption>
#include <QString>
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
};

// Adds the options to a parser and reads them back once it has parsed.
class ProjectOptionParser
{
public:
    explicit ProjectOptionParser(QCommandLineParser &parser);

    // What is wrong with the options given; empty when nothing is.
    QString read(const QCommandLineParser &parser, OutputFormat format,
                 ProjectOptions &options) const;

private:
    QCommandLineOption config;
    QCommandLineOption noConfig;
    QCommandLineOption printConfig;
    QCommandLineOption forceExclude;
    QCommandLineOption reportUnused;
    QCommandLineOption suppressAll;
    QCommandLineOption prune;
    QCommandLineOption suppressionsLocation;
    QCommandLineOption includeSuppressed;
};

#include "projectoptions.h"

#include "reportformat.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("brackwise-check", text);
}

} // namespace

ProjectOptionParser::ProjectOptionParser(QCommandLineParser &parser)
    : config(QStringLiteral("config"),
             tr("Use this brackwise.toml for every file instead of the nearest one."), tr("file")),
      noConfig(QStringLiteral("no-config"),
               tr("Read no brackwise.toml: the built-in tag lists merged with default.txt "
                  "of the current directory, or those of --tags.")),
      printConfig(QStringLiteral("print-config"),
                  tr("Print the configuration in force for PATH as a brackwise.toml and exit."),
                  tr("path")),
      forceExclude(QStringLiteral("force-exclude"),
                   tr("Leave out files named on the command line too when .gitignore or "
                      "exclude rules them out.")),
      reportUnused(QStringLiteral("report-unused-directives"),
                   tr("Warn about brackwise-disable comments that hide no fault.")),
      suppressAll(QStringLiteral("suppress-all"),
                  tr("Write every fault found to the baseline (brackwise-suppressions.json), "
                     "so that later runs report only new ones.")),
      prune(QStringLiteral("prune-suppressions"),
            tr("Lower the baseline's counts to the faults that remain, and drop the entries "
               "of files that are gone.")),
      suppressionsLocation(QStringLiteral("suppressions-location"),
                           tr("Use this baseline file instead of brackwise-suppressions.json "
                              "next to brackwise.toml."),
                           tr("file")),
      includeSuppressed(QStringLiteral("include-suppressed"),
                        tr("With --format sarif, list the faults that directives and the "
                           "baseline hide, each with its suppression."))
{
    parser.addOptions({config, noConfig, printConfig, forceExclude, reportUnused, suppressAll,
                       prune, suppressionsLocation, includeSuppressed});
}

QString ProjectOptionParser::read(const QCommandLineParser &parser, OutputFormat format,
                                  ProjectOptions &options) const
{
    if (parser.isSet(config))
        options.configFile = parser.value(config);
    options.noConfig = parser.isSet(noConfig);
    if (parser.isSet(printConfig))
        options.printConfigPath = parser.value(printConfig);
    options.forceExclude = parser.isSet(forceExclude);
    options.reportUnusedDirectives = parser.isSet(reportUnused);
    options.suppressAll = parser.isSet(suppressAll);
    options.pruneSuppressions = parser.isSet(prune);
    if (parser.isSet(suppressionsLocation))
        options.suppressionsFile = parser.value(suppressionsLocation);
    options.includeSuppressed = parser.isSet(includeSuppressed);
    if (options.configFile && options.noConfig)
        return tr("--config and --no-config exclude each other.");
    if (options.suppressAll && options.pruneSuppressions)
        return tr("--suppress-all and --prune-suppressions exclude each other.");
    if (options.includeSuppressed && format != OutputFormat::Sarif)
        return tr("--include-suppressed needs --format sarif: the other formats leave hidden "
                  "faults out.");
    return QString();
}

/*
 * Reads the project options from a parsed command line into a ProjectOptions. The flags and values
 * are copied first, then each include glob is tried as an ignore pattern, and last the options are
 * checked against each other and the output format. The first problem met ends the reading with a
 * translated message and no options.
 */
#include "projectoptions.h"

#include "ignorepattern.h"
#include "reportformat.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("brackwise-check", text);
}

// False, with the reason in error, when two options exclude each other.
bool fitTogether(const ProjectOptions &options, OutputFormat format, QString &error)
{
    // Only the first clash in this order is reported; without one, error is left untouched.
    if (options.configFile && options.noConfig)
        error = tr("--config and --no-config exclude each other.");
    else if (options.suppressAll && options.pruneSuppressions)
        error = tr("--suppress-all and --prune-suppressions exclude each other.");
    else if (options.includeSuppressed && format != OutputFormat::Sarif)
        error = tr("--include-suppressed needs --format sarif: the other formats leave hidden "
                   "faults out.");
    else
        return true;
    return false;
}

} // namespace

std::optional<ProjectOptions> readProjectOptions(const QCommandLineParser &parser,
                                                 OutputFormat format, QString &error)
{
    ProjectOptions options;
    // An option left out stays nullopt, so it can be told from one given an empty value.
    if (parser.isSet(QStringLiteral("config")))
        options.configFile = parser.value(QStringLiteral("config"));
    options.noConfig = parser.isSet(QStringLiteral("no-config"));
    if (parser.isSet(QStringLiteral("print-config")))
        options.printConfigPath = parser.value(QStringLiteral("print-config"));
    options.forceExclude = parser.isSet(QStringLiteral("force-exclude"));
    options.reportUnusedDirectives = parser.isSet(QStringLiteral("report-unused-directives"));
    options.suppressAll = parser.isSet(QStringLiteral("suppress-all"));
    options.pruneSuppressions = parser.isSet(QStringLiteral("prune-suppressions"));
    if (parser.isSet(QStringLiteral("suppressions-location")))
        options.suppressionsFile = parser.value(QStringLiteral("suppressions-location"));
    options.includeSuppressed = parser.isSet(QStringLiteral("include-suppressed"));
    options.includeGlobs = parser.values(QStringLiteral("include"));
    for (const QString &glob : qAsConst(options.includeGlobs)) {
        QString reason;
        // The pattern built here is dropped: it only shows whether the glob can be read, and the
        // options keep the text.
        if (!IgnorePattern::fromEntry(glob, reason)) {
            // Both texts go into one arg() call, so a "%2" inside the glob is not replaced by the
            // reason.
            error = tr("Bad pattern '%1' in --include: %2").arg(glob, reason);
            return std::nullopt;
        }
    }
    if (!fitTogether(options, format, error))
        return std::nullopt;
    return options;
}

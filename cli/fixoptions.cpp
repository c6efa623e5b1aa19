/*
 * Turns the command line's fixing options into FixOptions, or gives nothing and leaves the reason
 * in error. The mode is settled first, then the kinds, and last the clashes with other options, so
 * an unknown word in --fix-kinds is reported even when --fix is missing as well. The project
 * options must have been read before, because suppressAll is looked up in them.
 */
#include "fixoptions.h"

#include "faultkinds.h"
#include "fixrules.h"
#include "projectoptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("brackwise-check", text);
}

QString fixableKindNames()
{
    QStringList names;
    for (FaultKind kind : fixableKinds())
        names << faultKindName(kind);
    return names.join(QLatin1String(", "));
}

// The kinds of --fix-kinds, comma-separated; nothing, with the reason, for a
// word that is no kind or a kind that has no fix.
std::optional<QVector<FaultKind>> kindsOf(const QString &list, QString &error)
{
    QVector<FaultKind> kinds;
    // split keeps empty parts, so an empty value or a trailing comma brings an empty name to the
    // lookup as well.
    for (const QString &word : list.split(QLatin1Char(','))) {
        const QString name = word.trimmed();
        const std::optional<FaultKind> kind = faultKindFromName(name);
        if (!kind) {
            error =
                tr("Unknown fault kind '%1' in --fix-kinds: use %2.").arg(name, fixableKindNames());
            return std::nullopt;
        }
        if (fixActionOf(*kind) == FixAction::None) {
            error = tr("Faults of the kind '%1' have no fix: --fix-kinds takes %2.")
                        .arg(name, fixableKindNames());
            return std::nullopt;
        }
        // A kind named twice is kept once, in its first place.
        if (!kinds.contains(*kind))
            kinds.append(*kind);
    }
    return kinds;
}

} // namespace

std::optional<FixOptions> readFixOptions(const QCommandLineParser &parser,
                                         const ProjectOptions &project, QString &error)
{
    FixOptions options;
    const bool diff = parser.isSet(QStringLiteral("diff"));
    // --diff wins when --fix is given too, so that the pair writes nothing into the pages.
    if (diff)
        options.mode = FixOptions::Mode::Diff;
    else if (parser.isSet(QStringLiteral("fix")))
        options.mode = FixOptions::Mode::Write;
    options.kinds = fixableKinds();
    if (parser.isSet(QStringLiteral("fix-kinds"))) {
        const std::optional<QVector<FaultKind>> kinds =
            kindsOf(parser.value(QStringLiteral("fix-kinds")), error);
        if (!kinds)
            return std::nullopt;
        options.kinds = *kinds;
    }
    // Without --fix or --diff the clashes further down do not matter, so a plain check returns
    // here, with kinds still holding every fixable kind.
    if (options.mode == FixOptions::Mode::None) {
        if (parser.isSet(QStringLiteral("fix-kinds"))) {
            error = tr("--fix-kinds needs --fix or --diff.");
            return std::nullopt;
        }
        return options;
    }
    // isSet asks whether the option was given, not what it says, so even naming the default format
    // is refused. --fix alone may go with --format, as it still prints a report.
    if (diff && parser.isSet(QStringLiteral("format"))) {
        error = tr("--diff prints the fixes as a diff, not a report: leave out --format.");
        return std::nullopt;
    }
    if (project.suppressAll) {
        error = tr("--suppress-all writes every fault to the baseline, so it cannot go with %1.")
                    .arg(diff ? QStringLiteral("--diff") : QStringLiteral("--fix"));
        return std::nullopt;
    }
    return options;
}

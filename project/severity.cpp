/*
 * Converts severities to and from their names, and fills a new table with the default severity in
 * each fault kind's row.
 */
#include "severity.h"

QString severityName(Severity severity)
{
    switch (severity) {
    case Severity::Error:
        return QStringLiteral("error");
    case Severity::Warning:
        return QStringLiteral("warning");
    case Severity::Off:
        break;
    }
    return QStringLiteral("off");
}

std::optional<Severity> severityFromName(const QString &name)
{
    // Trying severityName on each value keeps the spellings in one place; the match is exact, so
    // "Error" gives nullopt.
    for (Severity severity : {Severity::Error, Severity::Warning, Severity::Off}) {
        if (severityName(severity) == name)
            return severity;
    }
    return std::nullopt;
}

SeverityTable::SeverityTable()
{
    for (const FaultKindRow &row : faultKindTable())
        set(row.kind, row.severity);
}

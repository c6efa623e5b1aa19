#pragma once

#include "faultkinds.h"

#include <QString>
#include <QVector>
#include <array>
#include <optional>

QString severityName(Severity severity); // "error", "warning", "off"
std::optional<Severity> severityFromName(const QString &name);

// What each fault kind is reported as: by default its row's severity; "off"
// leaves the kind out.
class SeverityTable
{
public:
    SeverityTable();
    Severity of(FaultKind kind) const { return severities[std::size_t(kind)]; }
    void set(FaultKind kind, Severity severity) { severities[std::size_t(kind)] = severity; }
    bool isWarning(FaultKind kind) const { return of(kind) == Severity::Warning; }
    bool operator==(const SeverityTable &other) const { return severities == other.severities; }

private:
    std::array<Severity, faultKindCount> severities;
};

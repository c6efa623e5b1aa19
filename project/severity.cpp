#include "severity.h"

const QVector<FaultKind> &allFaultKinds()
{
    static const QVector<FaultKind> kinds{
        FaultKind::UnclosedComment, FaultKind::UnclosedInstruction, FaultKind::UnterminatedTag,
        FaultKind::StrayClosingTag, FaultKind::UnclosedElement,     FaultKind::UnknownTag,
        FaultKind::UnusedDirective, FaultKind::InvalidDirective,
    };
    return kinds;
}

std::optional<FaultKind> faultKindFromName(const QString &name)
{
    for (FaultKind kind : allFaultKinds()) {
        if (faultKindName(kind) == name)
            return kind;
    }
    return std::nullopt;
}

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
    for (Severity severity : {Severity::Error, Severity::Warning, Severity::Off}) {
        if (severityName(severity) == name)
            return severity;
    }
    return std::nullopt;
}

SeverityTable::SeverityTable()
{
    for (FaultKind kind : allFaultKinds())
        set(kind, ::isWarning(kind) ? Severity::Warning : Severity::Error);
}

/*
 * Keeps the pairing of fault kind and fix in one table that both lookups walk, so a new row
 * reaches them together.
 */
#include "fixrules.h"

const QVector<FixRule> &fixRules()
{
    static const QVector<FixRule> rules{
        {FaultKind::StrayClosingTag, FixAction::RemoveTag},
        {FaultKind::UnclosedElement, FixAction::InsertEndTag},
        {FaultKind::OmittedEndTag, FixAction::InsertEndTag},
        {FaultKind::BareLessThan, FixAction::EscapeLessThan},
    };
    return rules;
}

FixAction fixActionOf(FaultKind kind)
{
    // A kind without a row falls through to None.
    for (const FixRule &rule : fixRules()) {
        if (rule.kind == kind)
            return rule.action;
    }
    return FixAction::None;
}

QVector<FaultKind> fixableKinds()
{
    QVector<FaultKind> kinds;
    for (const FixRule &rule : fixRules())
        kinds.append(rule.kind);
    return kinds;
}

/*
 * Builds the SARIF rule descriptions from the table of fault kinds, which supplies ids, texts and
 * default severities. The rules keep the table's order, and the index function depends on that
 * order.
 */
#include "sarifrules.h"

#include "faultkinds.h"

#include <QCoreApplication>
#include <QJsonObject>

namespace {

// The text is translated at each call, so translators must be installed before the rules are
// built.
QJsonObject messageObject(const char *text)
{
    return QJsonObject{
        {QStringLiteral("text"), QCoreApplication::translate("brackwise-check", text)}};
}

QJsonObject ruleObject(const FaultKindRow &rule)
{
    return QJsonObject{
        {QStringLiteral("id"), QString::fromLatin1(rule.id)},
        {QStringLiteral("name"), QString::fromLatin1(rule.name)},
        {QStringLiteral("shortDescription"), messageObject(rule.shortDescription)},
        {QStringLiteral("fullDescription"), messageObject(rule.fullDescription)},
        {QStringLiteral("help"), messageObject(rule.help)},
        {QStringLiteral("defaultConfiguration"),
         QJsonObject{{QStringLiteral("level"), sarifLevel(rule.kind)}}},
    };
}

} // namespace

QJsonArray sarifRules()
{
    QJsonArray rules;
    for (const FaultKindRow &rule : faultKindTable())
        rules.append(ruleObject(rule));
    return rules;
}

int sarifRuleIndex(FaultKind kind)
{
    // Nothing is searched: the kind with value 2 must be the table's third row. A row out of enum
    // order would tie results to the wrong rule.
    return int(kind);
}

QString sarifLevel(FaultKind kind)
{
    return faultKindRow(kind).severity == Severity::Warning ? QStringLiteral("warning")
                                                             : QStringLiteral("error");
}

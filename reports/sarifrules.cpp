/*
 * Writes the SARIF rules from the table of fault kinds and gives the index and level that refer to
 * them. The array and the index both depend on the table's order, and a rule's default level comes
 * from the same row that sarifLevel reads.
 */
#include "sarifrules.h"

#include "faultkinds.h"

#include <QCoreApplication>

namespace {

// The text is translated as it is written; a rule's id and name do not pass through here and stay
// the same in every language.
void writeMessage(JsonWriter &json, QLatin1String key, const char *text)
{
    json.key(key);
    json.beginObject();
    json.key(QLatin1String("text"));
    json.value(QCoreApplication::translate("brackwise-check", text));
    json.endObject();
}

// The members in the order of their names, as Qt's JSON objects keep them.
void writeRule(JsonWriter &json, const FaultKindRow &rule)
{
    json.beginObject();
    json.key(QLatin1String("defaultConfiguration"));
    json.beginObject();
    json.key(QLatin1String("level"));
    json.value(sarifLevel(rule.kind));
    json.endObject();
    writeMessage(json, QLatin1String("fullDescription"), rule.fullDescription);
    writeMessage(json, QLatin1String("help"), rule.help);
    json.key(QLatin1String("id"));
    json.value(QLatin1String(rule.id));
    json.key(QLatin1String("name"));
    json.value(QLatin1String(rule.name));
    writeMessage(json, QLatin1String("shortDescription"), rule.shortDescription);
    json.endObject();
}

} // namespace

void writeSarifRules(JsonWriter &json)
{
    json.beginArray();
    for (const FaultKindRow &rule : faultKindTable())
        writeRule(json, rule);
    json.endArray();
}

// Holds only while the kinds count up from 0 in the order of the table's rows: kind 2 must be the
// row written third.
int sarifRuleIndex(FaultKind kind)
{
    return int(kind);
}

// A severity other than Warning gives "error".
QLatin1String sarifLevel(FaultKind kind)
{
    return faultKindRow(kind).severity == Severity::Warning ? QLatin1String("warning")
                                                            : QLatin1String("error");
}

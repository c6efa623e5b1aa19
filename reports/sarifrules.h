#pragma once

#include "fault.h"
#include "jsonwriter.h"

#include <QString>

// The rules of the SARIF log as its "rules" array: one per fault kind, with
// its id (the kind's name), a name, descriptions and help, and its default
// level.
void writeSarifRules(JsonWriter &json);

// Where the rule of kind stands in the rules: they follow the table of fault
// kinds.
int sarifRuleIndex(FaultKind kind);

// The rule's default level: "error" or "warning", as the kind's default
// severity.
QLatin1String sarifLevel(FaultKind kind);

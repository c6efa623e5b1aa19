#pragma once

#include "fault.h"

#include <QJsonArray>

// The rules of the SARIF log: one per fault kind, with its id (the kind's
// name), a name, descriptions and help, and its default level.
QJsonArray sarifRules();

// Where the rule of kind stands in sarifRules(): the rules follow the table
// of fault kinds.
int sarifRuleIndex(FaultKind kind);

// The rule's default level: "error" or "warning", as the kind's default
// severity.
QString sarifLevel(FaultKind kind);

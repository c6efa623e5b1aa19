#pragma once

#include "fault.h"

#include <QJsonArray>

// The rules of the SARIF log: one per fault kind, with its id (the kind's
// name), a name, descriptions and help, and its default level.
QJsonArray sarifRules();

// Where the rule of kind stands in sarifRules().
int sarifRuleIndex(FaultKind kind);

// "error", or "warning" for tags in neither list.
QString sarifLevel(FaultKind kind);

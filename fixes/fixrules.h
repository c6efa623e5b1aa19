#pragma once

#include "fault.h"

#include <QVector>

// What the fix of a fault does. Faults of the kinds without a row (an
// unclosed comment or instruction, a tag with no '>', a tag in neither list)
// have none: each fix of theirs could swallow or change the page's content.
enum class FixAction {
    None,
    RemoveTag, // the whole closing tag goes; a stray </br>, which HTML reads as <br>, becomes <br>
    InsertEndTag,   // "</name>", spelled as the element's start tag, where HTML ended the element
    EscapeLessThan, // the '<' becomes "&lt;"
};

struct FixRule
{
    FaultKind kind;
    FixAction action;
};

// The rules, one row for each kind that has a fix.
const QVector<FixRule> &fixRules();

FixAction fixActionOf(FaultKind kind);

// The kinds that have a fix, in the order of the rules.
QVector<FaultKind> fixableKinds();

#pragma once

#include "checkresult.h"
#include "fault.h"

#include <QString>
#include <QVector>
#include <array>
#include <optional>

// What a fault of a kind is reported as, and "off" to leave the kind out.
enum class Severity { Error, Warning, Off };

// Everything the programs say about one fault kind. Adding a kind is adding
// its value to FaultKind and its row to the table in faultkinds.cpp; every
// format, the severities, the window's colours and the fuzz target read it.
struct FaultKindRow
{
    FaultKind kind;
    // The stable lower-case id such as "stray-closing-tag": the JSON kind, the
    // SARIF rule id, the language server's code, the key in brackwise.toml,
    // the word of a directive and of the baseline.
    const char *id;
    const char *name; // the SARIF rule name, such as "StrayClosingTag"
    // The sentence of a fault, translated in the "Brackwise" context; "%1"
    // stands for the tag.
    const char *message;
    // The sentence when the fault names related tags (Fault::endedBy as "%2"
    // at "%3", Fault::element as "%4" at "%5"), or null when it never does.
    const char *relatedMessage;
    Severity severity; // by default
    SpanStyle mark;    // in the window: Error (red) or Unknown (magenta)
    // The SARIF rule's texts, translated in the "brackwise-check" context.
    const char *shortDescription;
    const char *fullDescription;
    const char *help;
};

// Every row, in the order of the enumeration.
const std::array<FaultKindRow, faultKindCount> &faultKindTable();

inline const FaultKindRow &faultKindRow(FaultKind kind)
{
    return faultKindTable()[std::size_t(kind)];
}

// Every fault kind, in the order of the enumeration.
const QVector<FaultKind> &allFaultKinds();

// The kind whose faultKindName is name.
std::optional<FaultKind> faultKindFromName(const QString &name);

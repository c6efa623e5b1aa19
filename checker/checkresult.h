#pragma once

#include "fault.h"

#include <QVector>

enum class SpanStyle {
    Comment,     // closed comment: light gray
    Instruction, // closed processing instruction: blue
    Error,       // structural fault: red, underlined
    Unknown,     // tag in neither list: magenta, underlined
};

// A span to colour, in code units of the checked text. Spans are applied in
// order, each replacing the formatting of what it covers.
struct HighlightSpan
{
    SpanStyle style;
    int offset;
    int length;
    int faultIndex; // index into CheckResult::faults, or -1 for a closed construct
};

inline bool operator==(const HighlightSpan &a, const HighlightSpan &b)
{
    return a.style == b.style && a.offset == b.offset && a.length == b.length &&
           a.faultIndex == b.faultIndex;
}

struct CheckResult
{
    QVector<Fault> faults;        // in order of detection
    QVector<HighlightSpan> spans; // in order of application
};

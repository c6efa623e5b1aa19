#pragma once

#include "fault.h"
#include "linecolumn.h"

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

struct CheckResult;

// The spans of a check in order of application, a view made on demand over
// its result: first the spans appended one by one, then, from the fault at
// faultSpansFrom on, one span for each fault, made from the fault itself when
// read, so that a page of millions of faults keeps each fault's range once.
class HighlightSpans
{
public:
    explicit HighlightSpans(const CheckResult &result) : result(&result) {}

    class const_iterator
    {
    public:
        const_iterator(const HighlightSpans *spans, int index) : spans(spans), index(index) {}
        HighlightSpan operator*() const { return spans->at(index); }
        const_iterator &operator++()
        {
            ++index;
            return *this;
        }
        bool operator!=(const const_iterator &other) const { return index != other.index; }
        bool operator==(const const_iterator &other) const { return index == other.index; }

    private:
        const HighlightSpans *spans;
        int index;
    };

    int size() const;
    bool isEmpty() const { return size() == 0; }
    HighlightSpan at(int index) const;
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    const CheckResult *result;
};

bool operator==(const HighlightSpans &a, const HighlightSpans &b);
inline bool operator!=(const HighlightSpans &a, const HighlightSpans &b)
{
    return !(a == b);
}

struct CheckResult
{
    QVector<Fault> faults;                // in order of detection
    QVector<HighlightSpan> appendedSpans; // the spans applied first, in order
    int faultSpansFrom = -1;              // the first fault that makes its own span; -1: none
    // Where each fault starts and ends, in order of offset, when checkUtf8 was
    // asked for them; empty otherwise.
    QVector<TextPoint> faultPoints;

    HighlightSpans spans() const { return HighlightSpans(*this); }
};

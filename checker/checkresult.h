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

// The spans of a check in order of application. The spans appended one by
// one come first; then, once markFaultsFrom(first) is called, one span for
// each fault from index first on, made from the fault itself when read: a
// page of millions of faults keeps each fault's range once.
class HighlightSpans
{
public:
    explicit HighlightSpans(const QVector<Fault> *faults) : faults(faults) {}
    HighlightSpans(const HighlightSpans &) = delete;
    // Takes the other's spans; keeps its own faults.
    HighlightSpans &operator=(const HighlightSpans &other);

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

    void append(const HighlightSpan &span) { appended.append(span); }
    void markFaultsFrom(int firstFault) { faultsFrom = firstFault; }

    int size() const;
    bool isEmpty() const { return size() == 0; }
    HighlightSpan at(int index) const;
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    // The spans appended one by one, to move them to other offsets.
    QVector<HighlightSpan> &appendedSpans() { return appended; }

private:
    const QVector<Fault> *faults;
    QVector<HighlightSpan> appended;
    int faultsFrom = -1; // -1: no span is made from the faults
};

bool operator==(const HighlightSpans &a, const HighlightSpans &b);
inline bool operator!=(const HighlightSpans &a, const HighlightSpans &b)
{
    return !(a == b);
}

struct CheckResult
{
    CheckResult() = default;
    CheckResult(const CheckResult &other) { *this = other; }
    CheckResult(CheckResult &&other) noexcept { *this = std::move(other); }
    CheckResult &operator=(const CheckResult &other) = default;
    CheckResult &operator=(CheckResult &&other) noexcept
    {
        faults = std::move(other.faults);
        spans = other.spans;
        return *this;
    }

    QVector<Fault> faults;         // in order of detection
    HighlightSpans spans{&faults}; // in order of application
};

#include "checkresult.h"

HighlightSpans &HighlightSpans::operator=(const HighlightSpans &other)
{
    appended = other.appended;
    faultsFrom = other.faultsFrom;
    return *this;
}

int HighlightSpans::size() const
{
    const int made = faultsFrom < 0 ? 0 : int(faults->size()) - faultsFrom;
    return int(appended.size()) + made;
}

HighlightSpan HighlightSpans::at(int index) const
{
    if (index < appended.size())
        return appended.at(index);
    const int faultIndex = faultsFrom + index - int(appended.size());
    const Fault &fault = faults->at(faultIndex);
    const SpanStyle style =
        fault.kind == FaultKind::UnknownTag ? SpanStyle::Unknown : SpanStyle::Error;
    return {style, fault.offset, fault.length, faultIndex};
}

bool operator==(const HighlightSpans &a, const HighlightSpans &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (!(a.at(i) == b.at(i)))
            return false;
    }
    return true;
}

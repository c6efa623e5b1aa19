/*
 * Counts and builds a result's spans on demand: an index below the appended spans is read
 * directly, a later one becomes a fault whose span is made from its kind and range.
 */
#include "checkresult.h"

#include "faultkinds.h"

int HighlightSpans::size() const
{
    const int made =
        result->faultSpansFrom < 0 ? 0 : int(result->faults.size()) - result->faultSpansFrom;
    return int(result->appendedSpans.size()) + made;
}

HighlightSpan HighlightSpans::at(int index) const
{
    const QVector<HighlightSpan> &appended = result->appendedSpans;
    if (index < appended.size())
        return appended.at(index);
    // With 2 appended spans and faultSpansFrom 5, index 3 reads fault 5 + 3 - 2 = 6.
    const int faultIndex = result->faultSpansFrom + index - int(appended.size());
    const Fault &fault = result->faults.at(faultIndex);
    return {faultKindRow(fault.kind).mark, fault.offset, fault.length, faultIndex};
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

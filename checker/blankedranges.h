#pragma once

#include "charsearch.h"
#include "unitview.h"

#include <algorithm>
#include <vector>

// The comments and instructions the masking passes have dealt with, kept as
// ranges of the text instead of being overwritten: a later pass reads each
// unit of a range as the '.' it would have been blanked with. The text itself
// stays read-only.
struct Range
{
    int start;
    int end; // one past the last unit
};

class BlankedRanges
{
public:
    // ranges: sorted, disjoint.
    explicit BlankedRanges(std::vector<Range> ranges = {}) : ranges(std::move(ranges)) {}

    bool isBlanked(int at) const
    {
        const auto after = std::upper_bound(ranges.begin(), ranges.end(), at,
                                            [](int at, const Range &r) { return at < r.start; });
        return after != ranges.begin() && at < (after - 1)->end;
    }
    bool empty() const { return ranges.empty(); }
    const std::vector<Range> &all() const { return ranges; }

private:
    std::vector<Range> ranges;
};

// Reads a text through its blanked ranges with searches that only go
// forward, as every pass's do: each call starts at or after the previous one.
template <typename Unit> class BlankedReader
{
public:
    BlankedReader(UnitView<Unit> text, const BlankedRanges &blanked)
        : text(text), ranges(blanked.all())
    {
    }

    // The first of the wanted units at or after from that is not blanked, or
    // the text's size.
    template <char16_t first, char16_t second = first> int find(int from)
    {
        for (;;) {
            from = skipBlanked(from);
            const int limit = next < ranges.size() ? ranges[next].start : text.size;
            const Unit *found =
                CharSearch::findEither<first, second>(text.data + from, text.data + limit);
            if (found != text.data + limit)
                return int(found - text.data);
            if (limit == text.size)
                return text.size;
            from = limit;
        }
    }

    // The first blanked unit at or after `at` (at or after the last search's
    // start), or the text's size.
    int firstBlankedFrom(int at)
    {
        while (next < ranges.size() && ranges[next].end <= at)
            ++next;
        return next < ranges.size() ? std::max(ranges[next].start, at) : text.size;
    }

    // The unit as the passes see it: '.' where blanked.
    Unit unitAt(int at) { return firstBlankedFrom(at) == at ? Unit('.') : text[at]; }

private:
    // Moves past the ranges that end at or before from; returns from, or the
    // end of the range that holds it.
    int skipBlanked(int from)
    {
        while (next < ranges.size() && ranges[next].end <= from)
            ++next;
        if (next < ranges.size() && ranges[next].start <= from)
            from = ranges[next++].end;
        return from;
    }

    UnitView<Unit> text;
    const std::vector<Range> &ranges;
    size_t next = 0; // the first range that ends after the last search's start
};

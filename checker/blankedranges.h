#pragma once

#include "charsearch.h"
#include "unitview.h"

#include <algorithm>
#include <vector>

// The comments, instructions and template constructs the masking passes have
// dealt with, kept as ranges of the text instead of being overwritten: a later
// pass reads each unit of a range as the '.' it would have been blanked with,
// or as a space for a template construct. The text itself stays read-only.
struct Range
{
    int start;
    int end;             // one past the last unit
    bool spaced = false; // read as spaces: a template construct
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
    // Whether a range read as spaces holds `at`.
    bool isSpacedAt(int at) const
    {
        const auto after = std::upper_bound(ranges.begin(), ranges.end(), at,
                                            [](int at, const Range &r) { return at < r.start; });
        return after != ranges.begin() && at < (after - 1)->end && (after - 1)->spaced;
    }
    bool empty() const { return ranges.empty(); }
    // Where the first range read as spaces starts in [from, end), or end.
    int firstSpacedIn(int from, int end) const
    {
        auto range = std::upper_bound(ranges.begin(), ranges.end(), from,
                                      [](int at, const Range &r) { return at < r.end; });
        for (; range != ranges.end() && range->start < end; ++range) {
            if (range->spaced)
                return std::max(range->start, from);
        }
        return end;
    }
    const std::vector<Range> &all() const { return ranges; }

private:
    std::vector<Range> ranges;
};

// Reads a text through its blanked ranges with searches that only go
// forward, as every pass's do: each call starts at or after the previous one.
// Until the next blanked range a search is a plain search. With
// throughRanges, a search runs through the ranges and starts again after the
// one a unit it finds lies in: a template's many short ranges seldom hold a
// unit that is searched for, and stopping at each would cost more; a page's
// few comments are passed faster the other way.
template <typename Unit, bool throughRanges = false> class BlankedReader
{
public:
    BlankedReader(UnitView<Unit> text, const BlankedRanges &blanked)
        : text(text), ranges(blanked.all())
    {
        loadNextRange();
    }

    // The first of the wanted units at or after from that is not blanked, or
    // the text's size.
    template <char16_t... wanted> int find(int from)
    {
        return findBy(from, [](const Unit *at, const Unit *limit) {
            return CharSearch::findAny<wanted...>(at, limit);
        });
    }

    // The first white space (space, tab, LF, FF, CR), '/' or '>' at or after
    // from that is not blanked, or the text's size. A template construct
    // reads as a space, but it is rare inside a name: see
    // BlankedRanges::firstSpacedIn.
    int findNameEnd(int from)
    {
        return findBy(from, [](const Unit *at, const Unit *limit) {
            for (;; ++at) {
                at = CharSearch::findNameEndOrControl(at, limit);
                // Past ' ' the unit found is '/' or '>'.
                if (at == limit || *at >= Unit(' ') || *at == Unit('\t') || *at == Unit('\n') ||
                    *at == Unit('\f') || *at == Unit('\r'))
                    return at;
            }
        });
    }

    // The first blanked unit at or after `at` (at or after the last search's
    // start), or the text's size.
    Q_ALWAYS_INLINE int firstBlankedFrom(int at)
    {
        if (at < blankedStart)
            return blankedStart;
        passRangesEndingBy(at);
        return std::max(blankedStart, at);
    }

    // Makes `at` the start of the next search even when the last one started
    // after it (a tag that HTML reads to the end of the text leaves the walk
    // behind what its reading has looked at).
    void seek(int at)
    {
        const auto after = std::upper_bound(ranges.begin(), ranges.end(), at,
                                            [](int at, const Range &r) { return at < r.end; });
        next = size_t(after - ranges.begin());
        loadNextRange();
    }

    // The first of the wanted units in [from, limit) that is not blanked, or
    // limit; from may lie behind the last search, which it leaves as it was.
    template <char16_t wanted>
    int findBefore(int from, int limit, const BlankedRanges &blanked) const
    {
        for (;;) {
            const Unit *found = CharSearch::findAny<wanted>(text.data + from, text.data + limit);
            const int at = int(found - text.data);
            if (at == limit || !blanked.isBlanked(at))
                return at;
            from = at + 1;
        }
    }

    // Where the text goes on after `at`: `at` itself when it is not
    // blanked, else the end of the blanked range that holds it. At or after
    // the last search's start.
    int skipIfBlanked(int at)
    {
        if (at < blankedStart)
            return at;
        return skipBlanked(at);
    }

    // The unit as the passes see it: '.' where blanked, a space in a
    // template construct.
    Q_ALWAYS_INLINE Unit unitAt(int at)
    {
        if (at < blankedStart)
            return text[at];
        if (firstBlankedFrom(at) != at)
            return text[at];
        return ranges[next].spaced ? Unit(' ') : Unit('.');
    }

private:
    // search(at, limit): the first wanted unit in [at, limit), or limit.
    template <typename Search> int findBy(int from, Search search)
    {
        if constexpr (throughRanges) {
            for (;;) {
                const int at = int(search(text.data + from, text.data + text.size) - text.data);
                if (at < blankedStart || at == text.size)
                    return at;
                passRangesEndingBy(at);
                if (next == ranges.size() || ranges[next].start > at)
                    return at;
                from = ranges[next++].end;
                loadNextRange();
            }
        }
        for (;;) {
            if (from >= blankedStart) {
                if (blankedStart == text.size)
                    return text.size;
                from = skipBlanked(from);
                continue;
            }
            const Unit *limit = text.data + blankedStart;
            const Unit *found = search(text.data + from, limit);
            if (found != limit)
                return int(found - text.data);
            from = blankedStart;
        }
    }

    void loadNextRange()
    {
        blankedStart = next < ranges.size() ? std::min(ranges[next].start, text.size) : text.size;
    }
    // Returns from, or the end of the blanked range that holds it.
    int skipBlanked(int from)
    {
        passRangesEndingBy(from);
        if (next < ranges.size() && ranges[next].start <= from) {
            from = ranges[next++].end;
            loadNextRange();
        }
        return from;
    }
    void passRangesEndingBy(int at)
    {
        while (next < ranges.size() && ranges[next].end <= at)
            ++next;
        loadNextRange();
    }
    UnitView<Unit> text;
    const std::vector<Range> &ranges;
    size_t next = 0;  // the first range that ends after the last search's start
    int blankedStart; // where that range starts, or the text's size
};

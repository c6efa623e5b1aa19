#pragma once

#include "blankedranges.h"
#include "unitview.h"

#include <algorithm>
#include <deque>
#include <vector>

// What a blanked unit reads as: one '.' for each UTF-16 code unit blanked, as
// if the UTF-16 text had been blanked; so a UTF-8 character reads as one '.',
// or two for a character beyond the Basic Multilingual Plane.
inline void appendBlankedUnit(std::vector<char16_t> &name, char16_t)
{
    name.push_back(u'.');
}

inline void appendBlankedUnit(std::vector<uchar> &name, uchar byte)
{
    if ((byte & 0xC0) == 0x80)
        return;
    name.push_back('.');
    if (byte >= 0xF0)
        name.push_back('.');
}

// Names that run through a blanked range, as the passes read them: with '.'
// where blanked. They are rare; each is kept for the whole check, since
// waiting steps and fault tags keep views of names.
template <typename Unit> class BlankedNames
{
public:
    explicit BlankedNames(UnitView<Unit> text, const BlankedRanges &blanked)
        : text(text), blanked(blanked)
    {
    }

    // Keeps the name text[from, end) as the passes read it; returns its index.
    int keep(int from, int end)
    {
        Kept &kept = names.emplace_back();
        kept.textLength = end - from;
        std::vector<Unit> &name = kept.units;
        const std::vector<Range> &ranges = blanked.all();
        auto range = std::upper_bound(ranges.begin(), ranges.end(), from,
                                      [](int at, const Range &r) { return at < r.end; });
        for (int at = from; at < end; ++at) {
            while (range != ranges.end() && range->end <= at)
                ++range;
            const bool isBlanked = range != ranges.end() && range->start <= at;
            if (isBlanked)
                appendBlankedUnit(name, text[at]);
            else
                name.push_back(text[at]);
        }
        return int(names.size()) - 1;
    }
    UnitView<Unit> name(int index) const
    {
        const std::vector<Unit> &units = names[size_t(index)].units;
        return {units.data(), int(units.size())};
    }
    // How many units of the text the name covers.
    int textLength(int index) const { return names[size_t(index)].textLength; }

private:
    UnitView<Unit> text;
    const BlankedRanges &blanked;
    struct Kept
    {
        std::vector<Unit> units;
        int textLength = 0;
    };
    std::deque<Kept> names; // a deque never moves its elements, so views stay valid
};

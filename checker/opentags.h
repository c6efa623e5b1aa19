#pragma once

#include "namelookup.h"
#include "tagset.h"
#include "viewtable.h"

#include <limits>
#include <vector>

// The closing tags of the elements waiting for them, as a counted set: for
// each closing tag "</name>", how many elements wait for it. Closing tags
// compare exactly. A name spelled as its list entry is counted by the entry's
// slot, with no hashing of its own; other spellings (<DIV> for a listed
// <div>) are kept by a view of the name in a hash table.
template <typename Unit> class OpenTags
{
public:
    // A key names one closing tag: a list slot, or ~entry of the table.
    using Key = int;
    static constexpr Key noKey = std::numeric_limits<int>::min();

    explicit OpenTags(const TagSet &tags) : tags(tags), listed(size_t(tags.slotCount()), 0) {}

    // name: an opening tag's name; match: its entry in the lists.
    Key add(UnitView<Unit> name, const TagSet::Match &match)
    {
        if (match.spelledAsListed) {
            ++listed[size_t(match.slot)];
            return match.slot;
        }
        const uint64_t hash = CaseFold::exactHash(name);
        int entry = others.find(name, hash);
        if (entry < 0)
            entry = others.insert(name, hash, 0);
        ++others[entry].value;
        return ~entry;
    }
    void removeOne(Key key) { --count(key); }

    // The key of the closing tag with this name, or noKey if no element ever
    // waited for it.
    Key keyOf(UnitView<Unit> name) const
    {
        const TagSet::Match match = lookUpName(tags, false, name);
        if (match.spelledAsListed)
            return match.slot;
        const int entry = others.find(name, CaseFold::exactHash(name));
        return entry >= 0 ? ~entry : noKey;
    }
    bool contains(Key key) const { return key != noKey && count(key) > 0; }

private:
    int &count(Key key) { return key >= 0 ? listed[size_t(key)] : others[~key].value; }
    int count(Key key) const { return key >= 0 ? listed[size_t(key)] : others[~key].value; }

    const TagSet &tags;
    std::vector<int> listed; // by list slot
    ViewTable<Unit, int> others;
};

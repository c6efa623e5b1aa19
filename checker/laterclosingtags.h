#pragma once

#include "tagwalker.h"
#include "viewtable.h"

// Whether a closing tag comes later among the tags the matcher reads, for a
// tag in neither list. The closing tags from the first such tag on are
// indexed in one walk, each name with where it last occurs, so every question
// after that is one look-up: a million tags in neither list stay linear, and a
// text without any costs nothing.
template <typename Unit> class LaterClosingTags
{
public:
    LaterClosingTags(UnitView<Unit> text, const BlankedRanges &blanked, const TagSet &tags)
        : text(text), blanked(blanked), tags(tags), names(text, blanked)
    {
    }

    // Whether "</name>" starts at or after `from`, a place where the walk
    // resumes after a tag; asked with places that only grow.
    bool comesFrom(UnitView<Unit> name, int from)
    {
        if (!indexed)
            index(from);
        const int entry = lastStarts.find(name, CaseFold::exactHash(name));
        return entry >= 0 && lastStarts[entry].value >= from;
    }

private:
    void index(int from)
    {
        indexed = true;
        TagWalker<Unit> walker(text, blanked, names, tags, from, false);
        Tag<Unit> tag;
        while (walker.next(tag) == TagWalker<Unit>::Found::Tag) {
            if (!tag.closing)
                continue;
            const uint64_t hash = CaseFold::exactHash(tag.name);
            const int entry = lastStarts.find(tag.name, hash);
            if (entry < 0)
                lastStarts.insert(tag.name, hash, tag.start);
            else
                lastStarts[entry].value = tag.start;
        }
    }

    UnitView<Unit> text;
    const BlankedRanges &blanked;
    const TagSet &tags;
    BlankedNames<Unit> names; // the walk's names that run through blanked ranges
    ViewTable<Unit, int> lastStarts;
    bool indexed = false;
};

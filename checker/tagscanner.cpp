#include "tagscanner.h"

#include "blankednames.h"
#include "casefold.h"
#include "elementmatcher.h"
#include "namelookup.h"
#include "tagset.h"

namespace {

// The hash of a name's folded units for the list look-up. A tag's name runs
// from after "<" or "</" to the first space or '>', whichever comes first, so
// the search for a space never passes the tag's '>'.
struct NameHash
{
    uint64_t folded;
    bool hashed; // false: look the name up with lookUpName
};

template <bool hashed, typename Unit> NameHash hashName(const Unit *text, int from, int end)
{
    CaseFold::Hasher folded;
    if (!hashed)
        return {0, false};
    char16_t previous = 0;
    for (const Unit *at = text + from; at < text + end; ++at) {
        // A UTF-8 byte beyond ASCII: the name needs decoding.
        if (sizeof(Unit) == 1 && *at >= 0x80)
            return {0, false};
        folded.add(CaseFold::foldedUnit(*at, previous));
        previous = *at;
    }
    return {folded.value(), true};
}

} // namespace

template <typename Unit>
void scanTags(UnitView<Unit> text, const BlankedRanges &blanked, BlankedNames<Unit> &blankedNames,
              const TagSet &tags, ElementMatcher<Unit> &matcher)
{
    BlankedReader<Unit> reader(text, blanked);
    const int size = text.size;
    const bool closingTagsListed = tags.hasClosingTags();
    for (int from = 0;;) {
        const int start = reader.template find<u'<'>(from);
        if (start == size)
            return matcher.finish();
        const bool closing = start + 1 < size && reader.unitAt(start + 1) == Unit('/');
        const int nameStart = start + (closing ? 2 : 1);
        const int firstBlanked = reader.firstBlankedFrom(std::min(nameStart, size));
        const int nameEnd = reader.template find<u' ', u'>'>(nameStart);
        const bool lookedUp = !closing || closingTagsListed;
        const NameHash hash = lookedUp ? hashName<true>(text.data, nameStart, nameEnd)
                                       : hashName<false>(text.data, nameStart, nameEnd);
        // The '>' that ends the tag in the text: the attribute pass resumes
        // after it, whether or not it cut the tag at a space.
        const int close = nameEnd < size && text[nameEnd] == Unit(' ')
                              ? reader.template find<u'>'>(nameEnd + 1)
                              : nameEnd;
        if (close == size)
            return matcher.unterminatedTag(start);
        Tag<Unit> tag{start, nameEnd, closing, {}, text.mid(nameStart, nameEnd - nameStart), -1};
        const bool throughBlanked = firstBlanked < nameEnd;
        if (throughBlanked) {
            tag.keptName = blankedNames.keep(nameStart, nameEnd);
            tag.name = blankedNames.name(tag.keptName);
        }
        if (lookedUp) {
            tag.match = hash.hashed && !throughBlanked ? tags.find(closing, tag.name, hash.folded)
                                                       : lookUpName(tags, closing, tag.name);
        }
        if (!(tag.match.membership & TagSet::Single))
            matcher.matchNextTag(tag);
        from = close + 1;
    }
}

template void scanTags(UnitView<char16_t> text, const BlankedRanges &blanked,
                       BlankedNames<char16_t> &blankedNames, const TagSet &tags,
                       ElementMatcher<char16_t> &matcher);
template void scanTags(UnitView<uchar> text, const BlankedRanges &blanked,
                       BlankedNames<uchar> &blankedNames, const TagSet &tags,
                       ElementMatcher<uchar> &matcher);

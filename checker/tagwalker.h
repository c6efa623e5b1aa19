#pragma once

#include "blankednames.h"
#include "casefold.h"
#include "namelookup.h"
#include "tagset.h"

#include <algorithm>
#include <array>
#include <limits>

// One tag of the text as the masking passes leave it: '<' at start, '>' at
// end. When the attribute pass cut the tag's attributes, end is the white
// space or '/' it turned into '>'; the text there still holds that unit,
// which the matcher never reads. The name is a view of the text, or of a copy
// with '.' where the name runs through a blanked comment or instruction.
template <typename Unit> struct Tag
{
    int start;
    int end;
    bool closing;        // "</...>"
    TagSet::Match match; // its entry in the tag lists
    UnitView<Unit> name; // between "<" or "</" and end
    int keptName;        // its index in BlankedNames, or -1 when it is a view of the text

    int length() const { return end - start + 1; }
};

namespace TagWalking {

template <typename Unit> bool isWhiteSpace(Unit unit)
{
    return unit == Unit(' ') || unit == Unit('\t') || unit == Unit('\n') || unit == Unit('\f') ||
           unit == Unit('\r');
}

// Ends a tag's name: white space, '/' or '>'.
template <typename Unit> bool endsName(Unit unit)
{
    return isWhiteSpace(unit) || unit == Unit('/') || unit == Unit('>');
}

// The hash of a name's folded units for the list look-up.
struct NameHash
{
    uint64_t folded;
    bool hashed; // false: look the name up with lookUpName
};

template <typename Unit> NameHash hashName(const Unit *text, int from, int end)
{
    CaseFold::Hasher folded;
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

// The elements whose contents are raw text: script, style, svg and math, in
// any ASCII letter case. Returns the index of the name, or -1.
template <typename Unit> int rawTextElement(UnitView<Unit> name)
{
    // Called for every opening tag: its length picks the one name that can
    // match, and most tags differ from it in the first unit.
    static const char *const names[] = {"script", "style", "svg", "math"};
    int index;
    switch (name.size) {
    case 6:
        index = 0;
        break;
    case 5:
        index = 1;
        break;
    case 3:
        index = 2;
        break;
    case 4:
        index = 3;
        break;
    default:
        return -1;
    }
    const char *wanted = names[index];
    for (int i = 0; i < name.size; ++i) {
        const Unit unit = name[i];
        const Unit lower = unit >= Unit('A') && unit <= Unit('Z') ? Unit(unit + 32) : unit;
        if (lower != Unit(wanted[i]))
            return -1;
    }
    return index;
}

} // namespace TagWalking

// The raw-text pass's searches for closing tags. Kept apart from the walk, so
// that the walk's own state, which it touches for every tag, can stay in
// registers.
template <typename Unit> class RawTextEnds
{
public:
    RawTextEnds(UnitView<Unit> text, const BlankedRanges &blanked)
        : text(text), rawTextReaders{
                          {{text, blanked}, {text, blanked}, {text, blanked}, {text, blanked}}}
    {
        noClosingFrom.fill(std::numeric_limits<int>::max());
    }

    // Where the closing tag of a raw-text element opened with this name
    // starts, searched from `at`, or -1 when the name is none of them or no
    // closing tag follows. Each element has its own reader, since a search
    // that fails reads to the end of the text; after one fails, every later
    // search for that element fails too.
    Q_ALWAYS_INLINE int closingTagOfRawText(UnitView<Unit> name, int at)
    {
        const int element = TagWalking::rawTextElement(name);
        if (element < 0 || at >= noClosingFrom[size_t(element)])
            return -1;
        BlankedReader<Unit> &raw = rawTextReaders[size_t(element)];
        for (const int from = at;; ++at) {
            at = raw.template find<u'<'>(at);
            if (at == text.size) {
                noClosingFrom[size_t(element)] = from;
                return -1;
            }
            if (isClosingTagAt(raw, at, name))
                return at;
        }
    }

private:
    // "</name" in any ASCII letter case, then white space, '/' or '>'; read
    // forward, stopping at the first unit that differs.
    bool isClosingTagAt(BlankedReader<Unit> &raw, int at, UnitView<Unit> name)
    {
        const int end = at + 2 + name.size;
        if (end >= text.size || raw.unitAt(at + 1) != Unit('/'))
            return false;
        for (int i = 0; i < name.size; ++i) {
            Unit unit = raw.unitAt(at + 2 + i);
            if (unit >= Unit('A') && unit <= Unit('Z'))
                unit = Unit(unit + 32);
            const Unit wanted =
                name[i] >= Unit('A') && name[i] <= Unit('Z') ? Unit(name[i] + 32) : name[i];
            if (unit != wanted)
                return false;
        }
        return TagWalking::endsName(raw.unitAt(end));
    }

    UnitView<Unit> text;
    std::array<BlankedReader<Unit>, 4> rawTextReaders;
    std::array<int, 4> noClosingFrom;
};

// The attribute pass, the raw-text pass and the single-tag pass in one walk
// over the text, giving every remaining tag in text order. Each pass pairs a
// '<' with the end of its tag and resumes after it, so they all see the same
// tags: the attribute pass cuts a tag at the white space or '/' after its
// name, the raw-text pass skips the contents of script, style, svg and math
// elements whose closing tag follows, the single-tag pass drops the tags the
// single list holds, and what is left is exactly what the matcher reads.
// With templated, template constructs may lie in a name; with components
// (Vue), a tag ending in "/>" ends itself, and a name with a capital first
// letter is a component, no entry of the lists. Parameters of the type, so
// that the walk of plain HTML pays nothing for them.
template <typename Unit, bool templated = false, bool components = false> class TagWalker
{
public:
    enum class Found { Tag, Unterminated, End };

    // endReader: a reader of its own for the ends of tags, read only with
    // components.
    TagWalker(UnitView<Unit> text, const BlankedRanges &blanked, BlankedNames<Unit> &blankedNames,
              const TagSet &tags, RawTextEnds<Unit> &rawTextEnds, BlankedReader<Unit> &endReader)
        : text(text), blanked(blanked), reader(text, blanked), endReader(endReader),
          blankedNames(blankedNames), tags(tags), rawTextEnds(rawTextEnds),
          closingTagsListed(tags.hasClosingTags())
    {
    }

    // The next tag that is not a single tag; for Unterminated, tag.start is
    // the '<' with no end after it.
    Q_ALWAYS_INLINE Found next(Tag<Unit> &tag)
    {
        using namespace TagWalking;
        const int size = text.size;
        for (;;) {
            const int start = reader.template find<u'<'>(from);
            if (start == size)
                return Found::End;
            const bool closing = start + 1 < size && reader.unitAt(start + 1) == Unit('/');
            const int nameStart = start + (closing ? 2 : 1);
            const int firstBlanked = reader.firstBlankedFrom(std::min(nameStart, size));
            // A template construct in a name ends it, as white space would;
            // up to the first unit that ends it unblanked, there is no '>'.
            const int unblankedEnd = reader.findNameEnd(nameStart);
            const int nameEnd = templated && firstBlanked < unblankedEnd
                                    ? blanked.firstSpacedIn(firstBlanked, unblankedEnd)
                                    : unblankedEnd;
            const bool lookedUp = !closing || closingTagsListed;
            const NameHash hash =
                lookedUp ? hashName(text.data, nameStart, nameEnd) : NameHash{0, false};
            // The end of the tag in the text: the walk resumes after it,
            // whether or not the attribute pass cut the tag. The attribute
            // pass lets a closed quoted value hold '>', but only up to the
            // next '<', so between the tag's first '>' and its end as the pass
            // finds it there is no '<': resuming after the first '>' meets
            // the same tags, the same raw text and the same faults.
            const int close = unblankedEnd < size && text[unblankedEnd] != Unit('>')
                                  ? reader.template find<u'>'>(unblankedEnd + 1)
                                  : unblankedEnd;
            if (close == size) {
                tag.start = start;
                return Found::Unterminated;
            }
            tag = {start, nameEnd, closing, {}, text.mid(nameStart, nameEnd - nameStart), -1};
            const bool throughBlanked = firstBlanked < nameEnd;
            if (throughBlanked) {
                tag.keptName = blankedNames.keep(nameStart, nameEnd);
                tag.name = blankedNames.name(tag.keptName);
            }
            if (lookedUp) {
                tag.match = hash.hashed && !throughBlanked
                                ? tags.find(closing, tag.name, hash.folded)
                                : lookUpName(tags, closing, tag.name);
                // A component is in neither list; its entry still names its
                // closing tag among the open ones.
                if (components && isComponentName(nameStart, nameEnd))
                    tag.match.membership = TagSet::InNeither;
            }
            from = close + 1;
            if (components && !closing && endsItself(nameEnd, close))
                continue;
            if (!closing && !throughBlanked) {
                const int rawTextEnd = rawTextEnds.closingTagOfRawText(tag.name, from);
                if (rawTextEnd >= 0)
                    from = rawTextEnd;
            }
            if (!(tag.match.membership & TagSet::Single))
                return Found::Tag;
        }
    }

private:
    // Whether the tag whose name ends at nameEnd, and whose first '>' is
    // close, ends in "/>". Its end is the first '>' outside quoted values, as
    // the attribute pass finds it (a value that opens with a quote after '='
    // counts when its closing quote comes before the next '<'), so that
    // <x :f="a => b" /> ends itself.
    bool endsItself(int nameEnd, int close)
    {
        int end = close;
        for (int at = nameEnd; at < text.size; ++at) {
            const Unit unit = endReader.unitAt(at);
            if (unit == Unit('>') || unit == Unit('<')) {
                end = unit == Unit('>') ? at : close;
                break;
            }
            if (unit != Unit('='))
                continue;
            int value = at + 1;
            while (value < text.size && TagWalking::isWhiteSpace(endReader.unitAt(value)))
                ++value;
            if (value == text.size)
                break;
            const Unit quote = endReader.unitAt(value);
            if (quote != Unit('"') && quote != Unit('\''))
                continue;
            int closingQuote = value + 1;
            while (closingQuote < text.size && endReader.unitAt(closingQuote) != quote &&
                   endReader.unitAt(closingQuote) != Unit('<'))
                ++closingQuote;
            if (closingQuote == text.size || endReader.unitAt(closingQuote) != quote)
                break;
            at = closingQuote;
        }
        return end > nameEnd && endReader.unitAt(end - 1) == Unit('/');
    }

    bool isComponentName(int nameStart, int nameEnd) const
    {
        return nameStart < nameEnd && text[nameStart] >= Unit('A') && text[nameStart] <= Unit('Z');
    }

    UnitView<Unit> text;
    const BlankedRanges &blanked;
    BlankedReader<Unit, templated> reader;
    BlankedReader<Unit> &endReader; // for endsItself, which reads each tag again
    BlankedNames<Unit> &blankedNames;
    const TagSet &tags;
    RawTextEnds<Unit> &rawTextEnds;
    int from = 0;
    bool closingTagsListed;
};

#pragma once

#include "blankednames.h"
#include "casefold.h"
#include "htmlelements.h"
#include "namelookup.h"
#include "tagset.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <utility>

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
    TagSet::Match match; // its entry in the tag lists, and HTML's element of its name
    UnitView<Unit> name; // between "<" or "</" and end
    int keptName;        // its index in BlankedNames, or -1 when it is a view of the text
    uint64_t foldedHash; // of the name, when hashed
    bool hashed;         // the name was hashed for the look-up
    bool ascii;          // the name is ASCII, so HTML's rules know it by its element
    bool declaration;    // "<!...>"
    bool selfClosing;    // ends in "/>" that HTML reads as such
    bool noEnd;          // HTML reads the rest of the text into it: it ends at its first '>'
    bool rawTextClosed;  // its raw text was skipped up to its closing tag

    int length() const { return end - start + 1; }
};

namespace TagWalking {

template <typename Unit> bool isWhiteSpace(Unit unit)
{
    return unit == Unit(' ') || unit == Unit('\t') || unit == Unit('\n') || unit == Unit('\f') ||
           unit == Unit('\r');
}

template <typename Unit> bool isAsciiLetter(Unit unit)
{
    return uint32_t((unit | 0x20) - 'a') < 26u;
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
    bool ascii;
};

template <typename Unit> NameHash hashName(const Unit *text, int from, int end)
{
    CaseFold::Hasher folded;
    char16_t previous = 0;
    uint32_t units = 0;
    for (const Unit *at = text + from; at < text + end; ++at) {
        // A UTF-8 byte beyond ASCII: the name needs decoding.
        if (sizeof(Unit) == 1 && *at >= 0x80)
            return {0, false, false};
        folded.add(CaseFold::foldedUnit(*at, previous));
        if (sizeof(Unit) == 2)
            units |= *at;
        previous = *at;
    }
    return {folded.value(), true, units < 0x80};
}

} // namespace TagWalking

// The raw-text pass's searches for closing tags. Kept apart from the walk, so
// that the walk's own state, which it touches for every tag, can stay in
// registers.
template <typename Unit> class RawTextEnds
{
public:
    RawTextEnds(UnitView<Unit> text, const BlankedRanges &blanked)
        : text(text),
          rawTextReaders(readers(text, blanked, std::make_index_sequence<Html::rawTextNameCount>()))
    {
        noClosingFrom.fill(std::numeric_limits<int>::max());
    }

    // Where the closing tag of the raw-text element with this index
    // (Html::ElementInfo::rawText - 1) starts, searched from `at`, or -1 when
    // no closing tag follows. Each element has its own reader, since a search
    // that fails reads to the end of the text; after one fails, every later
    // search for that element fails too.
    int closingTagOf(int element, int at)
    {
        if (at >= noClosingFrom[size_t(element)])
            return -1;
        BlankedReader<Unit> &raw = rawTextReaders[size_t(element)];
        const char *name = Html::rawTextNames[element];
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
    template <size_t... index>
    static std::array<BlankedReader<Unit>, sizeof...(index)>
    readers(UnitView<Unit> text, const BlankedRanges &blanked, std::index_sequence<index...>)
    {
        return {{((void)index, BlankedReader<Unit>(text, blanked))...}};
    }

    // "</name" in any ASCII letter case, then white space, '/' or '>'; read
    // forward, stopping at the first unit that differs.
    bool isClosingTagAt(BlankedReader<Unit> &raw, int at, const char *name)
    {
        const int size = int(std::strlen(name));
        const int end = at + 2 + size;
        if (end >= text.size || raw.unitAt(at + 1) != Unit('/'))
            return false;
        for (int i = 0; i < size; ++i) {
            if (CaseFold::asciiLower(raw.unitAt(at + 2 + i)) != Unit(name[i]))
                return false;
        }
        return TagWalking::endsName(raw.unitAt(end));
    }

    UnitView<Unit> text;
    std::array<BlankedReader<Unit>, Html::rawTextNameCount> rawTextReaders;
    std::array<int, Html::rawTextNameCount> noClosingFrom;
};

// The walk over the text that gives, in text order, every tag the masking
// passes leave, as HTML's tokenizer reads them: a '<' starts a tag before a
// letter, "/" and a letter, '!' or '?', and is text otherwise; the attribute
// pass cuts a tag at the white space or '/' after its name; a quoted value
// runs to its closing quote, '<' and '>' included; the raw-text pass skips the
// contents of script, style, svg, math and the text-only elements whose
// closing tag follows, and everything after <plaintext>. Single tags come too,
// for what HTML does at them; the matcher leaves them unpaired.
// With templated, template constructs may lie in a name; with components
// (Vue), a tag ending in "/>" ends itself, and a name with a capital first
// letter is a component, no entry of the lists. Parameters of the type, so
// that the walk of plain HTML pays nothing for them.
template <typename Unit, bool templated = false, bool components = false> class TagWalker
{
public:
    enum class Found {
        Tag,
        BareLessThan, // a '<' that is text
        Ignored,      // "</>", or "</" and no letter: dropped up to the next '>'
        Unterminated, // a '<' with no '>' after it: tag.start
        End
    };

    TagWalker(UnitView<Unit> text, const BlankedRanges &blanked, BlankedNames<Unit> &blankedNames,
              const TagSet &tags, RawTextEnds<Unit> &rawTextEnds, bool xml)
        : text(text), blanked(blanked), reader(text, blanked), textReader(text, blanked),
          blankedNames(blankedNames), tags(tags), rawTextEnds(rawTextEnds),
          closingTagsListed(tags.hasClosingTags()), xml(xml)
    {
    }

    // The next tag or '<'; tag.start tells where it is.
    Q_ALWAYS_INLINE Found next(Tag<Unit> &tag)
    {
        using namespace TagWalking;
        const int size = text.size;
        textFrom = from;
        // Once round, but for a component that ends itself, which is left
        // out as a whole (as text, for the rules that look at text).
        for (;;) {
            const int start = reader.template find<u'<'>(from);
            tag.start = start;
            found = start;
            if (start == size)
                return Found::End;
            const Unit first = start + 1 < size ? reader.unitAt(start + 1) : Unit(0);
            bool closing = false;
            if (first == Unit('/')) {
                const Unit second = start + 2 < size ? reader.unitAt(start + 2) : Unit(0);
                if (!isAsciiLetter(second))
                    return notATag(start, second);
                closing = true;
            } else if (!isAsciiLetter(first) && first != Unit('!') && first != Unit('?')) {
                from = start + 1;
                return Found::BareLessThan;
            }
            const int nameStart = start + (closing ? 2 : 1);
            const int firstBlanked = reader.firstBlankedFrom(nameStart);
            // A template construct in a name ends it, as white space would;
            // up to the first unit that ends it unblanked, there is no '>'.
            const int unblankedEnd = reader.findNameEnd(nameStart);
            if (unblankedEnd == size)
                return Found::Unterminated;
            const int nameEnd = templated && firstBlanked < unblankedEnd
                                    ? blanked.firstSpacedIn(firstBlanked, unblankedEnd)
                                    : unblankedEnd;
            const bool lookedUp = !closing || closingTagsListed;
            const NameHash hash =
                lookedUp ? hashName(text.data, nameStart, nameEnd) : NameHash{0, false, false};
            tag.end = nameEnd;
            tag.closing = closing;
            tag.match = {};
            tag.name = text.mid(nameStart, nameEnd - nameStart);
            tag.keptName = -1;
            tag.foldedHash = hash.folded;
            tag.hashed = hash.hashed;
            tag.ascii = hash.ascii;
            tag.declaration = !closing && !isAsciiLetter(first);
            tag.selfClosing = false;
            tag.noEnd = false;
            tag.rawTextClosed = false;
            const bool throughBlanked = firstBlanked < nameEnd;
            if (throughBlanked) {
                tag.keptName = blankedNames.keep(nameStart, nameEnd);
                tag.name = blankedNames.name(tag.keptName);
                tag.ascii = false;
                tag.hashed = false;
            }
            if (lookedUp) {
                tag.match = tag.hashed ? tags.find(closing, tag.name, hash.folded, hash.ascii)
                                       : lookUpName(tags, closing, tag.name);
                if (!tag.ascii)
                    tag.match.element = Html::None;
                // A component is in neither list and no element of HTML.
                if (components && isComponentName(nameStart, nameEnd))
                    tag.match = {};
            }
            const int close = endOfTag(unblankedEnd, tag);
            if (close == size)
                return Found::Unterminated;
            from = close + 1;
            if (components && tag.selfClosing && !closing)
                continue;
            if (!closing)
                skipRawText(tag);
            return Found::Tag;
        }
    }

    // Whether text other than white space lies between the end of what the
    // walk found before and what it found last, or the end of the text.
    bool textBeforeFound()
    {
        for (int at = textFrom; at < found;) {
            at = textReader.skipIfBlanked(at);
            const int blanked = std::min(textReader.firstBlankedFrom(at), found);
            for (; at < blanked; ++at) {
                const Unit unit = text[at];
                if (!TagWalking::isWhiteSpace(unit) && !(at == 0 && unit == Unit(0xFEFF)))
                    return true;
            }
        }
        return false;
    }

private:
    // "</" and no letter after it: "</>" is dropped, and so is a "</" up to
    // the next '>' (HTML reads it as a comment), and a "</" at the end is text.
    Found notATag(int start, Unit second)
    {
        if (start + 2 >= text.size) {
            from = text.size;
            return Found::BareLessThan;
        }
        const int close = second == Unit('>') ? start + 2 : reader.template find<u'>'>(start + 2);
        if (close == text.size)
            return Found::Unterminated;
        from = close + 1;
        return Found::Ignored;
    }

    // Where the tag whose name ends at nameEnd ends, as HTML's tokenizer
    // reads its attributes. When the text ends first, the tag is marked noEnd
    // and ends at its first '>'. The text's size when there is none.
    int endOfTag(int nameEnd, Tag<Unit> &tag)
    {
        if (text[nameEnd] == Unit('>'))
            return nameEnd;
        const int end = readAttributes(nameEnd, tag);
        if (!needsSelfClosing(tag))
            tag.selfClosing = false;
        if (end >= 0)
            return end;
        // Behind where the reading went: a search of its own, and the reader
        // sent back to where the walk goes on.
        const int firstClose = reader.template findBefore<u'>'>(nameEnd + 1, text.size, blanked);
        if (firstClose < text.size) {
            tag.noEnd = true;
            tag.selfClosing = false;
            reader.seek(firstClose + 1);
        }
        return firstClose;
    }

    // "/>" ends an element in XML and in Vue's templates, and svg and math in
    // HTML.
    bool needsSelfClosing(const Tag<Unit> &tag) const
    {
        if (tag.closing)
            return false;
        return components || xml || tag.match.element == Html::Svg ||
               tag.match.element == Html::Math;
    }

    bool isComponentName(int nameStart, int nameEnd) const
    {
        return nameStart < nameEnd && text[nameStart] >= Unit('A') && text[nameStart] <= Unit('Z');
    }

    // The attributes as HTML's tokenizer reads them, from the white space or
    // '/' that ends the name: returns the '>' that ends the tag, or -1 when
    // the text ends first; sets tag.selfClosing. Read a stretch at a time, by
    // the walk's own reader:
    // between two of '=', '>', '/' and the quotes the tokenizer only reads
    // names and white space; a quote there is part of a name, and an '='
    // starts a value unless nothing but white space stands before it since
    // the last name or value ended (then it starts a name itself).
    int readAttributes(int at, Tag<Unit> &tag)
    {
        using namespace TagWalking;
        if (text[at] == Unit('/'))
            return readStretches(at, at, tag);
        // The common shape first: white space, a name, '=' and a quoted
        // value, again and again, up to '>'; unit by unit where nothing is
        // blanked. Anything else is read from where its attribute starts.
        int clean = reader.firstBlankedFrom(at);
        int p = at + 1;
        for (;;) {
            while (p < clean && isWhiteSpace(text[p]))
                ++p;
            if (p >= clean)
                break;
            if (text[p] == Unit('>'))
                return endAt(p, tag, false);
            int q = p;
            while (q < clean && isNameUnit(text[q]))
                ++q;
            if (q == p || q + 1 >= clean || text[q] != Unit('='))
                break;
            const Unit quote = text[q + 1];
            if (quote != Unit('"') && quote != Unit('\''))
                break;
            const int close = quote == Unit('"')
                                  ? closingQuoteBefore<u'"'>(q + 2, clean, noDoubleQuoteFrom)
                                  : closingQuoteBefore<u'\''>(q + 2, clean, noSingleQuoteFrom);
            if (close == text.size)
                return -1;
            p = close + 1;
            if (p >= clean)
                clean = reader.firstBlankedFrom(p);
        }
        return readStretches(p, p, tag);
    }

    // A unit of an attribute's name.
    static bool isNameUnit(Unit unit)
    {
        if (unit > Unit('>'))
            return true;
        return !TagWalking::isWhiteSpace(unit) && unit != Unit('=') && unit != Unit('>') &&
               unit != Unit('/') && unit != Unit('"') && unit != Unit('\'');
    }

    // The general reading, from `at` in a state where a name may start at
    // `stretch`.
    int readStretches(int at, int stretch, Tag<Unit> &tag)
    {
        using namespace TagWalking;
        const int size = text.size;
        BlankedReader<Unit, templated> &read = reader;
        for (int i = at;;) {
            i = read.template find<u'=', u'>', u'/', u'"', u'\''>(i);
            if (i == size)
                return -1;
            const Unit c = text[i];
            if (c == Unit('>'))
                return endAt(i, tag, false);
            if (c == Unit('/')) {
                if (i + 1 < size && read.unitAt(i + 1) == Unit('>'))
                    return endAt(i + 1, tag, true);
                stretch = ++i;
                continue;
            }
            if (c != Unit('=') || !namedSince(stretch, i)) {
                ++i; // a quote in a name, or an '=' that starts one
                continue;
            }
            i = valueAfter(i + 1);
            if (i < 0)
                return -1;
            if (i < size && text[i] == Unit('>'))
                return endAt(i, tag, false);
            stretch = i;
        }
    }

    // Whether anything but white space stands in [from, to). Read as the
    // text holds it, behind the reader: a blanked comment or instruction
    // there ends in '>', so it counts as something either way; a template
    // construct is white space.
    bool namedSince(int from, int to) const
    {
        for (int at = to - 1; at >= from; --at) {
            if (TagWalking::isWhiteSpace(text[at]))
                continue;
            if constexpr (templated) {
                if (blanked.isSpacedAt(at))
                    continue;
            }
            return true;
        }
        return false;
    }

    // After an attribute's '=': where its value ends, at the unit after it
    // (white space, a unit that starts the next name, '/' or '>'), or at the
    // '>' that ends the tag; -1 when the text ends first.
    int valueAfter(int at)
    {
        using namespace TagWalking;
        const int size = text.size;
        BlankedReader<Unit, templated> &read = reader;
        while (at < size && isWhiteSpace(read.unitAt(at)))
            ++at;
        if (at == size)
            return -1;
        const Unit first = read.unitAt(at);
        if (first == Unit('"') || first == Unit('\'')) {
            const int close = first == Unit('"') ? closingQuote<u'"'>(at + 1, noDoubleQuoteFrom)
                                                 : closingQuote<u'\''>(at + 1, noSingleQuoteFrom);
            return close == size ? -1 : close + 1;
        }
        if (first == Unit('>'))
            return at;
        // Unquoted: to white space or '>'.
        for (;;) {
            at = read.findNameEnd(at);
            if (at == size)
                return -1;
            if (text[at] != Unit('/'))
                return at;
            ++at;
        }
    }
    // The quote that closes a value: a search that finds none is not made
    // again from any later point, so that a page of unclosed quotes is read
    // once.
    template <char16_t quote> int closingQuote(int from, int &noneFrom)
    {
        if (from >= noneFrom)
            return text.size;
        const int close = reader.template find<quote>(from);
        if (close == text.size)
            noneFrom = from;
        return close;
    }
    // The same where nothing is blanked before clean: searched there first.
    template <char16_t quote> int closingQuoteBefore(int from, int clean, int &noneFrom)
    {
        if (from >= noneFrom)
            return text.size;
        const Unit *found = CharSearch::findAny<quote>(text.data + from, text.data + clean);
        if (found != text.data + clean)
            return int(found - text.data);
        return closingQuote<quote>(clean, noneFrom);
    }

    static int endAt(int at, Tag<Unit> &tag, bool selfClosing)
    {
        tag.selfClosing = selfClosing;
        return at;
    }

    // After an opening tag: the contents of raw text whose closing tag
    // follows, or the rest of the text after <plaintext>.
    void skipRawText(Tag<Unit> &tag)
    {
        const Html::Element element = tag.match.element;
        // A tag that HTML reads to the end of the text has no contents.
        if (element == Html::None || tag.keptName >= 0 || tag.selfClosing || tag.noEnd)
            return;
        if (element == Html::Plaintext && !xml) {
            from = text.size;
            return;
        }
        const int rawText = Html::info(element).rawText;
        if (rawText == 0 || (xml && rawText > 4))
            return;
        const int rawTextEnd = rawTextEnds.closingTagOf(rawText - 1, from);
        if (rawTextEnd >= 0) {
            from = rawTextEnd;
            tag.rawTextClosed = true;
        }
    }

    UnitView<Unit> text;
    const BlankedRanges &blanked;
    BlankedReader<Unit, templated> reader;
    BlankedReader<Unit> textReader;
    BlankedNames<Unit> &blankedNames;
    const TagSet &tags;
    RawTextEnds<Unit> &rawTextEnds;
    int from = 0;
    int textFrom = 0; // where the text before what was found last starts
    int noDoubleQuoteFrom = std::numeric_limits<int>::max();
    int noSingleQuoteFrom = std::numeric_limits<int>::max();
    int found = 0; // where that starts
    bool closingTagsListed;
    const bool xml;
};

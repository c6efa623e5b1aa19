#include "tagscanner.h"

#include "casefold.h"
#include "charsearch.h"
#include "elementmatcher.h"
#include "tagset.h"

namespace {

// A tag's name runs from after "<" or "</" to the first space or '>',
// whichever comes first, so the search for a space never passes the tag's
// '>'. On the way it hashes the name's folded units for the list look-up.
struct Name
{
    int end; // offset of the space or '>', or the text's size if neither comes
    uint64_t foldedHash;
};

template <bool hashed> Name scanName(const QChar *text, int from, int size)
{
    const QChar *end = CharSearch::findEither<u' ', u'>'>(text + from, text + size);
    CaseFold::Hasher folded;
    if (hashed) {
        char16_t previous = 0;
        for (const QChar *at = text + from; at < end; ++at) {
            folded.add(CaseFold::foldedUnit(at->unicode(), previous));
            previous = at->unicode();
        }
    }
    return {int(end - text), folded.value()};
}

} // namespace

void scanTags(QStringView work, const TagSet &tags, ElementMatcher &matcher)
{
    const QChar *text = work.data();
    const int size = int(work.size());
    for (int from = 0;;) {
        const int start = CharSearch::indexOf<u'<'>(text, size, from);
        if (start < 0)
            return matcher.finish();
        const bool closing = start + 1 < size && text[start + 1] == QLatin1Char('/');
        Tag tag{start, 0, closing, {}};
        const bool lookedUp = !closing || tags.hasClosingTags();
        const Name name = lookedUp ? scanName<true>(text, tag.nameStart(), size)
                                   : scanName<false>(text, tag.nameStart(), size);
        // The '>' that ends the tag in the text: the attribute pass resumes
        // after it, whether or not it cut the tag at a space.
        const int close = name.end < size && text[name.end] == QLatin1Char(' ')
                              ? CharSearch::indexOf<u'>'>(text, size, name.end + 1)
                              : name.end;
        if (close < 0 || close == size)
            return matcher.unterminatedTag(start);
        tag.end = name.end;
        const QStringView nameText(text + tag.nameStart(), tag.end - tag.nameStart());
        if (lookedUp)
            tag.match = tags.find(closing, nameText, name.foldedHash);
        if (!(tag.match.membership & TagSet::Single))
            matcher.matchNextTag(tag);
        from = close + 1;
    }
}

#include "tagscanner.h"

#include "casefold.h"
#include "charsearch.h"
#include "elementmatcher.h"
#include "tagset.h"

void scanTags(QStringView work, const TagSet &tags, ElementMatcher &matcher)
{
    const QChar *text = work.data();
    const int size = int(work.size());
    int from = 0;
    for (;;) {
        const int start = CharSearch::indexOf(text, size, u'<', from);
        if (start < 0)
            break;
        Tag tag{start, 0, start + 1 < size && text[start + 1] == QLatin1Char('/'), false, 0};
        // The name runs to the first space or '>', whichever comes first, so
        // the search for a space never passes the tag's '>'. Two hashes on the
        // way: folded for the lists, exact for the matcher's openTags.
        CaseFold::Hasher folded;
        CaseFold::Hasher exact;
        char16_t previous = 0;
        int at = tag.nameStart();
        for (; at < size; ++at) {
            const char16_t c = text[at].unicode();
            if (c == u' ' || c == u'>')
                break;
            folded.add(CaseFold::foldedUnit(c, previous));
            exact.add(c);
            previous = c;
        }
        const int close = at < size && text[at] == QLatin1Char(' ')
                              ? CharSearch::indexOf(text, size, u'>', at + 1)
                              : at;
        if (close < 0 || close >= size) {
            matcher.unterminatedTag(start);
            return;
        }
        tag.end = at;
        tag.nameHash = exact.value();
        const QStringView name = work.mid(tag.nameStart(), tag.end - tag.nameStart());
        const uint8_t membership = tags.membership(tag.closing, name, folded.value());
        if (!(membership & TagSet::Single)) {
            tag.isDouble = membership & TagSet::Double;
            matcher.matchNextTag(tag);
        }
        from = close + 1;
    }
    matcher.finish();
}

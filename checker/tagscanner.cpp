#include "tagscanner.h"

#include "casefold.h"
#include "elementmatcher.h"
#include "maskingpasses.h"
#include "tagset.h"

void scanTags(QStringView work, const TagSet &tags, ElementMatcher &matcher)
{
    const QChar *text = work.data();
    const int size = int(work.size());
    int from = 0;
    for (;;) {
        const int start = MaskingPasses::indexOfChar(work, u'<', from);
        if (start < 0)
            break;
        Tag tag{start, 0, start + 1 < size && text[start + 1] == QLatin1Char('/'), false, 0};
        // The name runs to the first space or '>', whichever comes first, so
        // the search for a space never passes the tag's '>'.
        CaseFold::Hasher hasher;
        char16_t previous = 0;
        int at = tag.nameStart();
        for (; at < size; ++at) {
            const char16_t c = text[at].unicode();
            if (c == u' ' || c == u'>')
                break;
            hasher.add(CaseFold::foldedUnit(c, previous));
            previous = c;
        }
        const int close = at < size && text[at] == QLatin1Char(' ')
                              ? MaskingPasses::indexOfChar(work, u'>', at + 1)
                              : at;
        if (close < 0 || close >= size) {
            matcher.unterminatedTag(start);
            return;
        }
        tag.end = at;
        tag.nameHash = hasher.value();
        const QStringView name = work.mid(tag.nameStart(), tag.end - tag.nameStart());
        const uint8_t membership = tags.membership(tag.closing, name, tag.nameHash);
        if (!(membership & TagSet::Single)) {
            tag.isDouble = membership & TagSet::Double;
            matcher.matchNextTag(tag);
        }
        from = close + 1;
    }
    matcher.finish();
}

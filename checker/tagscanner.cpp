#include "tagscanner.h"

#include "elementmatcher.h"
#include "tagwalker.h"

template <typename Unit>
void scanTags(UnitView<Unit> text, const BlankedRanges &blanked, BlankedNames<Unit> &blankedNames,
              const TagSet &tags, ElementMatcher<Unit> &matcher)
{
    RawTextEnds<Unit> rawTextEnds(text, blanked);
    TagWalker<Unit> walker(text, blanked, blankedNames, tags, rawTextEnds);
    Tag<Unit> tag;
    for (;;) {
        switch (walker.next(tag)) {
        case TagWalker<Unit>::Found::Tag:
            matcher.matchNextTag(tag);
            break;
        case TagWalker<Unit>::Found::Unterminated:
            return matcher.unterminatedTag(tag.start);
        case TagWalker<Unit>::Found::End:
            return matcher.finish();
        }
    }
}

template void scanTags(UnitView<char16_t> text, const BlankedRanges &blanked,
                       BlankedNames<char16_t> &blankedNames, const TagSet &tags,
                       ElementMatcher<char16_t> &matcher);
template void scanTags(UnitView<uchar> text, const BlankedRanges &blanked,
                       BlankedNames<uchar> &blankedNames, const TagSet &tags,
                       ElementMatcher<uchar> &matcher);

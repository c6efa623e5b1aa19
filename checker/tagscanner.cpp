#include "tagscanner.h"

#include "elementmatcher.h"
#include "tagwalker.h"

namespace {

template <typename Unit, bool templated, bool components>
void walkTags(UnitView<Unit> text, const BlankedRanges &blanked, BlankedNames<Unit> &blankedNames,
              const TagSet &tags, ElementMatcher<Unit> &matcher)
{
    RawTextEnds<Unit> rawTextEnds(text, blanked);
    BlankedReader<Unit> endReader(text, blanked);
    TagWalker<Unit, templated, components> walker(text, blanked, blankedNames, tags, rawTextEnds,
                                                  endReader);
    Tag<Unit> tag;
    for (;;) {
        switch (walker.next(tag)) {
        case TagWalker<Unit, templated, components>::Found::Tag:
            matcher.matchNextTag(tag);
            break;
        case TagWalker<Unit, templated, components>::Found::Unterminated:
            return matcher.unterminatedTag(tag.start);
        case TagWalker<Unit, templated, components>::Found::End:
            return matcher.finish();
        }
    }
}

} // namespace

template <typename Unit>
void scanTags(UnitView<Unit> text, const BlankedRanges &blanked, BlankedNames<Unit> &blankedNames,
              const TagSet &tags, bool templated, bool components, ElementMatcher<Unit> &matcher)
{
    if (components)
        return walkTags<Unit, true, true>(text, blanked, blankedNames, tags, matcher);
    if (templated)
        return walkTags<Unit, true, false>(text, blanked, blankedNames, tags, matcher);
    walkTags<Unit, false, false>(text, blanked, blankedNames, tags, matcher);
}

template void scanTags(UnitView<char16_t> text, const BlankedRanges &blanked,
                       BlankedNames<char16_t> &blankedNames, const TagSet &tags, bool templated,
                       bool components, ElementMatcher<char16_t> &matcher);
template void scanTags(UnitView<uchar> text, const BlankedRanges &blanked,
                       BlankedNames<uchar> &blankedNames, const TagSet &tags, bool templated,
                       bool components, ElementMatcher<uchar> &matcher);

/*
 * Drives a TagWalker over the text and turns what it finds into calls on the ElementMatcher, in
 * text order, until the text ends or a '<' has no '>' after it. The run-time flags pick one of
 * three instantiations of the loop, so they are settled once rather than at each tag.
 */
#include "tagscanner.h"

#include "elementmatcher.h"
#include "tagwalker.h"

namespace {

template <typename Unit, bool templated, bool components>
void walkTags(UnitView<Unit> text, const BlankedRanges &blanked, BlankedNames<Unit> &blankedNames,
              const TagSet &tags, bool xml, ElementMatcher<Unit> &matcher)
{
    using Walker = TagWalker<Unit, templated, components>;
    using Found = typename Walker::Found;
    RawTextEnds<Unit> rawTextEnds(text, blanked);
    Walker walker(text, blanked, blankedNames, tags, rawTextEnds, xml);
    // Reused for each find: for anything but Found::Tag only start is sure to be fresh, and other
    // fields may still describe an earlier tag.
    Tag<Unit> tag;
    for (;;) {
        const Found found = walker.next(tag);
        // Told before the tag itself, since the text stands before it; wantsText() comes first so
        // that text is read only on demand.
        if (matcher.wantsText() && (found == Found::BareLessThan || walker.textBeforeFound()))
            matcher.sawText();
        switch (found) {
        case Found::Tag:
            if (tag.noEnd)
                matcher.unterminatedQuote(tag.start);
            // A closing tag in the single list is blanked; an opening one
            // counts only for what HTML does at it.
            if ((tag.match.membership & TagSet::Single) && tag.closing) {
                matcher.skipEndTag();
                break;
            }
            // An entry in both lists has both bits set and comes here too; when the matcher
            // declines, the tag is matched like the rest.
            if ((tag.match.membership & TagSet::Single) &&
                matcher.leavesSingleTag(tag.match.element))
                break;
            matcher.matchNextTag(tag);
            break;
        case Found::BareLessThan:
        case Found::Ignored:
            matcher.bareLessThan(tag.start);
            break;
        case Found::Unterminated:
            return matcher.unterminatedTag(tag.start);
        case Found::End:
            return matcher.finish();
        }
    }
}

} // namespace

template <typename Unit>
void scanTags(UnitView<Unit> text, const BlankedRanges &blanked, BlankedNames<Unit> &blankedNames,
              const TagSet &tags, bool xml, bool templated, bool components,
              ElementMatcher<Unit> &matcher)
{
    // Tested first because components imply templated: with components set, the templated flag
    // makes no difference.
    if (components)
        return walkTags<Unit, true, true>(text, blanked, blankedNames, tags, xml, matcher);
    if (templated)
        return walkTags<Unit, true, false>(text, blanked, blankedNames, tags, xml, matcher);
    walkTags<Unit, false, false>(text, blanked, blankedNames, tags, xml, matcher);
}

// The template's body is visible only here, so each unit type that callers use needs its
// instantiation below.
template void scanTags(UnitView<char16_t> text, const BlankedRanges &blanked,
                       BlankedNames<char16_t> &blankedNames, const TagSet &tags, bool xml,
                       bool templated, bool components, ElementMatcher<char16_t> &matcher);
template void scanTags(UnitView<uchar> text, const BlankedRanges &blanked,
                       BlankedNames<uchar> &blankedNames, const TagSet &tags, bool xml,
                       bool templated, bool components, ElementMatcher<uchar> &matcher);

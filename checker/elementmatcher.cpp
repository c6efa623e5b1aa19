#include "elementmatcher.h"

#include "recording.h"

namespace {

// The hash of a whole tag's "<" or "</" and name, for faultTags.
uint64_t tagHash(bool closing, uint64_t nameHash)
{
    return closing ? ~nameHash : nameHash;
}

} // namespace

// A closing tag that does not close the innermost waiting element: each
// waiting step it does not close sees outerCloseSeen, reports its own element
// and hands the tag on to the step that called it.
void ElementMatcher::matchOuterOrStrayClosingTag(const Tag &tag)
{
    for (;;) {
        outerCloseSeen = openTags.contains(asClosingTag(tag));
        if (!outerCloseSeen) {
            recordFault(result, FaultKind::StrayClosingTag, tag.start, tag.length(), textOf(tag));
            return;
        }
        reportInnermostUnclosed();
        if (closesInnermost(tag))
            return closeInnermost();
    }
}

void ElementMatcher::reportUnknown(const Tag &tag)
{
    recordFault(result, FaultKind::UnknownTag, tag.start, tag.length(), textOf(tag));
}

void ElementMatcher::unterminatedTag(int start)
{
    recordFault(result, FaultKind::UnterminatedTag, start, int(work.size()) - start,
                QStringLiteral("<"));
    finish();
}

// Every waiting step meets the end of the text, innermost first.
void ElementMatcher::finish()
{
    while (!waiting.empty())
        reportInnermostUnclosed();
}

void ElementMatcher::reportInnermostUnclosed()
{
    const WaitingStep step = waiting.back();
    const ClosingTag closing = openTags.closingTag(step.openTag);
    const int end = step.start + 1 + int(closing.name.size());
    recordFault(result, FaultKind::UnclosedElement, step.start, end - step.start + 1,
                faultTags.text(step.start, end, tagHash(false, closing.hash)));
    outerCloseSeen = false;
    closeInnermost();
}

QString ElementMatcher::textOf(const Tag &tag)
{
    return faultTags.text(tag.start, tag.end, tagHash(tag.closing, tag.nameHash));
}

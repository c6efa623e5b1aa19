#include "elementmatcher.h"

#include "recording.h"

// A closing tag that does not close the innermost waiting element: each
// waiting step it does not close sees outerCloseSeen, reports its own element
// and hands the tag on to the step that called it.
void ElementMatcher::matchOuterOrStrayClosingTag(const Tag &tag)
{
    const OpenTags::Key key = openTags.keyOf(nameOf(tag));
    for (;;) {
        outerCloseSeen = openTags.contains(key);
        if (!outerCloseSeen) {
            recordFault(result, FaultKind::StrayClosingTag, tag.start, tag.length(),
                        faultTags.text(tag.start, tag.end));
            return;
        }
        reportInnermostUnclosed();
        if (closesInnermost(tag))
            return closeInnermost();
    }
}

void ElementMatcher::reportUnknown(const Tag &tag)
{
    recordFault(result, FaultKind::UnknownTag, tag.start, tag.length(),
                faultTags.text(tag.start, tag.end));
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
    const int end = step.start + 1 + int(closingTagOf(step).size());
    recordFault(result, FaultKind::UnclosedElement, step.start, end - step.start + 1,
                faultTags.text(step.start, end));
    outerCloseSeen = false;
    closeInnermost();
}

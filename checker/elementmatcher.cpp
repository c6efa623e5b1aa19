#include "elementmatcher.h"

#include "recording.h"

// A closing tag that does not close the innermost waiting element: each
// waiting step it does not close sees outerCloseSeen, reports its own element
// and hands the tag on to the step that called it.
template <typename Unit>
void ElementMatcher<Unit>::matchOuterOrStrayClosingTag(const Tag<Unit> &tag)
{
    const typename OpenTags<Unit>::Key key = openTags.keyOf(tag.name);
    for (;;) {
        outerCloseSeen = openTags.contains(key);
        if (!outerCloseSeen) {
            recordFault(result, FaultKind::StrayClosingTag, tag.start, tag.length(),
                        faultTags.text(true, tag.name));
            return;
        }
        reportInnermostUnclosed();
        if (closesInnermost(tag))
            return closeInnermost();
    }
}

namespace {

template <typename Unit> bool isCustomElementName(UnitView<Unit> name)
{
    if (name.size == 0 || !((name[0] | 0x20) >= 'a' && (name[0] | 0x20) <= 'z'))
        return false;
    return std::find(name.begin(), name.end(), Unit('-')) != name.end();
}

// A Vue component: a name with a capital first letter, or one of Vue's own
// components written in lower case.
template <typename Unit> bool isComponentName(UnitView<Unit> name)
{
    if (name.size == 0)
        return false;
    if (name[0] >= Unit('A') && name[0] <= Unit('Z'))
        return true;
    for (const char *builtIn : {"component", "transition", "teleport", "suspense"}) {
        if (equalsAscii(name, builtIn))
            return true;
    }
    return false;
}

} // namespace

// A tag in neither list pairs only when its closing tag comes later. It waits
// quietly whether or not it does: a quiet step whose closing tag never comes
// changes nothing, since only that closing tag can close it or be told apart
// by it, and any other ends it without a fault. So no search ahead is needed.
template <typename Unit> void ElementMatcher<Unit>::matchUnlistedTag(const Tag<Unit> &tag)
{
    if ((components && isComponentName(tag.name)) || isCustomElementName(tag.name))
        return wait(tag, false);
    reportUnknown(tag);
    wait(tag, true);
}

template <typename Unit> void ElementMatcher<Unit>::reportUnknown(const Tag<Unit> &tag)
{
    recordFault(result, FaultKind::UnknownTag, tag.start, tag.length(),
                faultTags.text(false, tag.name));
}

template <typename Unit> void ElementMatcher<Unit>::unterminatedTag(int start)
{
    recordFault(result, FaultKind::UnterminatedTag, start, text.size - start, QStringLiteral("<"));
    finish();
}

// Every waiting step meets the end of the text, innermost first.
template <typename Unit> void ElementMatcher<Unit>::finish()
{
    while (!waiting.empty())
        reportInnermostUnclosed();
}

template <typename Unit> void ElementMatcher<Unit>::reportInnermostUnclosed()
{
    const WaitingStep step = waiting.back();
    if (step.start >= 0) {
        const QString tag = step.openTag >= 0 ? faultTags.listedText(step.openTag, nameOf(step))
                                              : faultTags.text(false, nameOf(step));
        recordFault(result, FaultKind::UnclosedElement, step.start, lengthOf(step), tag);
    }
    outerCloseSeen = false;
    closeInnermost();
}

template class ElementMatcher<char16_t>;
template class ElementMatcher<uchar>;

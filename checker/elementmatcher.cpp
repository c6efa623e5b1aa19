#include "elementmatcher.h"

#include "recording.h"

namespace {

QString openingTag(QStringView name)
{
    QString tag;
    tag.reserve(int(name.size()) + 2);
    tag += QLatin1Char('<');
    tag.append(name.data(), int(name.size()));
    tag += QLatin1Char('>');
    return tag;
}

} // namespace

void ElementMatcher::matchNextTag(const Tag &tag)
{
    if (!tag.closing) {
        if (tag.isDouble) {
            waiting.push_back({tag.start, openTags.add(closingTagOf(tag))});
            return;
        }
        recordFault(result, FaultKind::UnknownTag, tag.start, tag.length(), textOf(tag));
        return;
    }
    // A closing tag: each waiting step it does not close sees outerCloseSeen,
    // reports its own element and hands the tag to the step that called it.
    for (;;) {
        if (closesInnermost(tag)) {
            closeInnermost();
            return;
        }
        outerCloseSeen = openTags.contains(asClosingTag(tag));
        if (!outerCloseSeen) {
            recordFault(result, FaultKind::StrayClosingTag, tag.start, tag.length(), textOf(tag));
            return;
        }
        reportInnermostUnclosed();
    }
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

bool ElementMatcher::closesInnermost(const Tag &closingTag) const
{
    return !waiting.empty() && openTags.isEntryOf(waiting.back().openTag, asClosingTag(closingTag));
}

void ElementMatcher::closeInnermost()
{
    openTags.removeOne(waiting.back().openTag);
    waiting.pop_back();
}

void ElementMatcher::reportInnermostUnclosed()
{
    const WaitingStep step = waiting.back();
    const QStringView name = openTags.name(step.openTag);
    recordFault(result, FaultKind::UnclosedElement, step.start, int(name.size()) + 2,
                openingTag(name));
    outerCloseSeen = false;
    closeInnermost();
}

QString ElementMatcher::textOf(const Tag &tag) const
{
    return work.mid(tag.start, tag.end - tag.start).toString() + QLatin1Char('>');
}

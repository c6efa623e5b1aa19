#pragma once

#include "checkresult.h"
#include "faulttags.h"
#include "opentags.h"

#include <QStringView>

#include <cstdint>
#include <vector>

// One tag of the working text as the masking passes leave it: '<' at start,
// '>' at end. When the attribute pass cut the tag's attributes, end is the
// space it turned into '>'; the text there still holds the space, which the
// matcher never reads.
struct Tag
{
    int start;
    int end;
    bool closing;      // "</...>"
    bool isDouble;     // in the double tags, ignoring letter case
    uint64_t nameHash; // of the name's code units as they are (openTags is exact)

    int nameStart() const { return start + (closing ? 2 : 1); }
    int length() const { return end - start + 1; }
};

// The element matcher: pairs each double tag with its closing tag and records
// every fault. The recursive step of the written algorithm runs here with an
// explicit stack of waiting steps, so deep nesting needs no call stack; the
// faults come in the same order. Feed it the tags in text order, then call
// finish(), or unterminatedTag() for a '<' with no '>' after it.
class ElementMatcher
{
public:
    ElementMatcher(QStringView work, CheckResult &result)
        : work(work), openTags(work), faultTags(work), result(result)
    {
    }

    void matchNextTag(const Tag &tag)
    {
        if (!tag.closing) {
            if (!tag.isDouble)
                return reportUnknown(tag);
            // Field by field: a pushed pair of ints stalls on store forwarding.
            WaitingStep &step = waiting.emplace_back();
            step.start = tag.start;
            step.openTag = openTags.add(closingTagOf(tag));
            return;
        }
        if (!closesInnermost(tag))
            return matchOuterOrStrayClosingTag(tag);
        closeInnermost();
    }
    void unterminatedTag(int start);
    void finish();

private:
    // A double tag waiting for its closing tag; its name is openTags' entry.
    struct WaitingStep
    {
        int start;
        int openTag;
    };

    // What closes an opening tag, and what a closing tag is, as openTags keeps
    // it: the name between "<" or "</" and '>'.
    ClosingTag closingTagOf(const Tag &openingTag) const { return asClosingTag(openingTag); }
    ClosingTag asClosingTag(const Tag &tag) const
    {
        return {work.mid(tag.nameStart(), tag.end - tag.nameStart()), tag.nameHash};
    }
    bool closesInnermost(const Tag &closingTag) const
    {
        return !waiting.empty() &&
               openTags.isEntryOf(waiting.back().openTag, asClosingTag(closingTag));
    }
    void closeInnermost()
    {
        openTags.removeOne(waiting.back().openTag);
        waiting.pop_back();
    }
    void matchOuterOrStrayClosingTag(const Tag &tag);
    void reportUnknown(const Tag &tag);
    void reportInnermostUnclosed();
    QString textOf(const Tag &tag);

    QStringView work;
    OpenTags openTags;
    FaultTags faultTags;
    std::vector<WaitingStep> waiting;
    bool outerCloseSeen = false;
    CheckResult &result;
};

#pragma once

#include "checkresult.h"
#include "faulttags.h"
#include "opentags.h"
#include "tagset.h"

#include <algorithm>
#include <vector>

// One tag of the text as the masking passes leave it: '<' at start, '>' at
// end. When the attribute pass cut the tag's attributes, end is the space it
// turned into '>'; the text there still holds the space, which the matcher
// never reads. The name is a view of the text, or of a copy with '.' where
// the name runs through a blanked comment or instruction.
template <typename Unit> struct Tag
{
    int start;
    int end;
    bool closing;        // "</...>"
    TagSet::Match match; // its entry in the tag lists
    UnitView<Unit> name; // between "<" or "</" and end

    int length() const { return end - start + 1; }
};

// The element matcher: pairs each double tag with its closing tag and records
// every fault. The recursive step of the written algorithm runs here with an
// explicit stack of waiting steps, so deep nesting needs no call stack; the
// faults come in the same order. Feed it the tags in text order, then call
// finish(), or unterminatedTag() for a '<' with no '>' after it.
template <typename Unit> class ElementMatcher
{
public:
    ElementMatcher(int textSize, const TagSet &tags, CheckResult &result)
        : textSize(textSize), openTags(tags), result(result)
    {
    }

    void matchNextTag(const Tag<Unit> &tag)
    {
        if (!tag.closing) {
            if (!(tag.match.membership & TagSet::Double))
                return reportUnknown(tag);
            // Field by field: a pushed aggregate stalls on store forwarding.
            WaitingStep &step = waiting.emplace_back();
            step.start = tag.start;
            step.length = tag.length();
            step.name = tag.name;
            step.openTag = openTags.add(tag.name, tag.match);
            return;
        }
        if (!closesInnermost(tag))
            return matchOuterOrStrayClosingTag(tag);
        closeInnermost();
    }
    void unterminatedTag(int start);
    void finish();

private:
    // A double tag waiting for its closing tag, closingTagOf(its tag).
    struct WaitingStep
    {
        int start;
        int length; // of the opening tag in the text
        typename OpenTags<Unit>::Key openTag;
        UnitView<Unit> name; // of the opening tag, so also of the closing tag it needs
    };

    bool closesInnermost(const Tag<Unit> &closingTag) const
    {
        return !waiting.empty() && waiting.back().name == closingTag.name;
    }
    void closeInnermost()
    {
        openTags.removeOne(waiting.back().openTag);
        waiting.pop_back();
    }
    void matchOuterOrStrayClosingTag(const Tag<Unit> &tag);
    void reportUnknown(const Tag<Unit> &tag);
    void reportInnermostUnclosed();

    int textSize;
    OpenTags<Unit> openTags;
    FaultTags<Unit> faultTags;
    std::vector<WaitingStep> waiting;
    bool outerCloseSeen = false;
    CheckResult &result;
};

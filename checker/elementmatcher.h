#pragma once

#include "blankednames.h"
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
    int keptName;        // its index in BlankedNames, or -1 when it is a view of the text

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
    ElementMatcher(UnitView<Unit> text, const BlankedNames<Unit> &blankedNames, const TagSet &tags,
                   CheckResult &result)
        : text(text), blankedNames(blankedNames), openTags(tags), faultTags(tags.slotCount()),
          result(result)
    {
    }

    void matchNextTag(const Tag<Unit> &tag)
    {
        if (!tag.closing) {
            if (!(tag.match.membership & TagSet::Double))
                return reportUnknown(tag);
            // Field by field: a pushed aggregate stalls on store forwarding.
            if (waiting.size() == waiting.capacity())
                reserveForDeepText();
            WaitingStep &step = waiting.emplace_back();
            step.start = tag.start;
            step.nameLength = tag.keptName < 0 ? tag.name.size : ~tag.keptName;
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
    // A double tag waiting for its closing tag, closingTagOf(its tag). Small:
    // a page may hold millions of unclosed elements.
    struct WaitingStep
    {
        int start;
        int nameLength; // of a name in the text, or ~its index in BlankedNames
        typename OpenTags<Unit>::Key openTag;
    };

    // The opening tag's name, so also that of the closing tag it needs.
    UnitView<Unit> nameOf(const WaitingStep &step) const
    {
        if (step.nameLength < 0)
            return blankedNames.name(~step.nameLength);
        return text.mid(step.start + 1, step.nameLength);
    }
    int lengthOf(const WaitingStep &step) const
    {
        if (step.nameLength < 0)
            return blankedNames.textLength(~step.nameLength) + 2;
        return step.nameLength + 2;
    }
    bool closesInnermost(const Tag<Unit> &closingTag) const
    {
        return !waiting.empty() && nameOf(waiting.back()) == closingTag.name;
    }
    void closeInnermost()
    {
        openTags.removeOne(waiting.back().openTag);
        waiting.pop_back();
    }
    // A text that keeps many elements waiting may keep nearly one for each
    // "<x>" in it: room for that is reserved as address space, whose pages
    // are touched only as steps come, so the steps are not copied each time
    // the stack grows. Small texts grow as usual.
    void reserveForDeepText()
    {
        const size_t deep = 1 << 16;
        const size_t mostSteps = size_t(text.size / 3 + 1);
        const size_t cap = 1 << 22;
        if (waiting.capacity() >= deep && waiting.capacity() < std::min(mostSteps, cap))
            waiting.reserve(std::min(mostSteps, cap));
    }
    void matchOuterOrStrayClosingTag(const Tag<Unit> &tag);
    void reportUnknown(const Tag<Unit> &tag);
    void reportInnermostUnclosed();

    UnitView<Unit> text;
    const BlankedNames<Unit> &blankedNames;
    OpenTags<Unit> openTags;
    FaultTags<Unit> faultTags;
    std::vector<WaitingStep> waiting;
    bool outerCloseSeen = false;
    CheckResult &result;
};

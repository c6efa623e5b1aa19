#pragma once

#include "blankednames.h"
#include "checkresult.h"
#include "faulttags.h"
#include "opentags.h"
#include "tagset.h"
#include "tagwalker.h"

#include <algorithm>
#include <vector>

// The element matcher: pairs each double tag with its closing tag and records
// every fault. Custom elements (a name that starts with an ASCII letter and
// holds '-') pair as double tags do. A tag in neither list whose closing tag
// comes later gets its one fault, as an unknown tag, and then pairs too,
// without a second fault when it is left open; so do, with the option, the
// elements whose end tag HTML lets one leave out. The recursive step of the written algorithm runs here with an
// explicit stack of waiting steps, so deep nesting needs no call stack; the
// faults come in the same order. Feed it the tags in text order, then call
// finish(), or unterminatedTag() for a '<' with no '>' after it.
template <typename Unit> class ElementMatcher
{
public:
    // omittedEndTagSlots: for each list slot, whether its element's unclosed
    // fault is left out; empty when none is.
    // components: a name with a capital first letter pairs as a custom
    // element does (Vue's components).
    ElementMatcher(UnitView<Unit> text, const BlankedNames<Unit> &blankedNames, const TagSet &tags,
                   const std::vector<bool> &omittedEndTagSlots, bool components,
                   CheckResult &result)
        : text(text), blankedNames(blankedNames), openTags(tags), faultTags(tags.slotCount()),
          omittedEndTagSlots(omittedEndTagSlots), endTagsMayBeOmitted(!omittedEndTagSlots.empty()),
          components(components), result(result)
    {
    }

    Q_ALWAYS_INLINE void matchNextTag(const Tag<Unit> &tag)
    {
        if (!tag.closing) {
            if (!(tag.match.membership & TagSet::Double))
                return matchUnlistedTag(tag);
            const bool endMayBeOmitted =
                endTagsMayBeOmitted && omittedEndTagSlots[size_t(tag.match.slot)];
            return wait(tag, endMayBeOmitted);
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
        int start;      // or ~start when the element gets no unclosed fault
        int nameLength; // of a name in the text, or ~its index in BlankedNames
        typename OpenTags<Unit>::Key openTag;

        int tagStart() const { return start < 0 ? ~start : start; }
    };

    Q_ALWAYS_INLINE void wait(const Tag<Unit> &tag, bool quiet)
    {
        // Field by field: a pushed aggregate stalls on store forwarding.
        if (waiting.size() == waiting.capacity())
            reserveForDeepText();
        WaitingStep &step = waiting.emplace_back();
        step.start = quiet ? ~tag.start : tag.start;
        step.nameLength = tag.keptName < 0 ? tag.name.size : ~tag.keptName;
        step.openTag = openTags.add(tag.name, tag.match);
    }
    void matchUnlistedTag(const Tag<Unit> &tag);

    // The opening tag's name, so also that of the closing tag it needs.
    UnitView<Unit> nameOf(const WaitingStep &step) const
    {
        if (step.nameLength < 0)
            return blankedNames.name(~step.nameLength);
        return text.mid(step.tagStart() + 1, step.nameLength);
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
    const std::vector<bool> &omittedEndTagSlots;
    const bool endTagsMayBeOmitted; // one load per opening tag, not the vector's bounds
    const bool components;
    std::vector<WaitingStep> waiting;
    bool outerCloseSeen = false;
    CheckResult &result;
};

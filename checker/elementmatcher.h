#pragma once

#include "checkresult.h"
#include "faulttags.h"
#include "opentags.h"
#include "tagset.h"

#include <QStringView>

#include <algorithm>
#include <vector>

// One tag of the working text as the masking passes leave it: '<' at start,
// '>' at end. When the attribute pass cut the tag's attributes, end is the
// space it turned into '>'; the text there still holds the space, which the
// matcher never reads.
struct Tag
{
    int start;
    int end;
    bool closing;        // "</...>"
    TagSet::Match match; // its entry in the tag lists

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
    ElementMatcher(QStringView work, const TagSet &tags, CheckResult &result)
        : work(work), openTags(work, tags), faultTags(work), result(result)
    {
    }

    void matchNextTag(const Tag &tag)
    {
        if (!tag.closing) {
            if (!(tag.match.membership & TagSet::Double))
                return reportUnknown(tag);
            // Field by field: a pushed pair of ints stalls on store forwarding.
            WaitingStep &step = waiting.emplace_back();
            step.start = tag.start;
            step.openTag = openTags.add(nameOf(tag), tag.match);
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
        OpenTags::Key openTag;
    };

    QStringView nameOf(const Tag &tag) const
    {
        return QStringView(work.data() + tag.nameStart(), tag.end - tag.nameStart());
    }
    // The name in the closing tag that a waiting step's element needs.
    QStringView closingTagOf(const WaitingStep &step) const
    {
        return QStringView(work.data() + step.start + 1, openTags.nameLength(step.openTag));
    }
    bool closesInnermost(const Tag &closingTag) const
    {
        if (waiting.empty())
            return false;
        const QStringView wanted = closingTagOf(waiting.back());
        const QStringView name = nameOf(closingTag);
        return wanted.size() == name.size() && std::equal(name.begin(), name.end(), wanted.begin());
    }
    void closeInnermost()
    {
        openTags.removeOne(waiting.back().openTag);
        waiting.pop_back();
    }
    void matchOuterOrStrayClosingTag(const Tag &tag);
    void reportUnknown(const Tag &tag);
    void reportInnermostUnclosed();

    QStringView work;
    OpenTags openTags;
    FaultTags faultTags;
    std::vector<WaitingStep> waiting;
    bool outerCloseSeen = false;
    CheckResult &result;
};

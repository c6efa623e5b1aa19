#pragma once

#include "checkresult.h"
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
    uint64_t nameHash; // CaseFold::foldedHash of name()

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
        : work(work), openTags(work), result(result)
    {
    }

    void matchNextTag(const Tag &tag);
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
    bool closesInnermost(const Tag &closingTag) const;
    void closeInnermost();
    void reportInnermostUnclosed();
    QString textOf(const Tag &tag) const;

    QStringView work;
    OpenTags openTags;
    std::vector<WaitingStep> waiting;
    bool outerCloseSeen = false;
    CheckResult &result;
};

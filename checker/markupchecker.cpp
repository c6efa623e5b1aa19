#include "markupchecker.h"

#include "elementmatcher.h"
#include "maskingpasses.h"
#include "tagscanner.h"
#include "tagset.h"

#include <utility>

struct MarkupChecker::Lists
{
    TagSet tags;
};

MarkupChecker::MarkupChecker(const QStringList &singleTags, const QStringList &doubleTags)
    : lists(new Lists{TagSet(singleTags, doubleTags)})
{
}

MarkupChecker::~MarkupChecker()
{
    delete lists;
}

// The passes in their order. The comment and instruction passes blank the
// text in place (the first write detaches it if the caller kept a copy); the
// attribute and single-tag passes and the matcher then read it in one walk.
CheckResult MarkupChecker::check(QString text) const
{
    CheckResult result;
    MaskingPasses::blankComments(text, result);
    MaskingPasses::blankInstructions(text, result);
    ElementMatcher matcher(text, lists->tags, result);
    scanTags(text, lists->tags, matcher);
    return result;
}

CheckResult checkMarkup(QString text, const QStringList &singleTags, const QStringList &doubleTags)
{
    return MarkupChecker(singleTags, doubleTags).check(std::move(text));
}

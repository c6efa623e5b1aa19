#include "markupchecker.h"

#include "blankednames.h"
#include "elementmatcher.h"
#include "maskingpasses.h"
#include "namelookup.h"
#include "tagscanner.h"
#include "tagset.h"
#include "utf8positions.h"

#include <utility>

namespace {

// The passes in their order, on either kind of code unit: the comment and
// instruction passes give what they blank as ranges; the attribute and
// single-tag passes and the matcher then read the text in one walk.
template <typename Unit>
CheckResult checkUnits(UnitView<Unit> text, const TagSet &tags,
                       const std::vector<bool> &omittedEndTagSlots)
{
    CheckResult result;
    const BlankedRanges blanked = MaskingPasses::blankCommentsAndInstructions(text, result);
    result.spans.markFaultsFrom(int(result.faults.size()));
    BlankedNames<Unit> blankedNames(text, blanked);
    ElementMatcher<Unit> matcher(text, blankedNames, tags, omittedEndTagSlots, result);
    scanTags(text, blanked, blankedNames, tags, matcher);
    return result;
}

// The list slots of the elements whose end tag HTML lets one leave out.
std::vector<bool> omittedEndTagSlotsOf(const TagSet &tags)
{
    static const char *const names[] = {"html",  "head",     "body",     "li",      "dt",
                                        "dd",    "p",        "rt",       "rp",      "optgroup",
                                        "option", "colgroup", "caption", "thead",   "tbody",
                                        "tfoot", "tr",       "td",       "th"};
    std::vector<bool> slots(size_t(tags.slotCount()), false);
    for (const char *name : names) {
        const QString tag = QString::fromLatin1(name);
        const TagSet::Match match = lookUpName(tags, false, unitsOf(tag));
        if (match.membership & TagSet::Double)
            slots[size_t(match.slot)] = true;
    }
    return slots;
}

// Byte offsets and lengths to UTF-16 code units, and the points of the
// faults' starts and ends, in one walk over the text.
void toUtf16(const char *data, int size, CheckResult &result, QVector<TextPoint> *faultPoints)
{
    QVector<HighlightSpan> &spans = result.spans.appendedSpans();
    if (result.faults.isEmpty() && spans.isEmpty())
        return;
    Utf8Positions positions(data, size);
    const bool listed = faultPoints != nullptr;
    for (const Fault &fault : qAsConst(result.faults)) {
        positions.add(fault.offset, listed);
        positions.add(fault.offset + fault.length, listed);
    }
    for (const HighlightSpan &span : qAsConst(spans)) {
        positions.add(span.offset);
        positions.add(span.offset + span.length);
    }
    positions.walk();
    if (faultPoints)
        *faultPoints = positions.takeListedPoints();
    const auto convert = [&](int &offset, int &length) {
        const int end = positions.utf16Offset(offset + length);
        offset = positions.utf16Offset(offset);
        length = end - offset;
    };
    for (Fault &fault : result.faults)
        convert(fault.offset, fault.length);
    for (HighlightSpan &span : spans)
        convert(span.offset, span.length);
}

} // namespace

struct MarkupChecker::Lists
{
    TagSet tags;
    std::vector<bool> omittedEndTagSlots; // empty without the option
};

MarkupChecker::MarkupChecker(const QStringList &singleTags, const QStringList &doubleTags,
                             const MarkupCheckOptions &options)
    : lists(new Lists{TagSet(singleTags, doubleTags), {}})
{
    if (options.allowOmittedEndTags)
        lists->omittedEndTagSlots = omittedEndTagSlotsOf(lists->tags);
}

MarkupChecker::~MarkupChecker()
{
    delete lists;
}

CheckResult MarkupChecker::check(QString text) const
{
    return checkUnits(unitsOf(text), lists->tags, lists->omittedEndTagSlots);
}

CheckResult MarkupChecker::checkUtf8(const char *data, int size,
                                     QVector<TextPoint> *faultPoints) const
{
    const UnitView<uchar> bytes{reinterpret_cast<const uchar *>(data), size};
    CheckResult result = checkUnits(bytes, lists->tags, lists->omittedEndTagSlots);
    if (faultPoints)
        faultPoints->clear();
    toUtf16(data, size, result, faultPoints);
    return result;
}

CheckResult checkMarkup(QString text, const QStringList &singleTags, const QStringList &doubleTags,
                        const MarkupCheckOptions &options)
{
    return MarkupChecker(singleTags, doubleTags, options).check(std::move(text));
}

#include "markupchecker.h"

#include "blankednames.h"
#include "elementmatcher.h"
#include "maskingpasses.h"
#include "namelookup.h"
#include "tagscanner.h"
#include "tagset.h"
#include "templatesyntax.h"
#include "utf8positions.h"

#include <utility>

namespace {

// The passes in their order, on either kind of code unit: the template,
// comment and instruction passes give what they blank as ranges; the
// attribute and single-tag passes and the matcher then read the text in one
// walk.
template <typename Unit>
CheckResult checkUnits(UnitView<Unit> text, const TagSet &tags,
                       const std::vector<bool> &omittedEndTagSlots, TemplateLanguage language)
{
    CheckResult result;
    const BlankedRanges blanked = MaskingPasses::blankConstructs(text, language, result);
    result.faultSpansFrom = int(result.faults.size());
    BlankedNames<Unit> blankedNames(text, blanked);
    const bool components = TemplateSyntax::hasComponents(language);
    ElementMatcher<Unit> matcher(text, blankedNames, tags, omittedEndTagSlots, components, result);
    const bool templated = language != TemplateLanguage::None;
    scanTags(text, blanked, blankedNames, tags, templated, components, matcher);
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
void toUtf16(const char *data, int size, CheckResult &result, bool listed)
{
    QVector<HighlightSpan> &spans = result.appendedSpans;
    if (result.faults.isEmpty() && spans.isEmpty())
        return;
    Utf8Positions positions(data, size);
    for (const Fault &fault : qAsConst(result.faults)) {
        positions.add(fault.offset, listed);
        positions.add(fault.offset + fault.length, listed);
    }
    for (const HighlightSpan &span : qAsConst(spans)) {
        positions.add(span.offset);
        positions.add(span.offset + span.length);
    }
    positions.walk();
    if (listed)
        result.faultPoints = positions.takeListedPoints();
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

MarkupChecker::MarkupChecker(const QStringList &singleTags, const QStringList &doubleTags,
                             const MarkupCheckOptions &options)
    : tags(std::make_unique<const TagSet>(singleTags, doubleTags)),
      templateLanguage(options.templateLanguage)
{
    if (options.allowOmittedEndTags)
        omittedEndTagSlots = omittedEndTagSlotsOf(*tags);
}

MarkupChecker::~MarkupChecker() = default;

CheckResult MarkupChecker::check(QStringView text) const
{
    return check(text, templateLanguage);
}

CheckResult MarkupChecker::check(QStringView text, TemplateLanguage language) const
{
    return checkUnits(unitsOf(text), *tags, omittedEndTagSlots, language);
}

CheckResult MarkupChecker::checkUtf8(const char *data, int size, Points points) const
{
    return checkUtf8(data, size, points, templateLanguage);
}

CheckResult MarkupChecker::checkUtf8(const char *data, int size, Points points,
                                     TemplateLanguage language) const
{
    const UnitView<uchar> bytes{reinterpret_cast<const uchar *>(data), size};
    CheckResult result = checkUnits(bytes, *tags, omittedEndTagSlots, language);
    toUtf16(data, size, result, points == Points::Listed);
    return result;
}

CheckResult checkMarkup(QStringView text, const QStringList &singleTags,
                        const QStringList &doubleTags, const MarkupCheckOptions &options)
{
    return MarkupChecker(singleTags, doubleTags, options).check(text);
}

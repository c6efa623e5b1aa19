/*
 * Runs a whole check: the masking passes find the ranges to ignore, then one walk over the
 * remaining tags feeds the matcher, and both stages write to the same CheckResult. UTF-16 and
 * UTF-8 input share this path through a template, and UTF-8 results then have their byte offsets
 * converted. A checker keeps only its constant tag set and options, so calls leave nothing behind
 * for the next.
 */
#include "markupchecker.h"

#include "blankednames.h"
#include "elementmatcher.h"
#include "maskingpasses.h"
#include "namelookup.h"
#include "tagscanner.h"
#include "tagset.h"
#include "tagwalker.h"
#include "templatesyntax.h"
#include "utf8positions.h"

#include <utility>

namespace {

// XML's letter case, whatever the caller says: a text whose first
// characters other than white space are "<?xml".
template <typename Unit> bool startsAsXml(UnitView<Unit> text)
{
    int at = 0;
    // The byte-order mark is one unit only in UTF-16. The size test also matters for bytes, where
    // 0xFEFF would be cut to 0xFF and match a different value.
    while (at < text.size &&
           (TagWalking::isWhiteSpace(text[at]) || (sizeof(Unit) == 2 && text[at] == Unit(0xFEFF))))
        ++at;
    static const char xml[] = "<?xml";
    for (int i = 0; i < 5; ++i) {
        if (at + i >= text.size || text[at + i] != Unit(xml[i]))
            return false;
    }
    return true;
}

// The passes in their order, on either kind of code unit: the template,
// comment and instruction passes give what they blank as ranges; the
// attribute and single-tag passes and the matcher then read the text in one
// walk.
template <typename Unit>
CheckResult checkUnits(UnitView<Unit> text, const TagSet &tags, const MarkupCheckOptions &options,
                       TextSyntax syntax)
{
    CheckResult result;
    const BlankedRanges blanked = MaskingPasses::blankConstructs(text, syntax.language, result);
    // Must stand between the two stages: it is the index of the first fault from the tag walk. An
    // unclosed comment, for instance, has already recorded its own span, so with that fault alone
    // the value is 1.
    result.faultSpansFrom = int(result.faults.size());
    // Reads the raw text, since an XML declaration is itself an instruction that the passes above
    // have blanked.
    const bool xml = syntax.xml || startsAsXml(text);
    BlankedNames<Unit> blankedNames(text, blanked);
    const bool components = TemplateSyntax::hasComponents(syntax.language);
    ElementMatcher<Unit> matcher(text, blankedNames, tags, options, xml, components, result);
    const bool templated = syntax.language != TemplateLanguage::None;
    scanTags(text, blanked, blankedNames, tags, xml, templated, components, matcher);
    return result;
}

// Byte offsets and lengths to UTF-16 code units, and the points of the
// faults' starts and ends, in one walk over the text.
void toUtf16(const char *data, int size, CheckResult &result, bool listed)
{
    QVector<HighlightSpan> &spans = result.appendedSpans;
    if (result.faults.isEmpty() && spans.isEmpty())
        return;
    // Every offset that is converted below is added first, so that a single walk can resolve them
    // all.
    Utf8Positions positions(data, size);
    for (const Fault &fault : qAsConst(result.faults)) {
        positions.add(fault.offset, listed);
        positions.add(fault.offset + fault.length, listed);
        for (const RelatedTag *related : {&fault.endedBy, &fault.element}) {
            if (related->exists()) {
                positions.add(related->offset, listed);
                positions.add(related->offset + related->length, listed);
            }
        }
    }
    for (const HighlightSpan &span : qAsConst(spans)) {
        positions.add(span.offset);
        positions.add(span.offset + span.length);
    }
    positions.walk();
    if (listed)
        result.faultPoints = positions.takeListedPoints();
    // The end is converted before offset is overwritten. In "é<é>" the tag has byte offset 2 and
    // length 4: its end 6 becomes 4, its offset becomes 1, and its length 3.
    const auto convert = [&](int &offset, int &length) {
        const int end = positions.utf16Offset(offset + length);
        offset = positions.utf16Offset(offset);
        length = end - offset;
    };
    for (Fault &fault : result.faults) {
        convert(fault.offset, fault.length);
        for (RelatedTag *related : {&fault.endedBy, &fault.element}) {
            if (related->exists())
                convert(related->offset, related->length);
        }
    }
    for (HighlightSpan &span : spans)
        convert(span.offset, span.length);
}

} // namespace

MarkupChecker::MarkupChecker(const QStringList &singleTags, const QStringList &doubleTags,
                             const MarkupCheckOptions &options)
    : tags(std::make_unique<const TagSet>(singleTags, doubleTags)), options(options)
{
}

// Defined here because unique_ptr needs the complete TagSet to delete it, and the header only
// declares that class.
MarkupChecker::~MarkupChecker() = default;

CheckResult MarkupChecker::check(QStringView text) const
{
    return check(text, {options.templateLanguage, options.xml});
}

CheckResult MarkupChecker::check(QStringView text, TextSyntax syntax) const
{
    return checkUnits(unitsOf(text), *tags, options, syntax);
}

CheckResult MarkupChecker::checkUtf8(const char *data, int size, Points points, Spans spans) const
{
    return checkUtf8(data, size, points, {options.templateLanguage, options.xml}, spans);
}

CheckResult MarkupChecker::checkUtf8(const char *data, int size, Points points, TextSyntax syntax,
                                     Spans spans) const
{
    const UnitView<uchar> bytes{reinterpret_cast<const uchar *>(data), size};
    CheckResult result = checkUnits(bytes, *tags, options, syntax);
    // Dropped before the conversion, so that no positions are resolved for them.
    if (spans == Spans::Dropped)
        result.appendedSpans.clear();
    toUtf16(data, size, result, points == Points::Listed);
    return result;
}

CheckResult checkMarkup(QStringView text, const QStringList &singleTags,
                        const QStringList &doubleTags, const MarkupCheckOptions &options)
{
    return MarkupChecker(singleTags, doubleTags, options).check(text);
}

// Fuzz target for the check engine and its fixes. Every input is checked with
// the built-in tag lists and with small lists made from the tags the input
// itself holds, and fixed as --fix fixes it, which must never make it worse;
// small inputs are also checked by the literal reference check, which must
// give the very same faults and spans. Inputs read as UTF-8 are also checked
// as bytes where they lie when they are well-formed without a byte-order
// mark, which must give the same result as the check of Qt's decoding, with
// the lines, columns and code point offsets of TextPositions; the validity test must agree with
// Qt's decoder. Any difference, or a result that breaks the invariants below,
// aborts with a report on stderr.
//
// Built with -DBRACKWISE_FUZZ_STDIN_MAIN it reads one input from stdin instead,
// to replay a reproducer without libFuzzer.

#include "builtintags.h"
#include "faultkinds.h"
#include "fixinvariants.h"
#include "markupchecker.h"
#include "pointcheck.h"
#include "referencechecker.h"
#include "tags.h"
#include "textpositions.h"
#include "utf8.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Above this many code units only the invariants are checked: the reference
// is recursive and quadratic.
constexpr int referenceLimit = 2048;
// Above this many, the fixes are not made: each pass checks the page again.
constexpr int fixLimit = 8192;

void printResult(const char *title, const CheckResult &result)
{
    std::fprintf(stderr, "%s: %d faults, %d spans\n", title, int(result.faults.size()),
                 int(result.spans().size()));
    for (const Fault &f : result.faults)
        std::fprintf(stderr, "  fault %s at %d length %d tag \"%s\" ended by %d, element %d\n",
                     faultKindRow(f.kind).name, f.offset, f.length, f.tag.toUtf8().constData(),
                     f.endedBy.offset, f.element.offset);
    for (const HighlightSpan &s : result.spans())
        std::fprintf(stderr, "  span style %d at %d length %d fault %d\n", int(s.style), s.offset,
                     s.length, s.faultIndex);
}

[[noreturn]] void fail(const char *why, const QString &text, const QStringList &singleTags,
                       const QStringList &doubleTags, const CheckResult &result)
{
    std::fprintf(stderr, "\n*** %s\ntext (%d code units): %s\nsingle: %s\ndouble: %s\n", why,
                 int(text.size()), text.toUtf8().constData(),
                 singleTags.join(QLatin1Char(',')).toUtf8().constData(),
                 doubleTags.join(QLatin1Char(',')).toUtf8().constData());
    printResult("engine", result);
    std::abort();
}

bool isFaultStyle(SpanStyle style)
{
    return style == SpanStyle::Error || style == SpanStyle::Unknown;
}

// What holds for every result, whatever the lists: every span lies within the
// text; each fault has exactly one span, applied after the earlier faults'
// spans, covering the fault's own range in the fault's style; a fault starts
// at a '<'.
const char *brokenInvariant(const QString &text, const CheckResult &result)
{
    const int size = text.size();
    int nextFault = 0;
    for (const HighlightSpan &span : result.spans()) {
        if (span.offset < 0 || span.length <= 0 || span.offset > size - span.length)
            return "span outside the text";
        if (span.faultIndex < 0) {
            if (isFaultStyle(span.style))
                return "fault-style span without a fault";
            continue;
        }
        if (span.faultIndex != nextFault)
            return "fault spans out of order";
        const Fault &fault = result.faults.at(nextFault++);
        if (span.offset != fault.offset || span.length != fault.length)
            return "span differs from its fault";
        if (span.style != faultKindRow(fault.kind).mark || !isFaultStyle(span.style))
            return "span style does not fit the fault";
    }
    if (nextFault != result.faults.size())
        return "fault without a span";
    for (const Fault &fault : result.faults) {
        // A template tag starts at its own '{' or '<', and a raw block's
        // fault covers its opening alone.
        if (fault.kind == FaultKind::UnclosedTemplateTag ||
            fault.kind == FaultKind::UnclosedTemplateBlock ||
            fault.kind == FaultKind::StrayTemplateEnd)
            continue;
        if (text.at(fault.offset) != QLatin1Char('<'))
            return "fault does not start at '<'";
        const bool toEnd = fault.kind == FaultKind::UnclosedComment ||
                           fault.kind == FaultKind::UnclosedInstruction ||
                           fault.kind == FaultKind::UnterminatedTag;
        if (toEnd && fault.offset + fault.length != size)
            return "fault does not reach the end of the text";
        if (!toEnd && fault.tag.size() != fault.length)
            return "tag text does not fit the fault's length";
        for (const RelatedTag *related : {&fault.endedBy, &fault.element}) {
            if (!related->exists())
                continue;
            if (related->offset > size - related->length || related->length <= 0)
                return "related tag outside the text";
            if (text.at(related->offset) != QLatin1Char('<'))
                return "related tag does not start at '<'";
            if (related->tag.size() != related->length)
                return "related tag's text does not fit its length";
        }
    }
    return nullptr;
}

// A template language for the text, one of them all, by its hash.
TemplateLanguage templateLanguageFor(const QString &text)
{
    const QStringList names = templateLanguageNames();
    return *templateLanguageFromName(names.at(int(qHash(text) % uint(names.size()))));
}

// The check with every choice of options: by default, with omitted end tags
// allowed, and as XML.
void checkWith(const QString &text, const QStringList &singleTags, const QStringList &doubleTags)
{
    MarkupCheckOptions allowed;
    allowed.allowOmittedEndTags = true;
    MarkupCheckOptions xml;
    xml.xml = true;
    const struct
    {
        MarkupCheckOptions options;
        const char *name;
    } choices[] = {{{}, "by default"}, {allowed, "with omitted end tags allowed"}, {xml, "as XML"}};
    for (const auto &choice : choices) {
        const CheckResult result = checkMarkup(text, singleTags, doubleTags, choice.options);
        if (const char *why = brokenInvariant(text, result))
            fail(why, text, singleTags, doubleTags, result);
        const TextPositions positions(text);
        for (int i = 0; i < result.faults.size() && i < 4; ++i)
            faultMessage(result.faults.at(i), &positions);
        if (text.size() > referenceLimit)
            continue;
        const CheckResult expected = referenceCheck(text, singleTags, doubleTags, choice.options);
        if (result.faults != expected.faults || result.spans() != expected.spans()) {
            printResult("reference", expected);
            std::fprintf(stderr, "(%s)\n", choice.name);
            fail("engine differs from the reference check", text, singleTags, doubleTags, result);
        }
    }
    MarkupCheckOptions templated;
    templated.templateLanguage = templateLanguageFor(text);
    const CheckResult templateResult = checkMarkup(text, singleTags, doubleTags, templated);
    if (const char *why = brokenInvariant(text, templateResult))
        fail(why, text, singleTags, doubleTags, templateResult);
    const CheckResult expectedTemplate = referenceCheck(text, singleTags, doubleTags, templated);
    if (templateResult.faults != expectedTemplate.faults ||
        templateResult.spans() != expectedTemplate.spans()) {
        printResult("reference, as a template", expectedTemplate);
        fail(qPrintable(QStringLiteral("engine differs from the reference check as %1")
                            .arg(templateLanguageName(templated.templateLanguage))),
             text, singleTags, doubleTags, templateResult);
    }
}

// The byte path against the decoding path: same faults and spans, and the
// faults' lines, columns and code point offsets as TextPositions gives them.
void checkBytesWith(const char *data, int size, const QString &decoded,
                    const QStringList &singleTags, const QStringList &doubleTags)
{
    const MarkupChecker checker(singleTags, doubleTags);
    for (const TemplateLanguage language : {TemplateLanguage::None, templateLanguageFor(decoded)}) {
        const CheckResult result =
            checker.checkUtf8(data, size, MarkupChecker::Points::Listed, language);
        const CheckResult expected = checker.check(decoded, language);
        if (result.faults != expected.faults || result.spans() != expected.spans()) {
            printResult("decoded text", expected);
            fail("byte path differs from the decoded text", decoded, singleTags, doubleTags,
                 result);
        }
        if (const char *why = wrongFaultPoint(decoded, result))
            fail(why, decoded, singleTags, doubleTags, result);
    }
}

// Odd first byte: the bytes are raw UTF-16 (lone surrogates included);
// otherwise UTF-8, so that plain HTML seeds read as themselves; and UTF-8 too
// after its byte-order mark.
bool readsAsUtf8(const uint8_t *data, size_t size)
{
    return size == 0 || !(data[0] & 1) ||
           Utf8::startsWithByteOrderMark(reinterpret_cast<const char *>(data), int(size));
}

QString textOf(const uint8_t *data, size_t size)
{
    if (!readsAsUtf8(data, size)) {
        if (size < 2)
            return QString();
        std::vector<char16_t> units(size / 2);
        std::memcpy(units.data(), data, units.size() * 2);
        return QString::fromUtf16(units.data(), int(units.size()));
    }
    return QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
}

// Up to a dozen of the input's own '<...>' pieces, normalised like tags the
// user types, in their own, upper and lower case, shared out between two
// lists, so that the lists hit often, also for non-ASCII letters.
void listsFromText(const QString &text, QStringList &singleTags, QStringList &doubleTags)
{
    int from = 0;
    for (int n = 0; n < 12; ++n) {
        const int open = text.indexOf(QLatin1Char('<'), from);
        if (open < 0)
            return;
        const int close = text.indexOf(QLatin1Char('>'), open);
        const int end = close < 0 || close - open > 16 ? qMin(open + 6, text.size()) : close + 1;
        QString tag = text.mid(open, end - open);
        normalizeTag(tag);
        QString variant = n % 3 == 1 ? tag.toUpper() : n % 3 == 2 ? tag.toLower() : tag;
        (n % 4 == 3 ? singleTags : doubleTags).append(variant);
        from = open + 1;
    }
}

// A page fixed never gets worse (tests/reference/fixinvariants.h), as text
// and, where it reads as UTF-8, as the bytes brackwise-check reads.
void checkFixes(const QString &text, const uint8_t *data, size_t size)
{
    static const BuiltinSettings builtin;
    if (text.size() > fixLimit)
        return;
    const CheckResult result = builtin.checker.check(text);
    if (const char *why = brokenFixInvariant(text, builtin.settings))
        fail(why, text, builtinSingleTags(), builtinDoubleTags(), result);
    if (!readsAsUtf8(data, size))
        return;
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    if (const char *why = brokenFixInvariant(bytes, builtin.settings))
        fail(why, text, builtinSingleTags(), builtinDoubleTags(), result);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QStringList builtinSingle = builtinSingleTags();
    static const QStringList builtinDouble = builtinDoubleTags();
    const QString text = textOf(data, size);
    checkWith(text, builtinSingle, builtinDouble);
    QStringList singleTags;
    QStringList doubleTags;
    listsFromText(text, singleTags, doubleTags);
    checkWith(text, singleTags, doubleTags);
    checkFixes(text, data, size);
    if (!readsAsUtf8(data, size))
        return 0;
    const char *bytes = reinterpret_cast<const char *>(data);
    const bool valid = Utf8::isValid(bytes, int(size));
    const bool byteOrderMark = Utf8::startsWithByteOrderMark(bytes, int(size));
    if (!byteOrderMark && valid != (text.toUtf8() == QByteArray(bytes, int(size)))) {
        std::fprintf(stderr, "\n*** validity test (%d) differs from Qt's decoder\n", int(valid));
        std::abort();
    }
    if (!valid || byteOrderMark)
        return 0;
    checkBytesWith(bytes, int(size), text, builtinSingle, builtinDouble);
    checkBytesWith(bytes, int(size), text, singleTags, doubleTags);
    return 0;
}

#ifdef BRACKWISE_FUZZ_STDIN_MAIN
int main()
{
    std::vector<uint8_t> input;
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0)
        input.insert(input.end(), buffer, buffer + n);
    LLVMFuzzerTestOneInput(input.data(), input.size());
    std::puts("no difference");
    return 0;
}
#endif

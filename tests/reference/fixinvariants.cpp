/*
 * Checks the fixer against itself: it fixes a page, then compares the outcome with fresh checks,
 * with the fixes replayed as edits and with a second fix. The two public functions do this for
 * text and for raw bytes, and share the comparison of fault counts. They stop at the first rule
 * broken and return a string literal, which the caller must not free.
 */
#include "fixinvariants.h"

#include "edit.h"
#include "fixpage.h"
#include "fixrules.h"
#include "textpositions.h"
#include "utf8.h"

#include <array>

namespace {

using KindCounts = std::array<int, faultKindCount>;

KindCounts countsOf(const CheckedPage &page)
{
    KindCounts counts{};
    for (const Fault &fault : page.faults)
        ++counts[size_t(fault.kind)];
    return counts;
}

// Uses the same choice that the fixes are given below; with another one the two lists of faults
// could not be compared.
CheckedPage checked(const QString &text, const FileSettings &settings)
{
    const TextPositions lines(text);
    return checkPage(text, lines, settings, QString(), fixingChoice({}));
}

// Both tests are needed. With two faults of one kind before, and one fix and one fault of another
// kind after, the total still fits (1 + 1 = 2), but the new kind went from 0 to 1.
const char *brokenCounts(const CheckedPage &before, const CheckedPage &after, int fixCount)
{
    const KindCounts was = countsOf(before);
    const KindCounts is = countsOf(after);
    for (size_t kind = 0; kind < faultKindCount; ++kind) {
        if (is[kind] > was[kind])
            return "a fix made a fault of a kind the page had fewer of";
    }
    if (after.faults.size() + fixCount > before.faults.size())
        return "more faults and fixes than the page had faults";
    return nullptr;
}

} // namespace

const char *brokenFixInvariant(const QString &text, const FileSettings &settings)
{
    const CheckedPage before = checked(text, settings);
    const FixedText fixed =
        fixText(text, before, settings, QString(), fixingChoice({}), fixableKinds());
    if (const char *why = brokenCounts(before, fixed.page, fixed.fixes.size()))
        return why;
    if (editedText(text, fixed.fixes) != fixed.text)
        return "the fixes, made on the page as it was, make another page";
    // This must hold before the next step, which hands this page on as the check of the fixed
    // text.
    if (checked(fixed.text, settings).faults != fixed.page.faults)
        return "the fixed page's check differs from the one its fixes gave";
    const FixedText again =
        fixText(fixed.text, fixed.page, settings, QString(), fixingChoice({}), fixableKinds());
    if (!again.fixes.isEmpty())
        return "a second fix changes the page";
    return nullptr;
}

const char *brokenFixInvariant(const QByteArray &bytes, const FileSettings &settings)
{
    const FixedBytes fixed = fixBytes(bytes.constData(), bytes.size(), settings, QString(),
                                      fixingChoice({}), fixableKinds());
    if (const char *why = brokenCounts(fixed.before.page, fixed.left().page, fixed.fixes.size()))
        return why;
    if (fixed.changed() && editedBytes(bytes.constData(), bytes.size(), fixed.fixes) != fixed.bytes)
        return "the fixes, made on the bytes as they were, make other bytes";
    // The fixed bytes are used only if something changed; otherwise the page as given is what is
    // left.
    const QByteArray &left = fixed.changed() ? fixed.bytes : bytes;
    const FixedBytes again = fixBytes(left.constData(), left.size(), settings, QString(),
                                      fixingChoice({}), fixableKinds());
    if (again.changed())
        return "a second fix changes the bytes";
    // Only such bytes survive the way through QString: fromUtf8 replaces malformed sequences and
    // drops a byte order mark, so encoding the text again would give other bytes without any fault
    // of the fixes.
    if (!Utf8::startsWithByteOrderMark(bytes.constData(), bytes.size()) &&
        Utf8::isValid(bytes.constData(), bytes.size())) {
        const QString text = QString::fromUtf8(bytes.constData(), bytes.size());
        const FixedText inText = fixText(text, checked(text, settings), settings, QString(),
                                         fixingChoice({}), fixableKinds());
        if (inText.text.toUtf8() != left)
            return "the bytes fixed where they lie differ from the text fixed";
    }
    return nullptr;
}

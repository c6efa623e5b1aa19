#include "fixpage.h"

#include "faultfixes.h"
#include "placement.h"
#include "utf8.h"

#include <QCoreApplication>
#include <algorithm>
#include <deque>
#include <tuple>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("brackwise-check", text);
}

// A fault as the comparison knows it: where it starts in the text before the
// fixes, what it is, and whether it is hidden or was fixed.
struct Known
{
    int offset;
    FaultKind kind;
    const QString *tag;
    bool hidden;
    bool fixed;
};

bool comesBefore(const Known &a, const Known &b)
{
    if (a.offset != b.offset)
        return a.offset < b.offset;
    if (a.kind != b.kind)
        return a.kind < b.kind;
    return *a.tag < *b.tag;
}

bool isSame(const Known &a, const Known &b)
{
    return a.offset == b.offset && a.kind == b.kind && *a.tag == *b.tag;
}

std::vector<Known> knownFaults(const CheckedPage &page)
{
    std::vector<Known> known;
    known.reserve(size_t(page.faults.size()));
    for (int i = 0; i < page.faults.size(); ++i) {
        const Fault &fault = page.faults.at(i);
        known.push_back({fault.offset, fault.kind, &fault.tag,
                         page.suppressions.at(i).kind != FaultSuppression::None, false});
    }
    return known;
}

} // namespace

bool isNoWorse(const CheckedPage &before, const CheckedPage &after, const QVector<FaultFix> &fixes)
{
    std::vector<Known> was = knownFaults(before);
    for (const FaultFix &fix : fixes) {
        if (fix.fault >= 0)
            was[size_t(fix.fault)].fixed = true;
    }
    std::vector<Known> is = knownFaults(after);
    // The faults are listed by place, so their starts are asked in order.
    EditedOffsets offsets(fixes);
    for (Known &known : is) {
        known.offset = offsets.originalOffset(known.offset);
        if (known.offset < 0)
            return false; // in a text a fix put in
    }
    std::sort(was.begin(), was.end(), comesBefore);
    std::sort(is.begin(), is.end(), comesBefore);
    auto earlier = was.begin();
    for (const Known &now : is) {
        while (earlier != was.end() && comesBefore(*earlier, now))
            ++earlier;
        if (earlier == was.end() || !isSame(*earlier, now) || earlier->fixed ||
            (earlier->hidden && !now.hidden))
            return false;
        ++earlier;
    }
    return true;
}

QVector<FaultFix> settledFixes(const QVector<FaultFix> &candidates,
                               const std::function<bool(const QVector<FaultFix> &)> &attempt,
                               int maxChecks)
{
    QVector<FaultFix> kept;
    std::deque<std::pair<int, int>> groups; // [from, to) of candidates
    if (!candidates.isEmpty())
        groups.push_back({0, candidates.size()});
    for (int checks = 0; !groups.empty() && checks < maxChecks; ++checks) {
        const auto [from, to] = groups.front();
        groups.pop_front();
        QVector<FaultFix> trial = kept;
        for (int i = from; i < to; ++i)
            trial.append(candidates.at(i));
        trial = orderedFixes(trial);
        if (attempt(trial)) {
            kept = trial;
            continue;
        }
        if (to - from > 1) {
            const int middle = from + (to - from) / 2;
            groups.push_front({middle, to});
            groups.push_front({from, middle});
        }
    }
    return kept;
}

PageChoice fixingChoice(PageChoice choice)
{
    choice.includeSuppressed = true;
    choice.errorsOnly = false;
    return choice;
}

namespace {

// html, head and body end tags: inserted for an element of theirs, and
// removed as stray, only once the other fixes are made, on which they often
// hang (a </body> is stray while a table is open, and closes the body once it
// is closed).
bool waitsForOtherFixes(const Fault &fault)
{
    QString name = fault.tag;
    name.remove(QLatin1Char('<')).remove(QLatin1Char('/')).remove(QLatin1Char('>'));
    return name.compare(QLatin1String("html"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("head"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("body"), Qt::CaseInsensitive) == 0;
}

// Fixes in passes, each checked and settled, until no pass changes the page:
// first the fixes that wait for no other, then all of them, again while
// either kind of pass may find more. A pass's fixes are in the units of the
// page that the passes before it made; what the passes made together is
// composed into fixes of the page as it was.
//
// candidates(): the fixes of the faults of the page made so far;
// attempt(page, fixes): makes and checks the page the fixes make of it, and
// keeps it when it is no worse; adopt(): takes the page kept last, and gives
// its check and the fixes that made it, in the units to compose.
template <typename Candidates, typename Attempt, typename Adopt>
QVector<FaultFix> fixInPasses(const CheckedPage &start, Candidates candidates, Attempt attempt,
                              Adopt adopt)
{
    const int maxPasses = 6;
    QVector<FaultFix> composed;
    const CheckedPage *page = &start;
    bool changedSince[2] = {true, true}; // the page, since the last pass of each kind
    for (int pass = 0; pass < maxPasses && (changedSince[0] || changedSince[1]); ++pass) {
        const int kind = pass % 2;
        if (!changedSince[kind])
            continue;
        changedSince[kind] = false;
        QVector<FaultFix> chosen;
        for (const FaultFix &fix : candidates()) {
            if (kind == 1 || !waitsForOtherFixes(page->faults.at(fix.fault)))
                chosen.append(fix);
        }
        const QVector<FaultFix> kept = settledFixes(
            chosen, [&](const QVector<FaultFix> &fixes) { return attempt(*page, fixes); });
        if (kept.isEmpty())
            continue;
        QVector<FaultFix> made;
        page = &adopt(made);
        const std::optional<QVector<FaultFix>> both = composedFixes(composed, made);
        if (!both)
            break; // cannot be: a fix of a later pass lies in the page's own text
        composed = *both;
        changedSince[0] = changedSince[1] = true;
    }
    return composed;
}

} // namespace

FixedText fixText(const QString &text, const CheckedPage &page, const FileSettings &settings,
                  const QString &baselineKey, const PageChoice &choice,
                  const QVector<FaultKind> &kinds)
{
    FixedText fixed{text, {}, page};
    FixedText tried;
    FixedText kept;
    fixed.fixes = fixInPasses(
        page,
        [&] {
            return orderedFixes(
                faultFixes(fixed.text, fixed.page.faults, fixed.page.suppressions, kinds));
        },
        [&](const CheckedPage &before, const QVector<FaultFix> &fixes) {
            tried.text = editedText(fixed.text, fixes);
            const TextPositions lines(tried.text);
            tried.page = checkPage(tried.text, lines, settings, baselineKey, choice);
            if (!isNoWorse(before, tried.page, fixes))
                return false;
            kept = {std::move(tried.text), fixes, std::move(tried.page)};
            return true;
        },
        [&](QVector<FaultFix> &made) -> const CheckedPage & {
            fixed.text = std::move(kept.text);
            fixed.page = std::move(kept.page);
            made = std::move(kept.fixes);
            return fixed.page;
        });
    return fixed;
}

FixedText fixOne(const QString &text, const CheckedPage &page, const FaultFix &fix,
                 const FileSettings &settings, const QString &baselineKey, const PageChoice &choice)
{
    const QString tried = editedText(text, {fix});
    const TextPositions lines(tried);
    CheckedPage after = checkPage(tried, lines, settings, baselineKey, choice);
    if (!isNoWorse(page, after, {fix}))
        return {text, {}, page};
    return {tried, {fix}, std::move(after)};
}

FixedBytes fixBytes(const char *data, qint64 size, const FileSettings &settings,
                    const QString &baselineKey, const PageChoice &choice,
                    const QVector<FaultKind> &kinds)
{
    FixedBytes fixed;
    fixed.before = checkPageBytes(data, size, settings, baselineKey, choice);
    // The page made so far: its bytes (the page's own until a pass changes
    // them) and their check; and the one the last good attempt made.
    QByteArray bytes = QByteArray::fromRawData(data, int(size));
    const CheckedBytes *current = &fixed.before;
    QByteArray keptBytes;
    QVector<FaultFix> keptFixes; // in bytes
    CheckedBytes kept;
    const QString cannotPlace = tr("the fixes could not be placed in the file's bytes");
    fixed.fixes = fixInPasses(
        fixed.before.page,
        [&] {
            const CheckedPage &page = current->page;
            return orderedFixes(
                current->decoded()
                    ? faultFixes(current->text, page.faults, page.suppressions, kinds)
                    : faultFixesUtf8(bytes.constData(), bytes.size(), page.faults,
                                     page.suppressions, kinds));
        },
        [&](const CheckedPage &page, const QVector<FaultFix> &fixes) {
            QVector<FaultFix> inBytes = fixes;
            if (current->decoded()) {
                const std::optional<QVector<FaultFix>> placed =
                    placedInBytes(bytes.constData(), bytes.size(), current->text, fixes);
                if (!placed) {
                    fixed.problem = cannotPlace;
                    return false;
                }
                inBytes = *placed;
            }
            QByteArray made = editedBytes(bytes.constData(), bytes.size(), inBytes);
            CheckedBytes checked =
                checkPageBytes(made.constData(), made.size(), settings, baselineKey, choice);
            if (current->decoded() && checked.text != editedText(current->text, fixes)) {
                fixed.problem = cannotPlace;
                return false;
            }
            if (!isNoWorse(page, checked.page, fixes))
                return false;
            keptBytes = std::move(made);
            keptFixes = std::move(inBytes);
            kept = std::move(checked);
            return true;
        },
        [&](QVector<FaultFix> &made) -> const CheckedPage & {
            bytes = std::move(keptBytes);
            fixed.after = std::move(kept);
            current = &fixed.after;
            made = std::move(keptFixes);
            return fixed.after.page;
        });
    if (!fixed.fixes.isEmpty())
        fixed.bytes = std::move(bytes);
    return fixed;
}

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
    for (const FaultFix &fix : fixes)
        was[size_t(fix.fault)].fixed = true;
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

FixedText fixText(const QString &text, const CheckedPage &page, const QVector<FaultFix> &candidates,
                  const FileSettings &settings, const QString &baselineKey,
                  const PageChoice &choice)
{
    FixedText fixed{text, {}, page};
    FixedText tried;
    fixed.fixes = settledFixes(orderedFixes(candidates), [&](const QVector<FaultFix> &fixes) {
        tried.text = editedText(text, fixes);
        const TextPositions lines(tried.text);
        tried.page = checkPage(tried.text, lines, settings, baselineKey, choice);
        if (!isNoWorse(page, tried.page, fixes))
            return false;
        fixed.text = std::move(tried.text);
        fixed.page = std::move(tried.page);
        return true;
    });
    return fixed;
}

FixedBytes fixBytes(const char *data, qint64 size, const FileSettings &settings,
                    const QString &baselineKey, const PageChoice &choice,
                    const QVector<FaultKind> &kinds)
{
    FixedBytes fixed;
    fixed.before = checkPageBytes(data, size, settings, baselineKey, choice);
    const CheckedPage &page = fixed.before.page;
    const bool decoded = fixed.before.decoded();
    const QVector<FaultFix> candidates = orderedFixes(
        decoded ? faultFixes(fixed.before.text, page.faults, page.suppressions, kinds)
                : faultFixesUtf8(data, int(size), page.faults, page.suppressions, kinds));
    if (candidates.isEmpty())
        return fixed;
    fixed.fixes = settledFixes(candidates, [&](const QVector<FaultFix> &fixes) {
        QVector<FaultFix> inBytes = fixes;
        QString text;
        if (decoded) {
            const std::optional<QVector<FaultFix>> placed =
                placedInBytes(data, size, fixed.before.text, fixes);
            if (!placed) {
                fixed.problem = tr("the fixes could not be placed in the file's bytes");
                return false;
            }
            inBytes = *placed;
            text = editedText(fixed.before.text, fixes);
        }
        QByteArray bytes = editedBytes(data, int(size), inBytes);
        CheckedBytes after =
            checkPageBytes(bytes.constData(), bytes.size(), settings, baselineKey, choice);
        if (decoded && after.text != text) {
            fixed.problem = tr("the fixes could not be placed in the file's bytes");
            return false;
        }
        if (!isNoWorse(page, after.page, fixes))
            return false;
        fixed.bytes = std::move(bytes);
        fixed.after = std::move(after);
        return true;
    });
    if (decoded && !fixed.fixes.isEmpty())
        fixed.fixes = *placedInBytes(data, size, fixed.before.text, fixed.fixes);
    return fixed;
}

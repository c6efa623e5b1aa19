/*
 * Checks one page and reduces the outcome to counts and a listing in page order. The checker's
 * faults are weighed with the page's directives, the severities and the baseline, and listed then
 * counts and filters them. Bytes that are plain UTF-8 are checked as they are; others are decoded
 * to UTF-16 first, and both ways end in listed. narrowListing filters a finished page further
 * without checking it again. Throughout, faults and suppressions are parallel lists: the same
 * index means the same fault.
 */
#include "checkpage.h"

#include "directives.h"
#include "faultpoints.h"
#include "textdecoding.h"
#include "utf8.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace {

void sortByPlace(QVector<Fault> &faults, QVector<FaultSuppression> &suppressions)
{
    const auto byOffset = [](const Fault &a, const Fault &b) { return a.offset < b.offset; };
    if (std::is_sorted(faults.begin(), faults.end(), byOffset))
        return;
    // Sorts indexes rather than faults, so that one order can be applied to both lists. Offsets 7,
    // 2, 2 give the order 1, 2, 0: the stable sort leaves faults at the same offset in the order
    // they came.
    QVector<int> order(faults.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return faults.at(a).offset < faults.at(b).offset; });
    QVector<Fault> sortedFaults;
    QVector<FaultSuppression> sortedSuppressions;
    for (int i : order) {
        sortedFaults.append(faults.at(i));
        sortedSuppressions.append(suppressions.at(i));
    }
    faults = std::move(sortedFaults);
    suppressions = std::move(sortedSuppressions);
}

bool isListed(bool hidden, bool warning, const PageChoice &choice)
{
    return !(hidden && !choice.includeSuppressed) && !(warning && choice.errorsOnly);
}

// Counts what is not hidden and lists what the choice shows.
CheckedPage listed(const PageFaults &page, const SeverityTable &severity, const PageChoice &choice)
{
    CheckedPage checked;
    checked.unbaselined = page.unbaselined;
    for (int i = 0; i < page.faults.size(); ++i) {
        const bool warning = severity.isWarning(page.faults.at(i).kind);
        const bool hidden = page.isHidden(i);
        // Counted before the filter, so the totals do not depend on the choice: with errorsOnly
        // the warnings are missing from the list but still in warningCount.
        if (!hidden)
            ++(warning ? checked.warningCount : checked.errorCount);
        if (!isListed(hidden, warning, choice))
            continue;
        checked.faults.append(page.faults.at(i));
        checked.suppressions.append(page.suppressions.at(i));
    }
    sortByPlace(checked.faults, checked.suppressions);
    return checked;
}

PageFaultChoice pageFaultChoice(const PageChoice &choice)
{
    return {choice.reportUnusedDirectives, choice.baselineAll, choice.countForBaseline};
}

} // namespace

CheckedPage checkPage(const QString &text, const FaultPositions &lines,
                      const FileSettings &settings, const QString &baselineKey,
                      const PageChoice &choice)
{
    // The settings must hold both a checker and a baseline, as neither pointer is tested here.
    CheckResult result = settings.checker->check(text, {choice.language, choice.xml});
    const PageFaults page =
        pageFaults(std::move(result.faults), findDirectives(text, lines), lines, settings.severity,
                   *settings.baseline, baselineKey, pageFaultChoice(choice));
    return listed(page, settings.severity, choice);
}

// Can only take entries away, so the page must have been listed with a choice at least as wide.
// The counts stay as they are, because they cover the whole page already.
void narrowListing(CheckedPage &page, const SeverityTable &severity, const PageChoice &choice)
{
    // With this choice isListed accepts every fault, so there is nothing to remove.
    if (!choice.errorsOnly && choice.includeSuppressed)
        return;
    int kept = 0;
    for (int i = 0; i < page.faults.size(); ++i) {
        const bool hidden = page.suppressions.at(i).kind != FaultSuppression::None;
        if (!isListed(hidden, severity.isWarning(page.faults.at(i).kind), choice))
            continue;
        // kept never runs ahead of i, so an entry is overwritten only after it has been looked at.
        page.faults[kept] = page.faults.at(i);
        page.suppressions[kept] = page.suppressions.at(i);
        ++kept;
    }
    page.faults.resize(kept);
    page.suppressions.resize(kept);
}

CheckedPage checkPageUtf8(const char *data, int size, const FileSettings &settings,
                          const QString &baselineKey, const PageChoice &choice)
{
    // A report shows no spans: they are not even turned into UTF-16.
    CheckResult result =
        settings.checker->checkUtf8(data, size, MarkupChecker::Points::Listed,
                                    {choice.language, choice.xml}, MarkupChecker::Spans::Dropped);
    QVector<TextPoint> points = std::move(result.faultPoints);
    const QVector<Directive> directives = findDirectives(data, size);
    const PageFaults page =
        pageFaults(std::move(result.faults), directives, FaultPoints(points), settings.severity,
                   *settings.baseline, baselineKey, pageFaultChoice(choice), &points);
    CheckedPage checked = listed(page, settings.severity, choice);
    checked.points = std::move(points);
    return checked;
}

CheckedBytes checkPageBytes(const char *data, qint64 size, const FileSettings &settings,
                            const QString &baselineKey, const PageChoice &choice,
                            const std::function<void(qint64)> &doneBefore)
{
    CheckedBytes checked;
    // A byte order mark or an invalid sequence sends the page through decoding instead.
    if (!Utf8::startsWithByteOrderMark(data, size) && Utf8::isValid(data, size)) {
        checked.page = checkPageUtf8(data, int(size), settings, baselineKey, choice);
        // The points move out of the page, so they are to be read from checked.points, which is
        // filled only on this path.
        checked.points.emplace(std::move(checked.page.points));
        return checked;
    }
    checked.text = decodeMarkupText(data, size, doneBefore);
    // The positions are built from the decoded text, so the text has to be in place first.
    checked.textPositions.emplace(checked.text);
    checked.page = checkPage(checked.text, *checked.textPositions, settings, baselineKey, choice);
    return checked;
}

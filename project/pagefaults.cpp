/*
 * Settles which faults of a page are reported and which of those are hidden. Kinds that are off
 * are dropped, directives are matched against what remains, the directives' own faults are
 * appended, and the baseline comes last. Faults and suppressions are parallel lists, where one
 * index names the same fault in both, so the steps must keep their order.
 */
#include "pagefaults.h"

#include <algorithm>

namespace {

// The faults of the directives themselves: those that name what does not
// exist, and when asked those that hide nothing.
void addDirectiveFaults(const QVector<Directive> &directives, const DirectiveMatch &match,
                        bool reportUnused, QVector<Fault> &faults, QVector<TextPoint> *points)
{
    const auto add = [&](const Directive &d, FaultKind kind, const QString &tag) {
        faults.append({kind, d.start.offset, d.after.offset - d.start.offset, tag, {}, {}});
        if (points)
            *points << d.start << d.after;
    };
    for (const Directive &d : directives) {
        if (!d.problem.isEmpty())
            add(d, FaultKind::InvalidDirective, d.unknownWord);
    }
    if (reportUnused) {
        for (int index : unusedDirectives(directives, match))
            add(directives.at(index), FaultKind::UnusedDirective, directives.at(index).words);
    }
    if (points) {
        // Unused directives are added in a second pass, so one at offset 10 can land behind an
        // invalid one at offset 50.
        std::sort(points->begin(), points->end(),
                  [](const TextPoint &a, const TextPoint &b) { return a.offset < b.offset; });
    }
}

void dropKindsOff(QVector<Fault> &faults, const SeverityTable &severity)
{
    faults.erase(
        std::remove_if(faults.begin(), faults.end(),
                       [&](const Fault &f) { return severity.of(f.kind) == Severity::Off; }),
        faults.end());
}

} // namespace

PageFaults pageFaults(QVector<Fault> faults, const QVector<Directive> &directives,
                      const FaultPositions &positions, const SeverityTable &severity,
                      const Baseline &baseline, const QString &baselineKey,
                      const PageFaultChoice &choice, QVector<TextPoint> *points)
{
    PageFaults page;
    dropKindsOff(faults, severity);
    // Matched after the first drop, so no directive is matched to a fault whose kind is off.
    const DirectiveMatch match = matchDirectives(directives, faults, positions);
    page.suppressions.resize(faults.size());
    for (int i = 0; i < faults.size(); ++i) {
        if (match.hiddenBy.at(i) >= 0)
            page.suppressions[i] = {FaultSuppression::InSource,
                                    directives.at(match.hiddenBy.at(i)).reason};
    }
    addDirectiveFaults(directives, match, choice.reportUnusedDirectives, faults, points);
    // Only appended faults can go here, as the earlier ones passed the same table above: their
    // indexes, and so their suppressions, stay put. The resize gives the appended ones None.
    dropKindsOff(faults, severity);
    page.suppressions.resize(faults.size());

    QVector<bool> hidden(faults.size());
    for (int i = 0; i < faults.size(); ++i)
        hidden[i] = page.isHidden(i);
    // Counted before the baseline is applied, so hidden marks the in-source suppressions alone.
    if (choice.countForBaseline)
        page.unbaselined = countFaults(faults, hidden);
    if (!baselineKey.isEmpty()) {
        const QVector<bool> byBaseline =
            choice.baselineAll ? QVector<bool>(faults.size(), true)
                               : hiddenByBaseline(baseline, baselineKey, faults, hidden);
        // A fault that a directive already hides keeps that suppression and its reason, even with
        // baselineAll.
        for (int i = 0; i < faults.size(); ++i) {
            if (!hidden.at(i) && byBaseline.at(i))
                page.suppressions[i] = {FaultSuppression::External, QString()};
        }
    }
    page.faults = std::move(faults);
    return page;
}

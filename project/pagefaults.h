#pragma once

#include "baseline.h"
#include "directives.h"
#include "fault.h"
#include "faultpositions.h"
#include "linecolumn.h"
#include "severity.h"

#include <QString>
#include <QVector>

// How a fault was hidden: by a directive in the page (with its reason) or by
// the baseline.
struct FaultSuppression
{
    enum Kind { None, InSource, External };
    Kind kind = None;
    QString justification;
};

struct PageFaultChoice
{
    bool reportUnusedDirectives = false;
    bool baselineAll = false;      // the baseline hides every fault: --suppress-all
    bool countForBaseline = false; // fill PageFaults::unbaselined
};

// The faults of one page as its project reports them, the check's order kept
// and the directives' own faults after them.
struct PageFaults
{
    QVector<Fault> faults;                  // the kinds that are not off
    QVector<FaultSuppression> suppressions; // one per fault
    Baseline::Counts unbaselined;           // what a baseline of the page would count, when asked

    bool isHidden(int fault) const { return suppressions.at(fault).kind != FaultSuppression::None; }
};

// Applies, in this order: the severities (kinds that are off leave), the
// directives (with the faults of directives that name what does not exist,
// and of unused ones when asked), then the baseline's counts for baselineKey
// (none when the key is empty). When points is given (the faults' points of
// a check of UTF-8 bytes), the points of the directives' faults are added to
// it, in order.
PageFaults pageFaults(QVector<Fault> faults, const QVector<Directive> &directives,
                      const FaultPositions &positions, const SeverityTable &severity,
                      const Baseline &baseline, const QString &baselineKey,
                      const PageFaultChoice &choice, QVector<TextPoint> *points = nullptr);

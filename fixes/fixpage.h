#pragma once

#include "checkpage.h"
#include "edit.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <functional>

// Whether the page that ordered fixes made is no worse than it was: each
// fault that its check finds was found at the same place before (kind, tag
// and start, the start moved by the edits before it), was not fixed, and is
// hidden if it was hidden; a fault found before may be gone. Both checks list
// the hidden faults too (PageChoice::includeSuppressed), and tell every
// warning (no PageChoice::errorsOnly).
bool isNoWorse(const CheckedPage &before, const CheckedPage &after, const QVector<FaultFix> &fixes);

// Which fixes to make: each attempt makes the page with the fixes it is
// given (ordered) and checks it, and says whether it is no worse. All of
// them when they are; otherwise, group by group, each group that is, on top
// of those kept so far, halving a group that is not; at most maxChecks
// attempts. The last attempt that succeeded holds the page to keep.
QVector<FaultFix> settledFixes(const QVector<FaultFix> &candidates,
                               const std::function<bool(const QVector<FaultFix> &)> &attempt,
                               int maxChecks = 32);

// The choice of a check to fix from: every warning, every hidden fault listed.
PageChoice fixingChoice(PageChoice choice);

// A text fixed: the fixes made, in the order they apply, in its UTF-16 code
// units, and the
// check of the text they made (the same text when there were none).
struct FixedText
{
    QString text;
    QVector<FaultFix> fixes;
    CheckedPage page; // listed as fixingChoice lists
};

// Fixes the faults of the kinds given among those of page, the check of text
// with the settings and choice given (the choice as fixingChoice makes it),
// in passes: first the fixes that wait for no other (an html, head or body
// end tag waits for the others), then all, again while a pass changes the
// page. The fixes are those of the text as it was, in the order they apply.
FixedText fixText(const QString &text, const CheckedPage &page, const FileSettings &settings,
                  const QString &baselineKey, const PageChoice &choice,
                  const QVector<FaultKind> &kinds);

// The one fix made, when it leaves the page no worse; else none, and the
// text as it was.
FixedText fixOne(const QString &text, const CheckedPage &page, const FaultFix &fix,
                 const FileSettings &settings, const QString &baselineKey,
                 const PageChoice &choice);

// A page given as bytes, fixed in those bytes: everything but the edits stays
// as it was, the encoding, a byte-order mark, the line ends, bytes that are no
// UTF-8 and every other byte.
struct FixedBytes
{
    CheckedBytes before;     // the check of the bytes as they were
    QByteArray bytes;        // the bytes fixed; empty when no fix is made
    QVector<FaultFix> fixes; // the fixes made, in order, as edits of the bytes as they were
    CheckedBytes after;      // the check of the bytes fixed, when a fix is made
    QString problem;         // why fixes found could not be placed in the bytes; empty: none

    bool changed() const { return !fixes.isEmpty(); }
    // What is left: after, or before when nothing changed.
    const CheckedBytes &left() const { return changed() ? after : before; }
};

// kinds: the fault kinds to fix; choice: as fixingChoice makes it. In passes,
// as fixText. In passes,
// as fixText.
FixedBytes fixBytes(const char *data, qint64 size, const FileSettings &settings,
                    const QString &baselineKey, const PageChoice &choice,
                    const QVector<FaultKind> &kinds);

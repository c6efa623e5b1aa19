#pragma once

#include "edit.h"
#include "fault.h"
#include "pagefaults.h"

#include <QStringView>
#include <QVector>

// The fixes the rules give for a checked page's faults: one for each fault of
// a kind in kinds that has a fix, that no directive or baseline hides, and
// whose tag is plain enough that its fix is sure: a closing tag with nothing
// but white space before its '>', an element name of letters, digits and
// "-_.:" (or beyond ASCII), an end tag inserted before a tag or at the end of
// the text. Nothing checks here that they make the page better; fixpage.h
// does. suppressions: one per fault, as the page's check gives them.
QVector<FaultFix> faultFixes(QStringView text, const QVector<Fault> &faults,
                             const QVector<FaultSuppression> &suppressions,
                             const QVector<FaultKind> &kinds);

// The same for well-formed UTF-8 without a byte-order mark, checked where it
// lies: the edits are in its bytes, their text offsets in UTF-16 code units
// as the faults' are.
QVector<FaultFix> faultFixesUtf8(const char *data, int size, const QVector<Fault> &faults,
                                 const QVector<FaultSuppression> &suppressions,
                                 const QVector<FaultKind> &kinds);

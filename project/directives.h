#pragma once

#include "fault.h"
#include "faultpositions.h"
#include "linecolumn.h"

#include <QString>
#include <QVector>

// A suppression written in a page, in a closed HTML comment:
//   <!-- brackwise-disable-next-line -->   the line after the comment's end
//   <!-- brackwise-disable-line -->        the line the comment starts on
//   <!-- brackwise-disable --> ... <!-- brackwise-enable -->
//   <!-- brackwise-disable-file -->
// each with an optional list of fault kinds, separated by blanks or commas
// (none: every kind), then an optional "-- reason".
struct Directive
{
    enum Form { DisableNextLine, DisableLine, Disable, Enable, DisableFile };

    Form form;
    QVector<FaultKind> kinds; // empty: every kind
    QString reason;
    QString words;       // the directive as written, without the reason, for messages
    TextPoint start;     // the comment's '<'
    TextPoint after;     // just after the comment's last '>'
    QString problem;     // what is wrong with it; such a directive suppresses nothing
    QString unknownWord; // the directive or kind that does not exist

    bool covers(FaultKind kind) const { return kinds.isEmpty() || kinds.contains(kind); }
};

// The directives of a text, in text order. Comments are found as the check
// finds them: from "<!--" to the next "-->", and only closed ones count.
QVector<Directive> findDirectives(const QString &text);
// The same with the text's positions already made.
QVector<Directive> findDirectives(const QString &text, const FaultPositions &positions);
// The same for well-formed UTF-8; columns count code points.
QVector<Directive> findDirectives(const char *data, int size);

// Which faults the directives hide: for each fault the index of the directive
// that hides it, or -1; and which directives hid at least one. A fault
// belongs to the line and column where its mark starts.
struct DirectiveMatch
{
    QVector<int> hiddenBy; // one per fault
    QVector<bool> used;    // one per directive
};

DirectiveMatch matchDirectives(const QVector<Directive> &directives, const QVector<Fault> &faults,
                               const FaultPositions &positions);

// The directives that hid nothing: every form but brackwise-enable, and those
// with a problem, whose problem is reported instead.
QVector<int> unusedDirectives(const QVector<Directive> &directives, const DirectiveMatch &match);

#pragma once

#include "edit.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// What ordered fixes change in a page, as a unified diff with three lines of
// context that git apply and patch -p1 take: "--- a/PATH", "+++ b/PATH"
// (PATH as git quotes a name with a quote, a backslash, a control byte or a
// byte beyond ASCII, and with '/' between folders), then the hunks. Lines
// end at each '\n' byte, so that a line keeps its '\r' and the bytes of any
// encoding pass as they are; a last line without its '\n' is marked "\ No
// newline at end of file". before: the page's bytes; fixes: edits of them.
QByteArray unifiedDiff(const QString &path, const QByteArray &before,
                       const QVector<FaultFix> &fixes);

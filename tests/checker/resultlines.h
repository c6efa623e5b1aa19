#pragma once

#include "checkresult.h"

#include <QStringList>

// A check's result as lines to compare and to read in a failure message.

// "unclosed-element 0+3 <p>": kind, offset+length, tag; then the tags the
// fault names, " of <p>@0" for the element and " by <div>@9" for the tag that
// ended it; in order of detection.
QStringList faultLines(const CheckResult &result);

// "comment 0+14", or "error 0+3 #0" for the mark of fault 0; in order of
// application.
QStringList spanLines(const CheckResult &result);

// The unit written count times.
QString repeated(const QString &unit, int count);

#pragma once

#include "checkresult.h"
#include "linecolumn.h"

#include <QString>
#include <QVector>

// What is wrong with the fault points the byte path gave in a result, judged
// by TextPositions of the decoded text: a point whose line, column or code
// point offset differs, points out of order, or a fault's start or end without
// a point. Null when nothing is.
const char *wrongFaultPoint(const QString &decoded, const CheckResult &result);

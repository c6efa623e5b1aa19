#pragma once

#include "checkresult.h"

#include <QString>
#include <QStringView>

// The first two passes; the conventions of the scanner are in tagscanner.h.

namespace MaskingPasses {

// The comment pass ("<!--" ... "-->") and the instruction pass ("<?" ...
// "?>"): each closed construct is blanked with '.' and marked; one without
// its closing marker is a fault marked and blanked to the end of the text.
void blankComments(QString &work, CheckResult &result);
void blankInstructions(QString &work, CheckResult &result);

} // namespace MaskingPasses

#pragma once

#include "checkresult.h"

#include <QString>
#include <QStringView>

// Scanner conventions (maskingpasses, tagscanner, elementmatcher):
// - Offsets and lengths are UTF-16 code units of the checked text, the same
//   numbers in the working text and in the caller's text: blanking writes one
//   '.' for one code unit and never moves anything.
// - Character tests are plain comparisons with ASCII code units ('<', '>',
//   ' ', '!', '?', '-', '/'); nothing depends on the locale. Letter case is
//   folded only in tag list look-ups, the way Qt compares ignoring case.
// - Every search starts where the previous one of its pass stopped, or is
//   bounded by the tag it belongs to, so each pass reads the text once; long
//   runs are found eight units a step (CharSearch).
// - Faults and spans are plain data appended to one CheckResult in the order
//   they are found; nothing is formatted or translated here.

namespace MaskingPasses {

// The comment pass ("<!--" ... "-->") and the instruction pass ("<?" ...
// "?>"): each closed construct is blanked with '.' and marked; one without
// its closing marker is a fault marked and blanked to the end of the text.
void blankComments(QString &work, CheckResult &result);
void blankInstructions(QString &work, CheckResult &result);

} // namespace MaskingPasses

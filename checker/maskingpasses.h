#pragma once

#include "blankedranges.h"
#include "checkresult.h"
#include "unitview.h"

// The first two passes; the conventions of the scanner are in tagscanner.h.

namespace MaskingPasses {

// The comment pass ("<!--" ... "-->"), then the instruction pass ("<?" ...
// "?>") over what the comments leave: each closed construct is marked; one
// without its closing marker is a fault marked to the end of the text. What
// both passes blank comes back as ranges; the text is not written.
template <typename Unit>
BlankedRanges blankCommentsAndInstructions(UnitView<Unit> text, CheckResult &result);

} // namespace MaskingPasses

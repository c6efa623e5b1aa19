#pragma once

#include "blankedranges.h"
#include "checkresult.h"
#include "unitview.h"

#include "templatelanguage.h"

// The first three passes; the conventions of the scanner are in tagscanner.h.

namespace MaskingPasses {

// The template pass (templatesyntax.h), the comment pass ("<!--" ... "-->")
// over what it leaves, then the instruction pass ("<?" ... "?>") over what
// both leave: each closed comment and instruction is marked; one without its
// closing marker is a fault marked to the end of the text. What the passes
// blank comes back as ranges; the text is not written.
template <typename Unit>
BlankedRanges blankConstructs(UnitView<Unit> text, TemplateLanguage language, CheckResult &result);

} // namespace MaskingPasses

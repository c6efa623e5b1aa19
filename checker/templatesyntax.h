#pragma once

#include "blankedranges.h"
#include "checkresult.h"
#include "templatelanguage.h"
#include "unitview.h"

#include <vector>

// The template pass, the first of the masking passes; the conventions of the
// scanner are in tagscanner.h.
namespace TemplateSyntax {

// Finds the constructs of the template language in one pass over the text
// ({{ ... }}, {% ... %}, <% ... %> and their kin). Each closed one comes back
// as a range that the later passes read as white space, so that it hides
// everything in it and a construct inside a tag ends the tag's name there:
// <li{% if x %} class="a"{% endif %}> is the tag <li>. Closed constructs are
// not marked. One without its end is a fault marked to the end of the text
// (of the template block for Vue), which it blanks. The contents of raw
// blocks ({% raw %}, {% verbatim %}, {{{{raw}}}}) stay text; a comment block
// ({% comment %}) is blanked whole. For Vue, only the template block is
// checked: everything outside it is blanked too.
template <typename Unit>
std::vector<Range> blankTemplateSyntax(UnitView<Unit> text, TemplateLanguage language,
                                       CheckResult &result);

// Whether the language lets every tag end itself with "/>" and names its
// components with a capital first letter (Vue).
inline bool hasComponents(TemplateLanguage language)
{
    return language == TemplateLanguage::Vue;
}

} // namespace TemplateSyntax

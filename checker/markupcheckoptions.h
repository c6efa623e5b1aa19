#pragma once

#include "templatelanguage.h"

// Choices of a check beyond its tag lists; every field has the window's
// behaviour by default.
struct MarkupCheckOptions
{
    // The elements whose end tag HTML lets one leave out (li, p, td, ...) are
    // never reported as unclosed; a stray closing tag is still a fault.
    bool allowOmittedEndTags = false;
    // The template language whose syntax is blanked before the HTML is
    // checked (templatesyntax.h).
    TemplateLanguage templateLanguage = TemplateLanguage::None;
};

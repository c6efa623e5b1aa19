#pragma once

#include "templatelanguage.h"

// Choices of a check beyond its tag lists; every field has the window's
// behaviour by default.
struct MarkupCheckOptions
{
    // The elements whose end tag HTML lets one leave out (li, p, td, ...) are
    // never reported when HTML ends them without it; a stray closing tag is
    // still a fault.
    bool allowOmittedEndTags = false;
    // The template language whose syntax is blanked before the HTML is
    // checked (templatesyntax.h).
    TemplateLanguage templateLanguage = TemplateLanguage::None;
    // The text is XML (an .xhtml file): tags pair in exact letter case, every
    // element needs its end tag, and "/>" ends any element. A text whose first
    // characters other than white space are "<?xml" is XML in any case.
    bool xml = false;
};

// How one text is written, when that differs from the checker's options: its
// template language, and whether it is XML (see MarkupCheckOptions).
struct TextSyntax
{
    TextSyntax(TemplateLanguage language = TemplateLanguage::None, bool xml = false)
        : language(language), xml(xml)
    {
    }
    TemplateLanguage language;
    bool xml;
};

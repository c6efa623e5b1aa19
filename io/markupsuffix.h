#pragma once

#include "templatelanguage.h"

#include <QLatin1String>
#include <Qt>

#include <optional>

// The endings, in any letter case, of the files that hold pages: those
// brackwise-check looks for in a directory and brackwise-lsp checks.
inline const char *const markupSuffixes[] = {".html", ".htm", ".xhtml"};

// For any of Qt's strings with endsWith(QLatin1String, Qt::CaseSensitivity),
// so that a name read from a directory need not be decoded first.
template <typename Name> bool hasMarkupSuffix(const Name &name)
{
    for (const char *suffix : markupSuffixes) {
        if (name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Whether the file is XML (an .xhtml file, in any letter case), which the
// check reads in exact case and with "/>" ending any element.
template <typename Name> bool hasXmlSuffix(const Name &name)
{
    return name.endsWith(QLatin1String(".xhtml"), Qt::CaseInsensitive);
}

// The endings, in any letter case, of the files of each template language.
// brackwise-check finds them in a directory only when brackwise.toml or
// --include asks for them.
struct TemplateSuffix
{
    const char *suffix;
    TemplateLanguage language;
};

inline const TemplateSuffix templateSuffixes[] = {
    {".jinja", TemplateLanguage::Jinja},       {".jinja2", TemplateLanguage::Jinja},
    {".j2", TemplateLanguage::Jinja},          {".njk", TemplateLanguage::Nunjucks},
    {".twig", TemplateLanguage::Twig},         {".liquid", TemplateLanguage::Liquid},
    {".hbs", TemplateLanguage::Handlebars},    {".handlebars", TemplateLanguage::Handlebars},
    {".mustache", TemplateLanguage::Mustache}, {".erb", TemplateLanguage::Erb},
    {".ejs", TemplateLanguage::Ejs},           {".php", TemplateLanguage::Php},
    {".vue", TemplateLanguage::Vue},           {".tmpl", TemplateLanguage::Go},
    {".gohtml", TemplateLanguage::Go},
};

template <typename Name> std::optional<TemplateLanguage> templateLanguageOfSuffix(const Name &name)
{
    for (const TemplateSuffix &entry : templateSuffixes) {
        if (name.endsWith(QLatin1String(entry.suffix), Qt::CaseInsensitive))
            return entry.language;
    }
    return std::nullopt;
}

#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The template languages whose own syntax the check reads, so that it sees the
// HTML in a template. None checks the text as plain HTML.
enum class TemplateLanguage {
    None,
    Django,
    Jinja,
    Nunjucks,
    Twig,
    Liquid,
    Handlebars,
    Mustache,
    Erb,
    Ejs,
    Go,
    Php,
    Vue,
};

// The languages' names as users write them ("django", "go", ...; "html" for
// None), in a fixed order for help texts.
QStringList templateLanguageNames();
QString templateLanguageName(TemplateLanguage language);
// Letter case ignored; nothing for a name that is none of them.
std::optional<TemplateLanguage> templateLanguageFromName(const QString &name);

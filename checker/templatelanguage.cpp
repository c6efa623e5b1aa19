/*
 * Turns template languages into the names users write and back, with one table that all three
 * functions scan from the top.
 */
#include "templatelanguage.h"

namespace {

struct LanguageName
{
    TemplateLanguage language;
    const char *name;
};

// The rows' order is the order of templateLanguageNames(). A new enumerator needs a row here, or
// it has no name and no name finds it.
const LanguageName languageNames[] = {
    {TemplateLanguage::None, "html"},
    {TemplateLanguage::Django, "django"},
    {TemplateLanguage::Jinja, "jinja"},
    {TemplateLanguage::Nunjucks, "nunjucks"},
    {TemplateLanguage::Twig, "twig"},
    {TemplateLanguage::Liquid, "liquid"},
    {TemplateLanguage::Handlebars, "handlebars"},
    {TemplateLanguage::Mustache, "mustache"},
    {TemplateLanguage::Erb, "erb"},
    {TemplateLanguage::Ejs, "ejs"},
    {TemplateLanguage::Go, "go"},
    {TemplateLanguage::Php, "php"},
    {TemplateLanguage::Vue, "vue"},
};

} // namespace

QStringList templateLanguageNames()
{
    QStringList names;
    for (const LanguageName &entry : languageNames)
        names.append(QLatin1String(entry.name));
    return names;
}

QString templateLanguageName(TemplateLanguage language)
{
    for (const LanguageName &entry : languageNames) {
        if (entry.language == language)
            return QLatin1String(entry.name);
    }
    // Reached only by a value without a row; None has one and gives "html".
    return QString();
}

std::optional<TemplateLanguage> templateLanguageFromName(const QString &name)
{
    for (const LanguageName &entry : languageNames) {
        // The whole name must match: "DJANGO" finds Django, "djan" nothing. "html" gives an
        // optional holding None, which is not nullopt.
        if (name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return entry.language;
    }
    return std::nullopt;
}

/*
 * Settles a file's template language by asking its sources in order and stopping at the first that
 * answers.
 */
#include "templatechoice.h"

#include "markupsuffix.h"

#include <QFileInfo>

TemplateLanguage templateLanguageOf(const QString &path, const ProjectConfig *config,
                                    std::optional<TemplateLanguage> chosen)
{
    if (chosen)
        return *chosen;
    if (path.isEmpty())
        return TemplateLanguage::None;
    // The configuration is asked with an absolute path, so a relative one is first resolved
    // against the current directory.
    if (config) {
        if (std::optional<TemplateLanguage> language =
                config->templateLanguageOf(QFileInfo(path).absoluteFilePath()))
            return *language;
    }
    return templateLanguageOfSuffix(path).value_or(TemplateLanguage::None);
}

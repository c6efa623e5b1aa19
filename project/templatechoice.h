#pragma once

#include "projectconfig.h"
#include "templatelanguage.h"

#include <QString>
#include <optional>

// The template language a file is checked as, for brackwise-check and
// brackwise-lsp alike: the one chosen for every file (--template, or the
// editor's language id), else the last glob of the configuration's template
// table that matches the file, else the language of the file's suffix, else
// plain HTML. path may be empty (standard input without a name).
TemplateLanguage templateLanguageOf(const QString &path, const ProjectConfig *config,
                                    std::optional<TemplateLanguage> chosen);

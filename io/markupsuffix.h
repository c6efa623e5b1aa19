#pragma once

#include <QLatin1String>
#include <Qt>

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

#pragma once

#include "taglists.h"

#include <QString>
#include <optional>

// The file default.txt in directory.
QString defaultTagListFile(const QString &directory);

// The tag lists in force, as the window, brackwise-check and brackwise-lsp
// choose them: those of the tag list file named, when one is (they replace the
// built-in lists); otherwise the built-in lists merged with the file
// default.txt in directory, when there is one; with no directory either, the
// built-in lists. Nothing, with the reason in error, when the named file
// cannot be read or is no tag list file. A default.txt that cannot be read
// merges nothing.
std::optional<TagLists> tagListsInForce(const std::optional<QString> &namedFile,
                                        const QString &directory, QString &error);

// The two lists of a tag list file, as Load reads them; nothing, with the
// reason in error, when the file cannot be read or is not the content asked
// for.
std::optional<TagLists> tagListsOfFile(const QString &fileName, QString &error,
                                       TagListContent content = TagListContent::AnyText);

#pragma once

#include "taglists.h"

#include <QString>
#include <optional>

// The file default.txt in directory.
QString defaultTagListFile(const QString &directory);

// The lists the window starts with: the built-in lists merged with the file
// default.txt in directory, when there is one.
TagLists startingTagLists(const QString &directory);

// The two lists of a tag list file, as Load reads them; nothing, with the
// reason in error, when the file cannot be read.
std::optional<TagLists> tagListsOfFile(const QString &fileName, QString &error);

#pragma once

#include "taglistfile.h"

#include <QStringList>
#include <optional>

struct TagLists
{
    QStringList singleTags;
    QStringList doubleTags;
};

// The lists a reset puts in force: the built-in lists as they are when there
// is no tag list file, otherwise the file's tags merged into them (each tag
// leaves the other list, then is appended unless its list already holds it).
TagLists mergeTagListFile(const QStringList &defaultSingleTags,
                          const QStringList &defaultDoubleTags,
                          const std::optional<TagListLines> &file);

// The lists with the added tags merged into them as a reset merges a tag list
// file's.
TagLists mergeTags(TagLists lists, const TagLists &added);

// The lists a Load puts in force: the file's two lines as they are, with
// duplicates and tags that stand on both lines kept.
TagLists tagListsFromFile(const TagListLines &file);

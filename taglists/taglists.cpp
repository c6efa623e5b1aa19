#include "taglists.h"

#include "tags.h"

TagLists mergeTagListFile(const QStringList &defaultSingleTags,
                          const QStringList &defaultDoubleTags,
                          const std::optional<TagListLines> &file)
{
    TagLists lists{defaultSingleTags, defaultDoubleTags};
    if (!file)
        return lists;
    const TagLists fromFile = tagListsFromFile(*file);
    removeTags(fromFile.singleTags, lists.doubleTags);
    removeTags(fromFile.doubleTags, lists.singleTags);
    appendTagsWithoutDuplicates(lists.singleTags, fromFile.singleTags);
    appendTagsWithoutDuplicates(lists.doubleTags, fromFile.doubleTags);
    return lists;
}

TagLists tagListsFromFile(const TagListLines &file)
{
    return {tagsFromText(file.singleLine), tagsFromText(file.doubleLine)};
}

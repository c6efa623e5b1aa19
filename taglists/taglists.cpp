/*
 * Merges tag lists and turns a tag list file's two lines into lists; without a file the defaults
 * pass through unchanged.
 */
#include "taglists.h"

#include "tags.h"

TagLists mergeTagListFile(const QStringList &defaultSingleTags,
                          const QStringList &defaultDoubleTags,
                          const std::optional<TagListLines> &file)
{
    TagLists lists{defaultSingleTags, defaultDoubleTags};
    if (!file)
        return lists;
    return mergeTags(lists, tagListsFromFile(*file));
}

TagLists mergeTags(TagLists lists, const TagLists &added)
{
    // Removal touches only the old lists: an added single <p> leaves the double tags, but a tag
    // added to both lists ends up in both.
    removeTags(added.singleTags, lists.doubleTags);
    removeTags(added.doubleTags, lists.singleTags);
    appendTagsWithoutDuplicates(lists.singleTags, added.singleTags);
    appendTagsWithoutDuplicates(lists.doubleTags, added.doubleTags);
    return lists;
}

TagLists tagListsFromFile(const TagListLines &file)
{
    return {tagsFromText(file.singleLine), tagsFromText(file.doubleLine)};
}

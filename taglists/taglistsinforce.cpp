/*
 * Picks the source of the tag lists: a named file, else the built-in lists merged with
 * default.txt, else the built-in lists alone. In tagListsInForce only a named file can fail, and
 * tagListsOfFile then fills error.
 */
#include "taglistsinforce.h"

#include "builtintags.h"
#include "taglistfile.h"

#include <QCoreApplication>
#include <QDir>

QString defaultTagListFile(const QString &directory)
{
    return QDir(directory).filePath(QStringLiteral("default.txt"));
}

std::optional<TagLists> tagListsInForce(const std::optional<QString> &namedFile,
                                        const QString &directory, QString &error)
{
    if (namedFile)
        return tagListsOfFile(*namedFile, error, TagListContent::TagLists);
    if (directory.isEmpty())
        return TagLists{builtinSingleTags(), builtinDoubleTags()};
    // A default.txt that cannot be read merges nothing: the built-in lists hold.
    QString unreadable;
    // Read as AnyText, so a default.txt of one line still merges; its missing second line adds the
    // tag <> to the double tags.
    return mergeTagListFile(builtinSingleTags(), builtinDoubleTags(),
                            readTagListFile(defaultTagListFile(directory), unreadable));
}

std::optional<TagLists> tagListsOfFile(const QString &fileName, QString &error,
                                       TagListContent content)
{
    QString reason;
    const std::optional<TagListLines> file = readTagListFile(fileName, reason, content);
    if (!file) {
        // Both arguments are filled in one call, so a "%2" in the file name stays as it is.
        error = QCoreApplication::translate("brackwise", "cannot read tag list '%1': %2")
                    .arg(fileName, reason);
        return std::nullopt;
    }
    return tagListsFromFile(*file);
}

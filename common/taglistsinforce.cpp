/*
 * Locates and reads tag lists, either default.txt merged into the built-in lists or a named file
 * on its own. Only the named file reports a read failure to the caller.
 */
#include "taglistsinforce.h"

#include "builtintags.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

QString defaultTagListFile(const QString &directory)
{
    return QDir(directory).filePath(QStringLiteral("default.txt"));
}

TagLists startingTagLists(const QString &directory)
{
    return mergeTagListFile(builtinSingleTags(), builtinDoubleTags(),
                            readTagListFile(defaultTagListFile(directory)));
}

std::optional<TagLists> tagListsOfFile(const QString &fileName, QString &error)
{
    const std::optional<TagListLines> file = readTagListFile(fileName);
    if (!file) {
        // The failed read gives no reason, so the file is opened again just to obtain the system's
        // error text.
        QFile probe(fileName);
        probe.open(QIODevice::ReadOnly);
        error = QCoreApplication::translate("brackwise", "cannot read tag list '%1': %2")
                    .arg(fileName, probe.errorString());
        return std::nullopt;
    }
    return tagListsFromFile(*file);
}

/*
 * Settles the tag lists of a workspace in two steps: configure only records the root, the file
 * name and the options, and reload then replaces the current lists. Until the first reload the
 * built-in lists hold.
 */
#include "workspacetaglists.h"

#include "builtintags.h"
#include "taglistsinforce.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool isSameFile(const QString &a, const QString &b)
{
    // An empty a stands for no file and matches nothing. Absolute paths are compared as text, so a
    // link and its target count as different files.
    return !a.isEmpty() && QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

} // namespace

WorkspaceTagLists::WorkspaceTagLists() : current{builtinSingleTags(), builtinDoubleTags()} {}

void WorkspaceTagLists::configure(const QString &rootDirectory, const QString &tagsFileName,
                                  const MarkupCheckOptions &checkOptions)
{
    root = rootDirectory;
    options = checkOptions;
    tagsFile = tagsFileName;
    // With the root "/w", "tags.txt" becomes "/w/tags.txt"; without a root it stays relative.
    if (!tagsFile.isEmpty() && QFileInfo(tagsFile).isRelative() && !root.isEmpty())
        tagsFile = QDir(root).filePath(tagsFile);
}

QString WorkspaceTagLists::defaultFile() const
{
    return root.isEmpty() ? QString() : defaultTagListFile(root);
}

bool WorkspaceTagLists::reload(QString &error)
{
    const std::optional<QString> named =
        tagsFile.isEmpty() ? std::nullopt : std::optional<QString>(tagsFile);
    const std::optional<TagLists> inForce = tagListsInForce(named, root, error);
    // A tag list file that cannot be read leaves the built-in lists in force.
    current = inForce.value_or(TagLists{builtinSingleTags(), builtinDoubleTags()});
    return inForce.has_value();
}

bool WorkspaceTagLists::dependsOn(const QString &filePath) const
{
    return isSameFile(defaultFile(), filePath) || isSameFile(tagsFile, filePath);
}

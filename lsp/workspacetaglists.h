#pragma once

#include "markupcheckoptions.h"
#include "taglists.h"

#include <QString>

// The tag lists in force for the workspace where no brackwise.toml is: the
// lists the window starts with, default.txt read from the workspace root
// (the built-in lists alone without a root), or the lists of the tag list
// file the client names; and the options the client chose for the check.
class WorkspaceTagLists
{
public:
    WorkspaceTagLists();

    // A relative tag list file is found from the root. An empty tagsFile
    // means none. The options hold from the next reload on.
    void configure(const QString &rootDirectory, const QString &tagsFile,
                   const MarkupCheckOptions &options = {});

    // Reads the lists again. When the tag list file cannot be read, the
    // built-in lists come into force: false, with the reason in error.
    bool reload(QString &error);

    // Whether a change to the file may change the lists.
    bool dependsOn(const QString &filePath) const;

    const TagLists &lists() const { return current; }
    const QString &tagListFile() const { return tagsFile; }
    const MarkupCheckOptions &checkOptions() const { return options; }

private:
    QString defaultFile() const;

    QString root;
    QString tagsFile;
    MarkupCheckOptions options;
    TagLists current;
};

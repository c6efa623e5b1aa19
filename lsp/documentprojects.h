#pragma once

#include "filesettings.h"

#include <QString>
#include <QStringList>
#include <memory>

class WorkspaceTagLists;

// What an open document takes from the project its file is in.
struct DocumentSettings
{
    const FileSettings *settings = nullptr;
    QString baselineKey;  // empty: no baseline applies
    bool ignored = false; // .gitignore or exclude rules the file out
};

// brackwise-lsp's use of the project's settings: the brackwise.toml in force
// for each document's path, its ignores and its baseline, as brackwise-check
// finds them for a file at that path. Where no brackwise.toml is in force,
// the workspace's tag lists hold, and the baseline of the workspace root. A
// brackwise.toml with mistakes leaves the built-in lists in force for its
// documents; its mistakes are given once, until the next reload.
class DocumentProjects
{
public:
    explicit DocumentProjects(const WorkspaceTagLists &workspace);
    ~DocumentProjects();

    void setRoot(const QString &rootDirectory);

    // path: the document's file; empty for a document without one.
    // problems: what the editor should be told, once.
    DocumentSettings settingsFor(const QString &path, QStringList &problems);

    // Forgets everything read, so that the next document reads it anew, with
    // the workspace's lists and options as they are now.
    void reload();

    // Whether a change to the file may change what a document takes from
    // its project: a brackwise.toml, a baseline file, a .gitignore or
    // .git/info/exclude.
    static bool isProjectFile(const QString &path);

private:
    const WorkspaceTagLists &workspace;
    QString root;
    std::unique_ptr<FileSettingsResolver> resolver;
    const Baseline noBaseline;
    FileSettings withoutFile; // a document that is no file: the workspace's lists alone
};

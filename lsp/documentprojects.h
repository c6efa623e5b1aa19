#pragma once

#include "baseline.h"
#include "configlookup.h"
#include "markupchecker.h"
#include "severity.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>

class WorkspaceTagLists;

// What an open document takes from the project its file is in.
struct DocumentSettings
{
    const MarkupChecker *checker = nullptr;
    SeverityTable severity;
    const Baseline *baseline = nullptr;
    QString baselineKey;  // empty: no baseline applies
    bool ignored = false; // .gitignore or exclude rules the file out
};

// The brackwise.toml in force for each document's path, its ignores and its
// baseline, as brackwise-check finds them for a file at that path. Where no
// brackwise.toml is in force, the workspace's tag lists hold, and the
// baseline of the workspace root. A brackwise.toml with mistakes leaves the
// built-in lists in force for its documents; its mistakes are given once,
// until the next reload.
class DocumentProjects
{
public:
    explicit DocumentProjects(const WorkspaceTagLists &workspace);
    ~DocumentProjects();

    void setRoot(const QString &rootDirectory) { root = rootDirectory; }

    // path: the document's file; empty for a document without one.
    // problems: what the editor should be told, once.
    DocumentSettings settingsFor(const QString &path, QStringList &problems);

    // Forgets everything read, so that the next document reads it anew.
    void reload();

    // Whether a change to the file may change what a document takes from
    // its project: a brackwise.toml, a baseline file, a .gitignore or
    // .git/info/exclude.
    static bool isProjectFile(const QString &path);

private:
    const MarkupChecker &checkerOf(const ProjectConfig &config);
    // The baseline read once per file; null, with the reason in error, when
    // it cannot be used.
    const Baseline *baselineAt(const QString &fileName, QString &error);
    void report(const QString &problem, QStringList &problems);

    const WorkspaceTagLists &workspace;
    QString root;
    ConfigLookup lookup;
    std::unique_ptr<MarkupChecker> builtinChecker;              // made when first needed
    std::map<QString, std::unique_ptr<MarkupChecker>> checkers; // by brackwise.toml
    std::map<QString, Baseline> baselines;                      // by file name
    QHash<QString, bool> ignoredPaths;
    QSet<QString> reported;
};

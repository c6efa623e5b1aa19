#pragma once

#include "ignorepattern.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>
#include <memory>
#include <vector>

// The patterns of one source (a .gitignore file, .git/info/exclude, or the
// exclude list of a brackwise.toml) and the folder they are relative to.
// Folders and paths are absolute, without a trailing '/', as the file system
// names them (QFile::encodeName).
class IgnoreRules
{
public:
    IgnoreRules() = default;
    IgnoreRules(QByteArray baseDirectory, QVector<IgnorePattern> patterns);

    // The lines of a pattern file; no rules, with the reason in error, when
    // it cannot be read. A .gitignore in the work tree is read as git reads
    // it: not through a symbolic link (followLinks false).
    static IgnoreRules fromFile(const QByteArray &baseDirectory, const QString &fileName,
                                bool followLinks, QString &error);

    // What the last pattern that matches the path says; NoMatch as well for a
    // path outside the base folder.
    IgnorePattern::Match match(const QByteArray &path, const QByteArray &name,
                               bool isDirectory) const;

    bool isEmpty() const { return patterns.isEmpty(); }
    // Whether path is the base folder or lies under it.
    bool covers(const QByteArray &path) const;
    QByteArray baseDirectory() const { return base.left(base.size() - 1); }

private:
    QByteArray base; // with a trailing '/'
    QVector<IgnorePattern> patterns;
    // Plain names, most lines of a .gitignore, looked up at once: the last
    // line of each name. The other patterns are tried one by one.
    QHash<QByteArray, QVector<int>> byName;
    QVector<int> others;
};

// The top folder of the git work tree that holds directory, and the file of
// its own ignore patterns (.git/info/exclude, also for linked work trees);
// empty when directory is in none.
struct Repository
{
    QByteArray top;
    QString excludeFile;
};
Repository findRepository(const QByteArray &directory);

// The ignore rules in force at one point of a directory walk, as git applies
// them: .git/info/exclude below every .gitignore, a deeper .gitignore above a
// shallower one, the last matching line of a file deciding, and the exclude
// list of the configuration above them all.
class IgnoreStack
{
public:
    explicit IgnoreStack(Repository repository);

    // Enters a folder under the work tree's top (or the top itself), reading
    // its .gitignore when the folder has one; a folder outside the work tree
    // adds nothing. Every folder from the top down must be entered in turn.
    // A .gitignore that cannot be read adds nothing: why, in error.
    void enter(const QByteArray &directory, bool hasGitignore, QString &error);
    void leave();

    // Why .git/info/exclude could not be read; empty when it was, or there
    // is none.
    QString excludeFileError() const { return infoExcludeError; }

    // Whether a path in the folder entered last is ignored. exclude may be
    // null; without useGitignore it alone counts.
    bool isIgnored(const QByteArray &path, const QByteArray &name, bool isDirectory,
                   const IgnoreRules *exclude, bool useGitignore) const;

private:
    Repository repository;
    IgnoreRules infoExclude;
    QString infoExcludeError;
    std::vector<IgnoreRules> levels; // one per folder entered
};

// An ignore file that could not be read, and why.
struct UnreadableFile
{
    QString fileName;
    QString reason;
};

// Whether the file or folder at path (absolute) is ignored by the rules of
// its work tree and by exclude, as git check-ignore says: also when one of
// the folders that hold it is ignored. Each ignore file that cannot be read
// is added to unreadable.
bool isPathIgnored(const QByteArray &path, bool isDirectory, bool respectGitignore,
                   const IgnoreRules *exclude, QVector<UnreadableFile> &unreadable);

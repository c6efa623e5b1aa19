/*
 * Decides whether a path is ignored by combining pattern files, each tied to its base folder.
 * findRepository climbs to the top of the work tree and locates its exclude file; an IgnoreStack
 * then holds those patterns and one level of rules for each folder entered. isPathIgnored drives
 * it from the outermost folder inwards, judging a folder by the levels above it before entering
 * it, and the path itself last. Sources are asked from strongest to weakest, and the first with an
 * opinion decides.
 */
#include "ignorerules.h"

#include "pathlength.h"
#include "regularfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The slash keeps prefix tests to whole names, so that "/work2" does not count as lying under
// "/work". The root already ends in one and stays as it is.
QByteArray withSlash(const QByteArray &directory)
{
    return directory.endsWith('/') ? directory : directory + '/';
}

// "/a/b" gives "/a", "/a" gives "/", and "/" gives an empty path, which ends a climb through the
// folders.
QByteArray parentOf(const QByteArray &path)
{
    const int slash = path.lastIndexOf('/');
    if (slash <= 0)
        return slash == 0 && path.size() > 1 ? QByteArray("/") : QByteArray();
    return path.left(slash);
}

QByteArray nameOf(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

bool isUnder(const QByteArray &path, const QByteArray &directory)
{
    return !directory.isEmpty() && (path == directory || path.startsWith(withSlash(directory)));
}

// top, then every folder below it down to directory, which lies under it.
QVector<QByteArray> foldersBetween(const QByteArray &top, const QByteArray &directory)
{
    QVector<QByteArray> folders{top};
    // Without this return, splitting the empty rest would yield one empty part and add top a
    // second time, with a slash at its end.
    if (directory == top)
        return folders;
    QByteArray folder = top;
    for (const QByteArray &part : directory.mid(withSlash(top).size()).split('/')) {
        folder = withSlash(folder) + part;
        folders.append(folder);
    }
    return folders;
}

QString fromPath(const QByteArray &path)
{
    return QFile::decodeName(path);
}

// Pattern files as git takes them: git itself gives up on larger ones.
const qint64 maxPatternFileSize = 100 * 1024 * 1024;
// The small files of git's own: a path on a line.
const qint64 maxGitFileSize = 64 * 1024;

QString tr(const char *text)
{
    return QCoreApplication::translate("brackwise", text);
}

QByteArray firstLineOf(const QString &fileName)
{
    QString unused;
    const std::optional<QByteArray> content = readRegularFile(fileName, maxGitFileSize, unused);
    if (!content)
        return QByteArray();
    const int end = content->indexOf('\n');
    return content->left(end).trimmed();
}

// "gitdir: PATH" in the .git file of a linked work tree or a submodule.
QString gitDirectoryOfFile(const QString &dotGit)
{
    const QByteArray line = firstLineOf(dotGit);
    if (!line.startsWith("gitdir:"))
        return QString();
    const QString target = QFile::decodeName(line.mid(7).trimmed());
    // A relative target counts from the folder that holds the .git file, not from the current
    // directory; an absolute one stands as it is.
    return QFileInfo(QFileInfo(dotGit).absolutePath(), target).absoluteFilePath();
}

// A linked work tree keeps its info/exclude in the main repository's folder,
// named by the file commondir.
QString commonDirectory(const QString &gitDirectory)
{
    const QString commondir = QDir(gitDirectory).filePath(QStringLiteral("commondir"));
    if (!QFileInfo::exists(commondir))
        return gitDirectory;
    const QString common = QFile::decodeName(firstLineOf(commondir));
    // In "/r/.git/worktrees/x" a commondir of "../.." leads to "/r/.git".
    return QFileInfo(QDir(gitDirectory), common).absoluteFilePath();
}

// Whether there is anything of that name, a dangling link too.
bool hasEntry(const QString &fileName)
{
    // exists() follows a link, so a dangling one shows up only through isSymLink(). A .gitignore
    // of that kind is then reported instead of passed over.
    const QFileInfo info(fileName);
    return info.exists() || info.isSymLink();
}

} // namespace

IgnoreRules::IgnoreRules(QByteArray baseDirectory, QVector<IgnorePattern> patterns)
    : base(withSlash(baseDirectory)), patterns(std::move(patterns))
{
    // Indexes are appended in line order, so both lists rise, which match() relies on to find the
    // last line. The member needs this-> because the parameter of the same name has been moved
    // from.
    for (int i = 0; i < this->patterns.size(); ++i) {
        const QByteArray name = this->patterns.at(i).literalName();
        if (name.isEmpty())
            others.append(i);
        else
            byName[name].append(i);
    }
}

IgnoreRules IgnoreRules::fromFile(const QByteArray &baseDirectory, const QString &fileName,
                                  bool followLinks, QString &error)
{
    // Must come before the read, which has no part in this choice.
    if (!followLinks && QFileInfo(fileName).isSymLink()) {
        error = tr("a symbolic link, which git does not follow either");
        return IgnoreRules();
    }
    std::optional<QByteArray> read = readRegularFile(fileName, maxPatternFileSize, error);
    if (!read)
        return IgnoreRules();
    QByteArray content = std::move(*read);
    // A byte order mark would otherwise become part of the first pattern.
    if (content.startsWith("\xEF\xBB\xBF"))
        content.remove(0, 3);
    QVector<IgnorePattern> patterns;
    for (const QByteArray &line : content.split('\n')) {
        if (std::optional<IgnorePattern> pattern = IgnorePattern::fromLine(line))
            patterns.append(std::move(*pattern));
    }
    return IgnoreRules(baseDirectory, std::move(patterns));
}

bool IgnoreRules::covers(const QByteArray &path) const
{
    return path.startsWith(base) || path == base.left(base.size() - 1);
}

IgnorePattern::Match IgnoreRules::match(const QByteArray &path, const QByteArray &name,
                                        bool isDirectory) const
{
    // The base folder itself has no trailing slash and so gets NoMatch: its own patterns speak
    // only of what lies inside.
    if (patterns.isEmpty() || !path.startsWith(base))
        return IgnorePattern::NoMatch;
    // The rest of path, its terminating zero included, without a copy.
    const QByteArray relative =
        QByteArray::fromRawData(path.constData() + base.size(), path.size() - base.size());
    // The last line that matches decides: the last of the plain names that
    // match, unless a later other pattern matches.
    int last = -1;
    IgnorePattern::Match decision = IgnorePattern::NoMatch;
    const auto named = byName.constFind(name);
    if (named != byName.constEnd()) {
        // A name can stand on several lines with different flags. With "build" and then "build/",
        // a file called build fails the later line and is decided by the earlier one.
        for (int k = named->size() - 1; k >= 0 && last < 0; --k) {
            const IgnorePattern::Match m =
                patterns.at(named->at(k)).match(relative, name, isDirectory);
            if (m != IgnorePattern::NoMatch) {
                last = named->at(k);
                decision = m;
            }
        }
    }
    for (int k = others.size() - 1; k >= 0 && others.at(k) > last; --k) {
        const IgnorePattern::Match m = patterns.at(others.at(k)).match(relative, name, isDirectory);
        if (m != IgnorePattern::NoMatch)
            return m;
    }
    return decision;
}

Repository findRepository(const QByteArray &directory)
{
    // The nearest .git wins, so a repository nested in another one is its own top.
    for (QByteArray folder = deepestFolderThatFits(directory); !folder.isEmpty();
         folder = parentOf(folder)) {
        const QString dotGit = fromPath(withSlash(folder) + ".git");
        const QFileInfo info(dotGit);
        if (!info.exists())
            continue;
        QString gitDirectory = info.isDir() ? dotGit : gitDirectoryOfFile(dotGit);
        // A .git file that names no directory still marks the top, only without an exclude file.
        if (gitDirectory.isEmpty())
            return {folder, QString()};
        return {folder,
                QDir(commonDirectory(gitDirectory)).filePath(QStringLiteral("info/exclude"))};
    }
    return {};
}

IgnoreStack::IgnoreStack(Repository repository) : repository(std::move(repository))
{
    // Reads the member, as the parameter has been moved from. Without an exclude file infoExclude
    // stays empty and matches nothing.
    const QString &excludeFile = this->repository.excludeFile;
    // Most repositories have the file; git reads it through a link too.
    if (!excludeFile.isEmpty() && hasEntry(excludeFile))
        infoExclude =
            IgnoreRules::fromFile(this->repository.top, excludeFile, true, infoExcludeError);
}

void IgnoreStack::enter(const QByteArray &directory, bool hasGitignore, QString &error)
{
    if (!hasGitignore || !isUnder(directory, repository.top)) {
        // An empty level still has to be added, so that each leave() removes the level of its own
        // enter().
        levels.emplace_back();
        return;
    }
    levels.push_back(IgnoreRules::fromFile(directory, fromPath(withSlash(directory) + ".gitignore"),
                                           false, error));
}

void IgnoreStack::leave()
{
    // Needs a matching enter() before it: there must be a level to remove.
    levels.pop_back();
}

bool IgnoreStack::isIgnored(const QByteArray &path, const QByteArray &name, bool isDirectory,
                            const IgnoreRules *exclude, bool useGitignore) const
{
    // An Includes ends the search as much as an Ignores does, so a '!' entry in exclude brings
    // back what a .gitignore leaves out. Only the path itself is tested here; the folders above it
    // are the caller's task.
    if (exclude) {
        const IgnorePattern::Match m = exclude->match(path, name, isDirectory);
        if (m != IgnorePattern::NoMatch)
            return m == IgnorePattern::Ignores;
    }
    if (!useGitignore)
        return false;
    for (auto level = levels.rbegin(); level != levels.rend(); ++level) {
        const IgnorePattern::Match m = level->match(path, name, isDirectory);
        if (m != IgnorePattern::NoMatch)
            return m == IgnorePattern::Ignores;
    }
    return infoExclude.match(path, name, isDirectory) == IgnorePattern::Ignores;
}

bool isPathIgnored(const QByteArray &path, bool isDirectory, bool respectGitignore,
                   const IgnoreRules *exclude, QVector<UnreadableFile> &unreadable)
{
    if (path.size() > maxPathLength) // no such file can be opened: nothing to leave out
        return false;
    const QByteArray parent = parentOf(path);
    // An empty Repository makes enter() add empty levels, so no .gitignore is read.
    const Repository repository = respectGitignore ? findRepository(parent) : Repository();
    // From the outermost folder whose rules reach the path.
    QByteArray top = repository.top.isEmpty() ? parent : repository.top;
    // The exclude list may belong to a folder above the work tree. With the repository at "/p/lib"
    // and the list at "/p", the walk starts at "/p", so that "/p/lib" itself is tested against the
    // list.
    if (exclude && exclude->covers(parent) && isUnder(top, exclude->baseDirectory()))
        top = exclude->baseDirectory();
    IgnoreStack stack(repository);
    if (!stack.excludeFileError().isEmpty())
        unreadable.append({repository.excludeFile, stack.excludeFileError()});
    const QVector<QByteArray> folders = foldersBetween(top, parent);
    for (int i = 0; i < folders.size(); ++i) {
        // An ignored folder settles the answer before its own .gitignore is read, so a '!' line
        // inside cannot bring the path back. The outermost folder is where the rules start and is
        // not tested.
        if (i > 0 &&
            stack.isIgnored(folders.at(i), nameOf(folders.at(i)), true, exclude, respectGitignore))
            return true;
        const QString gitignore = fromPath(withSlash(folders.at(i)) + ".gitignore");
        QString error;
        stack.enter(folders.at(i), hasEntry(gitignore), error);
        // An unreadable file is noted and the walk goes on with the other rules.
        if (!error.isEmpty())
            unreadable.append({gitignore, error});
    }
    return stack.isIgnored(path, nameOf(path), isDirectory, exclude, respectGitignore);
}

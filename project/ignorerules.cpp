#include "ignorerules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QByteArray withSlash(const QByteArray &directory)
{
    return directory.endsWith('/') ? directory : directory + '/';
}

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

// "gitdir: PATH" in the .git file of a linked work tree or a submodule.
QString gitDirectoryOfFile(const QString &dotGit)
{
    QFile file(dotGit);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray line = file.readLine().trimmed();
    if (!line.startsWith("gitdir:"))
        return QString();
    const QString target = QFile::decodeName(line.mid(7).trimmed());
    return QFileInfo(QFileInfo(dotGit).absolutePath(), target).absoluteFilePath();
}

// A linked work tree keeps its info/exclude in the main repository's folder,
// named by the file commondir.
QString commonDirectory(const QString &gitDirectory)
{
    QFile file(QDir(gitDirectory).filePath(QStringLiteral("commondir")));
    if (!file.open(QIODevice::ReadOnly))
        return gitDirectory;
    const QString common = QFile::decodeName(file.readLine().trimmed());
    return QFileInfo(QDir(gitDirectory), common).absoluteFilePath();
}

} // namespace

IgnoreRules::IgnoreRules(QByteArray baseDirectory, QVector<IgnorePattern> patterns)
    : base(withSlash(baseDirectory)), patterns(std::move(patterns))
{
    for (int i = 0; i < this->patterns.size(); ++i) {
        const QByteArray name = this->patterns.at(i).literalName();
        if (name.isEmpty())
            others.append(i);
        else
            byName[name].append(i);
    }
}

IgnoreRules IgnoreRules::fromFile(const QByteArray &baseDirectory, const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return IgnoreRules();
    QByteArray content = file.readAll();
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
    for (QByteArray folder = directory; !folder.isEmpty(); folder = parentOf(folder)) {
        const QString dotGit = fromPath(withSlash(folder) + ".git");
        const QFileInfo info(dotGit);
        if (!info.exists())
            continue;
        QString gitDirectory = info.isDir() ? dotGit : gitDirectoryOfFile(dotGit);
        if (gitDirectory.isEmpty())
            return {folder, QString()};
        return {folder,
                QDir(commonDirectory(gitDirectory)).filePath(QStringLiteral("info/exclude"))};
    }
    return {};
}

IgnoreStack::IgnoreStack(Repository repository) : repository(std::move(repository))
{
    if (!this->repository.excludeFile.isEmpty())
        infoExclude = IgnoreRules::fromFile(this->repository.top, this->repository.excludeFile);
}

void IgnoreStack::enter(const QByteArray &directory, bool hasGitignore)
{
    if (!hasGitignore || !isUnder(directory, repository.top)) {
        levels.emplace_back();
        return;
    }
    levels.push_back(
        IgnoreRules::fromFile(directory, fromPath(withSlash(directory) + ".gitignore")));
}

void IgnoreStack::leave()
{
    levels.pop_back();
}

bool IgnoreStack::isIgnored(const QByteArray &path, const QByteArray &name, bool isDirectory,
                            const IgnoreRules *exclude, bool useGitignore) const
{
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
                   const IgnoreRules *exclude)
{
    const QByteArray parent = parentOf(path);
    const Repository repository = respectGitignore ? findRepository(parent) : Repository();
    // From the outermost folder whose rules reach the path.
    QByteArray top = repository.top.isEmpty() ? parent : repository.top;
    if (exclude && exclude->covers(parent) && isUnder(top, exclude->baseDirectory()))
        top = exclude->baseDirectory();
    IgnoreStack stack(repository);
    const QVector<QByteArray> folders = foldersBetween(top, parent);
    for (int i = 0; i < folders.size(); ++i) {
        if (i > 0 &&
            stack.isIgnored(folders.at(i), nameOf(folders.at(i)), true, exclude, respectGitignore))
            return true;
        stack.enter(folders.at(i),
                    QFileInfo::exists(fromPath(withSlash(folders.at(i)) + ".gitignore")));
    }
    return stack.isIgnored(path, nameOf(path), isDirectory, exclude, respectGitignore);
}

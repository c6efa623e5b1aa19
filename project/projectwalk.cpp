/*
 * Decides for a directory walk which entries to leave out and which extra files to take. The
 * constructor loads the .gitignore files above the start; then each enter() pushes the rules of
 * one folder and leave() pops them, and skips() and includes() ask the innermost folder, so one
 * must have been entered.
 */
#include "projectwalk.h"

#include <QFile>
#include <QFileInfo>

ProjectWalk::ProjectWalk(ConfigLookup &lookup, const QByteArray &start, const IgnoreRules *includes)
    : lookup(lookup), extraIncludes(includes), stack(findRepository(start))
{
    const Repository repository = findRepository(start);
    if (!stack.excludeFileError().isEmpty())
        unreadable.append({repository.excludeFile, stack.excludeFileError()});
    // The .gitignore files between the work tree's top and the start hold for
    // the walk too.
    if (repository.top.isEmpty() || repository.top == start)
        return;
    QByteArray folder = repository.top;
    const QByteArray below =
        start.mid(repository.top.size() + (repository.top.endsWith('/') ? 0 : 1));
    // With top /work and start /work/a/b, this enters /work and /work/a; the start is left to the
    // caller's enter().
    const QList<QByteArray> parts = below.split('/');
    for (int i = 0; i < parts.size(); ++i) {
        const QString gitignore = QFile::decodeName(folder + "/.gitignore");
        const QFileInfo info(gitignore);
        QString error;
        // exists() follows links, so isSymLink() is needed to notice a dangling one.
        stack.enter(folder, info.exists() || info.isSymLink(), error);
        if (!error.isEmpty())
            unreadable.append({gitignore, error});
        folder += (folder.endsWith('/') ? "" : "/") + parts.at(i);
    }
}

void ProjectWalk::enter(const QByteArray &directory, bool hasGitignore, QString &error)
{
    stack.enter(directory, hasGitignore, error);
    const ConfigReading *reading = lookup.forDirectory(QFile::decodeName(directory));
    // A folder without a valid configuration has no rules of its own and respects .gitignore.
    const ProjectConfig *config = reading && reading->config ? &*reading->config : nullptr;
    // These pointers refer into the lookup's readings, which must stay in place until leave().
    folders.push_back({config ? &config->exclude : nullptr, config ? &config->include : nullptr,
                       !config || config->respectGitignore});
}

void ProjectWalk::leave()
{
    stack.leave();
    folders.pop_back();
}

bool ProjectWalk::skips(const QByteArray &path, const QByteArray &name, bool isDirectory) const
{
    const Folder &folder = folders.back();
    if (isDirectory && name == ".git")
        return true;
    return stack.isIgnored(path, name, isDirectory, folder.exclude, folder.useGitignore);
}

bool ProjectWalk::includes(const QByteArray &path, const QByteArray &name) const
{
    const Folder &folder = folders.back();
    for (const IgnoreRules *rules : {folder.include, extraIncludes}) {
        if (rules && rules->match(path, name, false) == IgnorePattern::Ignores)
            return true;
    }
    return false;
}

#include "inputlist.h"

#include "localpath.h"
#include "markupsuffix.h"
#include "projectwalk.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStringBuilder>
#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

#ifndef Q_OS_WIN
#include <dirent.h>
#include <sys/stat.h>
#endif

namespace {

// Built in one allocation of the exact size: a tree's paths are kept until
// its files are reported.
QString joinPath(const QString &directory, const QString &name)
{
    if (directory.endsWith(QLatin1Char('/')))
        return directory % name;
    return directory % QLatin1Char('/') % name;
}

// A file found, with the name it resolves to: two names of one file have
// the same key.
struct Found
{
    Input input;
    QString ownKey; // what a link to a file resolves to; empty for other files
};

// Input that stands for an ignore file that could not be read, when it is
// the first time the run meets it.
void addUnreadable(const UnreadableFile &file, InputFilter &filter, std::vector<Found> &found)
{
    if (filter.unreadableIgnoreFiles.contains(file.fileName))
        return;
    filter.unreadableIgnoreFiles.insert(file.fileName);
    found.push_back({{file.fileName, QString(), file.reason}, QString()});
}

// The ignore rules of one directory walk, counting what they leave out.
class WalkIgnores
{
public:
    WalkIgnores(InputFilter &filter, const QString &start)
        : walk(*filter.configs, localFromPath(start), filter.includes), filter(filter),
          skipped(filter.skipped)
    {
    }

    // The ignore files above the walk's start that could not be read.
    void addUnreadableAbove(std::vector<Found> &found)
    {
        for (const UnreadableFile &file : walk.unreadableAbove())
            addUnreadable(file, filter, found);
    }

    // gitignore: the folder's .gitignore, as the output shows it.
    void enter(const QString &directory, bool hasGitignore, const QString &gitignore,
               std::vector<Found> &found)
    {
        QString error;
        walk.enter(localFromPath(directory), hasGitignore, error);
        if (!error.isEmpty())
            addUnreadable({gitignore, error}, filter, found);
    }
    void leave() { walk.leave(); }

    // A page the walk leaves out as no regular file.
    void countSkipped() { ++skipped; }

    // Whether a file is checked: a page, or a file the includes ask for.
    bool takes(const QByteArray &path, const QByteArray &name) const
    {
        return hasMarkupSuffix(QLatin1String(name)) || walk.includes(path, name);
    }

    bool skips(const QByteArray &path, const QByteArray &name, bool isDirectory)
    {
        if (!walk.skips(path, name, isDirectory))
            return false;
        if (name != ".git")
            ++skipped;
        return true;
    }

private:
    ProjectWalk walk;
    InputFilter &filter;
    int &skipped;
};

const QByteArray gitignoreName(".gitignore");

#ifndef Q_OS_WIN

// The name a path resolves to, links followed; empty when it does not exist.
QString resolvedPath(const QString &path)
{
    char *resolved = ::realpath(localFromPath(path).constData(), nullptr);
    if (!resolved)
        return QString();
    const QString key = pathFromLocal(QByteArray(resolved));
    ::free(resolved);
    return key;
}

struct DirectoryEntry
{
    QByteArray name;
    unsigned char type; // DT_DIR, DT_REG, DT_LNK, or DT_UNKNOWN when the listing did not say
};

unsigned char typeOf(const QByteArray &fileName)
{
    struct stat status;
    if (::lstat(fileName.constData(), &status) != 0)
        return DT_UNKNOWN;
    if (S_ISDIR(status.st_mode))
        return DT_DIR;
    return S_ISLNK(status.st_mode) ? DT_LNK : S_ISREG(status.st_mode) ? DT_REG : DT_UNKNOWN;
}

bool isFile(unsigned char type, const QByteArray &fileName)
{
    if (type == DT_REG)
        return true;
    struct stat status;
    return type == DT_LNK && ::stat(fileName.constData(), &status) == 0 && S_ISREG(status.st_mode);
}

bool isDotOrDotDot(const char *name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// The whole listing first, so that no directory stays open while the walk goes
// deeper. The types come with the names: only links and files need a stat.
std::optional<std::vector<DirectoryEntry>> listDirectory(const QString &directory, QString &error)
{
    DIR *handle = ::opendir(localFromPath(directory).constData());
    if (!handle) {
        error = qt_error_string(errno);
        return std::nullopt;
    }
    std::vector<DirectoryEntry> entries;
    while (const dirent *entry = ::readdir(handle)) {
        if (!isDotOrDotDot(entry->d_name))
            entries.push_back({QByteArray(entry->d_name), entry->d_type});
    }
    ::closedir(handle);
    return entries;
}

bool hasGitignore(const std::vector<DirectoryEntry> &entries)
{
    return std::any_of(entries.begin(), entries.end(),
                       [](const DirectoryEntry &entry) { return entry.name == gitignoreName; });
}

// The ignore rules judge folders and pages by their resolved names.
void collectDirectory(const QString &directory, const QString &resolvedDirectory,
                      std::vector<Found> &found, WalkIgnores &ignores)
{
    QString error;
    const std::optional<std::vector<DirectoryEntry>> entries = listDirectory(directory, error);
    if (!entries) {
        found.push_back({{directory, QString(), error}, resolvedDirectory});
        return;
    }
    ignores.enter(resolvedDirectory, hasGitignore(*entries),
                  joinPath(directory, pathFromLocal(gitignoreName)), found);
    const QByteArray prefix = localFromPath(joinPath(directory, QString()));
    const QByteArray resolvedPrefix = localFromPath(joinPath(resolvedDirectory, QString()));
    for (const DirectoryEntry &entry : *entries) {
        const QByteArray fileName = prefix + entry.name;
        const unsigned char type = entry.type != DT_UNKNOWN ? entry.type : typeOf(fileName);
        const QString name = pathFromLocal(entry.name);
        if (type == DT_DIR) {
            if (!ignores.skips(resolvedPrefix + entry.name, entry.name, true))
                collectDirectory(joinPath(directory, name), joinPath(resolvedDirectory, name),
                                 found, ignores);
            continue;
        }
        // Links to files count as files; links to directories are not followed.
        if (!ignores.takes(resolvedPrefix + entry.name, entry.name) ||
            ignores.skips(resolvedPrefix + entry.name, entry.name, false))
            continue;
        if (!isFile(type, fileName)) { // a FIFO, a device, a dangling link
            ignores.countSkipped();
            continue;
        }
        const QString path = joinPath(directory, name);
        found.push_back({{path, path, QString(), false, true},
                         type == DT_LNK ? resolvedPath(path) : QString()});
    }
    ignores.leave();
}

bool isDirectory(const QString &path)
{
    struct stat status;
    return ::stat(localFromPath(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

#else

QString resolvedPath(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}

void collectDirectory(const QString &directory, const QString &resolvedDirectory,
                      std::vector<Found> &found, WalkIgnores &ignores)
{
    if (!QDir(directory).isReadable()) {
        found.push_back({{directory, QString(),
                          QCoreApplication::translate("brackwise-check", "Permission denied")},
                         resolvedDirectory});
        return;
    }
    const QFileInfoList entries = QDir(directory).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::NoSort);
    const QString gitignore = joinPath(directory, QStringLiteral(".gitignore"));
    ignores.enter(resolvedDirectory, QFileInfo::exists(gitignore), gitignore, found);
    const QByteArray resolvedPrefix = localFromPath(joinPath(resolvedDirectory, QString()));
    for (const QFileInfo &entry : entries) {
        const QString path = joinPath(directory, entry.fileName());
        const QByteArray name = localFromPath(entry.fileName());
        if (entry.isDir()) {
            if (!entry.isSymLink() && !ignores.skips(resolvedPrefix + name, name, true))
                collectDirectory(path, joinPath(resolvedDirectory, entry.fileName()), found,
                                 ignores);
        } else if (ignores.takes(resolvedPrefix + name, name) &&
                   !ignores.skips(resolvedPrefix + name, name, false)) {
            if (entry.isFile())
                found.push_back({{path, path, QString(), false, true},
                                 entry.isSymLink() ? resolvedPath(path) : QString()});
            else
                ignores.countSkipped(); // a device, a dangling link
        }
    }
    ignores.leave();
}

bool isDirectory(const QString &path)
{
    return QFileInfo(path).isDir();
}

#endif

std::vector<Found> directoryInputs(const QString &directory, InputFilter &filter)
{
    std::vector<Found> found;
    const QString resolved = resolvedPath(directory);
    WalkIgnores ignores(filter, resolved);
    ignores.addUnreadableAbove(found);
    collectDirectory(directory, resolved, found, ignores);
    std::sort(found.begin(), found.end(),
              [](const Found &a, const Found &b) { return a.input.path < b.input.path; });
    return found;
}

// The inputs in the order first named, each file once.
class InputCollector
{
public:
    void add(const Input &input, const QString &key)
    {
        // A name that resolves to nothing is kept as given, to be reported.
        const QString seenAs = key.isEmpty() ? QStringLiteral("given:") + input.path : key;
        if (seen.contains(seenAs))
            return;
        seen.insert(seenAs);
        inputs.append(input);
    }

    QVector<Input> inputs;

private:
    QSet<QString> seen;
};

// Whether --force-exclude leaves out a path named on the command line. The
// ignore files that could not be read for it go into found.
bool leftOutByName(const QString &path, bool isDirectory, InputFilter &filter,
                   std::vector<Found> &found)
{
    if (!filter.forceExclude)
        return false;
    // A name given to standard input need not exist.
    QString resolved = resolvedPath(path);
    if (resolved.isEmpty())
        resolved = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const ConfigReading *reading = filter.configs->forDirectory(QFileInfo(resolved).absolutePath());
    const ProjectConfig *config = reading && reading->config ? &*reading->config : nullptr;
    QVector<UnreadableFile> unreadable;
    const bool ignored =
        isPathIgnored(localFromPath(resolved), isDirectory, !config || config->respectGitignore,
                      config ? &config->exclude : nullptr, unreadable);
    for (const UnreadableFile &file : unreadable)
        addUnreadable(file, filter, found);
    filter.skipped += ignored ? 1 : 0;
    return ignored;
}

// One path of the command line, with the files it stands for.
struct Given
{
    QString path;     // with '/' on every system
    QString resolved; // empty where nothing is found
    bool isStandardInput = false;
    bool isDirectory = false;
    bool leftOut = false; // by the ignore rules
    std::vector<Found> found;
};

Given expand(const QString &argument, InputFilter &filter)
{
    Given given;
    if (argument == QLatin1String("-")) {
        given.isStandardInput = true;
        return given;
    }
    // An empty name names no file, and is not standard input either.
    if (argument.isEmpty()) {
        given.found.push_back({{QString(), QString(), qt_error_string(ENOENT)}, QString()});
        return given;
    }
    // Walked and sorted with '/' on every system, so that a tree's files
    // come in the same order on Windows as on Linux.
    given.path = QDir::fromNativeSeparators(argument);
    given.resolved = resolvedPath(given.path);
    given.isDirectory = isDirectory(given.path);
    given.leftOut = leftOutByName(given.path, given.isDirectory, filter, given.found);
    if (given.leftOut)
        return given;
    if (given.isDirectory)
        given.found = directoryInputs(given.path, filter);
    else
        given.found.push_back({{given.path, given.path, QString()}, given.resolved});
    return given;
}

// "/a/b" gives "/a", "/a" gives "/", "/" gives nothing.
QString parentOf(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0 || path.size() == 1)
        return QString();
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

bool hasLinks(const std::vector<Found> &found)
{
    return std::any_of(found.begin(), found.end(),
                       [](const Found &file) { return !file.ownKey.isEmpty(); });
}

// Whether two names could lead to one file: a path given twice, or inside
// another given, or a link to a file found in a walk.
bool mayNameOneFileTwice(const std::vector<Given> &given)
{
    QSet<QString> resolved;
    for (const Given &path : given) {
        if (path.resolved.isEmpty())
            continue;
        if (resolved.contains(path.resolved))
            return true;
        resolved.insert(path.resolved);
    }
    for (const Given &path : given) {
        for (QString parent = parentOf(path.resolved); !parent.isEmpty();
             parent = parentOf(parent)) {
            if (resolved.contains(parent))
                return true;
        }
        if (path.isDirectory && hasLinks(path.found))
            return true;
    }
    return false;
}

// What a file resolves to: a link on its own, any other file to the resolved
// name of its walk's root and its path below the root, since the walk
// follows no directory link.
QString keyOf(const Found &file, const Given &path)
{
    if (!file.ownKey.isEmpty() || !path.isDirectory)
        return file.ownKey;
    QString below = file.input.path.mid(path.path.size());
    while (below.startsWith(QLatin1Char('/')))
        below.remove(0, 1);
    return path.resolved.isEmpty() || below.isEmpty() ? QString() : joinPath(path.resolved, below);
}

} // namespace

bool isStandardInput(const Input &input)
{
    return input.fileName.isEmpty() && input.error.isEmpty();
}

QString namedPath(const Input &input)
{
    if (!input.fileName.isEmpty())
        return input.fileName;
    return input.path == QLatin1String("-") ? QString() : input.path;
}

QVector<Input> collectInputs(const QStringList &paths, const QString &standardInputName,
                             InputFilter &filter)
{
    const Input standardInput{standardInputName, QString(), QString()};
    // With --force-exclude, the name given to standard input is judged as a
    // file's, as editors and pre-commit pass a buffer under its file's name.
    std::vector<Found> unreadableForStandardInput;
    const bool standardInputLeftOut =
        standardInputName != QLatin1String("-") &&
        leftOutByName(standardInputName, false, filter, unreadableForStandardInput);
    InputCollector collector;
    for (const Found &file : unreadableForStandardInput)
        collector.inputs.append(file.input);
    if (paths.isEmpty()) {
        if (!standardInputLeftOut)
            collector.inputs.append(standardInput);
        return collector.inputs;
    }
    std::vector<Given> given;
    for (const QString &argument : paths)
        given.push_back(expand(argument, filter));
    // Standard input is one text however often "-" is given; no file name is its key.
    const QString standardInputKey = QStringLiteral("standard input:");
    const bool keyed = mayNameOneFileTwice(given);
    for (Given &path : given) {
        if (path.isStandardInput) {
            if (!standardInputLeftOut)
                collector.add(standardInput, standardInputKey);
            continue;
        }
        if (path.leftOut) { // but for the ignore files that could not be read
            for (const Found &file : path.found)
                collector.inputs.append(file.input);
            continue;
        }
        if (path.isDirectory && path.found.empty()) {
            collector.add({path.path, QString(), QStringLiteral("no page"), true}, QString());
            continue;
        }
        for (Found &file : path.found) {
            // Keys are as large as the paths: built only where a file could come twice.
            if (keyed)
                collector.add(file.input, keyOf(file, path));
            else
                collector.inputs.append(std::move(file.input));
        }
        std::vector<Found>().swap(path.found); // each tree's list held once, not twice
    }
#ifdef Q_OS_WIN
    // Shown as Windows shows paths: C:\pages\index.html.
    for (Input &input : collector.inputs) {
        if (!isStandardInput(input))
            input.path = QDir::toNativeSeparators(input.path);
    }
#endif
    return collector.inputs;
}

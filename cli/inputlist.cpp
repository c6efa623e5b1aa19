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
#include <functional>
#include <optional>
#include <utility>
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

// Takes what a walk finds, in the order of the output.
using FoundSink = std::function<void(Found &&)>;

// One entry of a folder in the walk's order: the order of the whole paths,
// folder by folder. A folder's files sort among its entries by their names
// and each folder below by its name and '/', which is where its own paths
// sort among the whole paths; a folder that cannot be listed is reported
// under its name alone, as that is its whole path.
struct Ordered
{
    enum Kind { Listing, Entering, Finding };
    QString key;
    Kind kind = Finding;
    int folder = -1; // Listing and Entering: of the folders below
    Found found;     // Finding
};

void sortForTheWalk(std::vector<Ordered> &entries)
{
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Ordered &a, const Ordered &b) { return a.key < b.key; });
}

// Input that stands for an ignore file that could not be read, when it is
// the first time the run meets it.
void addUnreadable(const UnreadableFile &file, InputFilter &filter, std::vector<Found> &found)
{
    if (filter.unreadableIgnoreFiles.contains(file.fileName))
        return;
    filter.unreadableIgnoreFiles.insert(file.fileName);
    found.push_back({{file.fileName, QString(), file.reason}, QString()});
}

// Merges the few inputs found apart from the walk (the ignore files above its
// start that cannot be read) into its stream, by path, the way one sort of
// everything would put them: on a tie, the one found apart first.
class WalkStream
{
public:
    WalkStream(std::vector<Found> &&apart, const FoundSink &sink)
        : apart(std::move(apart)), sink(sink)
    {
        std::stable_sort(
            this->apart.begin(), this->apart.end(),
            [](const Found &a, const Found &b) { return a.input.path < b.input.path; });
    }

    void add(Found &&found)
    {
        for (; next < apart.size() && !(found.input.path < apart[next].input.path); ++next)
            sink(std::move(apart[next]));
        sink(std::move(found));
    }

    void finish()
    {
        for (; next < apart.size(); ++next)
            sink(std::move(apart[next]));
    }

private:
    std::vector<Found> apart;
    size_t next = 0;
    const FoundSink &sink;
};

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

// The entries of one folder, to be sorted for the walk, and the folders
// below it, each listed where it sorts by its name alone and walked where it
// sorts with its '/'.
template <typename Listing> struct FolderOrderOf
{
    struct Below
    {
        QString path;
        QString resolved;
        std::optional<Listing> listing; // from its Listing entry until its Entering one
    };

    std::vector<Ordered> entries;
    std::vector<Below> below;

    // Enters the folder in the ignore rules; a .gitignore of it that cannot
    // be read is an entry of it.
    void enter(const QString &resolvedDirectory, bool hasGitignore, const QString &gitignore,
               WalkIgnores &ignores)
    {
        std::vector<Found> unreadable;
        ignores.enter(resolvedDirectory, hasGitignore, gitignore, unreadable);
        for (Found &found : unreadable)
            addFound(QStringLiteral(".gitignore"), std::move(found));
    }

    void addFolder(const QString &name, QString path, QString resolved)
    {
        const int folder = int(below.size());
        below.push_back({std::move(path), std::move(resolved), std::nullopt});
        entries.push_back({name, Ordered::Listing, folder, {}});
        entries.push_back({name + QLatin1Char('/'), Ordered::Entering, folder, {}});
    }

    void addFound(const QString &key, Found &&found)
    {
        entries.push_back({key, Ordered::Finding, -1, std::move(found)});
    }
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

using Listing = std::vector<DirectoryEntry>;

// The whole listing first, so that no directory stays open while the walk goes
// deeper. The types come with the names: only links and files need a stat.
using FolderOrder = FolderOrderOf<Listing>;

std::optional<Listing> listFolder(const QString &directory, QString &error)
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

bool hasGitignore(const Listing &entries)
{
    return std::any_of(entries.begin(), entries.end(),
                       [](const DirectoryEntry &entry) { return entry.name == gitignoreName; });
}

// The ignore rules judge folders and pages by their resolved names.
void orderFolder(const QString &directory, const QString &resolvedDirectory, const Listing &entries,
                 WalkIgnores &ignores, FolderOrder &order)
{
    const QString gitignore = joinPath(directory, pathFromLocal(gitignoreName));
    order.enter(resolvedDirectory, hasGitignore(entries), gitignore, ignores);
    const QByteArray prefix = localFromPath(joinPath(directory, QString()));
    const QByteArray resolvedPrefix = localFromPath(joinPath(resolvedDirectory, QString()));
    for (const DirectoryEntry &entry : entries) {
        const QByteArray fileName = prefix + entry.name;
        const unsigned char type = entry.type != DT_UNKNOWN ? entry.type : typeOf(fileName);
        const QString name = pathFromLocal(entry.name);
        if (type == DT_DIR) {
            if (!ignores.skips(resolvedPrefix + entry.name, entry.name, true))
                order.addFolder(name, joinPath(directory, name), joinPath(resolvedDirectory, name));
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
        order.addFound(name, {{path, path, QString(), false, true},
                              type == DT_LNK ? resolvedPath(path) : QString()});
    }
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

using Listing = QFileInfoList;
using FolderOrder = FolderOrderOf<Listing>;

std::optional<Listing> listFolder(const QString &directory, QString &error)
{
    if (!QDir(directory).isReadable()) {
        error = QCoreApplication::translate("brackwise-check", "Permission denied");
        return std::nullopt;
    }
    return QDir(directory).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                         QDir::NoSort);
}

void orderFolder(const QString &directory, const QString &resolvedDirectory, const Listing &entries,
                 WalkIgnores &ignores, FolderOrder &order)
{
    const QString gitignore = joinPath(directory, QStringLiteral(".gitignore"));
    order.enter(resolvedDirectory, QFileInfo::exists(gitignore), gitignore, ignores);
    const QByteArray resolvedPrefix = localFromPath(joinPath(resolvedDirectory, QString()));
    for (const QFileInfo &entry : entries) {
        const QString path = joinPath(directory, entry.fileName());
        const QByteArray name = localFromPath(entry.fileName());
        if (entry.isDir()) {
            if (!entry.isSymLink() && !ignores.skips(resolvedPrefix + name, name, true))
                order.addFolder(entry.fileName(), path,
                                joinPath(resolvedDirectory, entry.fileName()));
        } else if (ignores.takes(resolvedPrefix + name, name) &&
                   !ignores.skips(resolvedPrefix + name, name, false)) {
            if (entry.isFile())
                order.addFound(entry.fileName(),
                               {{path, path, QString(), false, true},
                                entry.isSymLink() ? resolvedPath(path) : QString()});
            else
                ignores.countSkipped(); // a device, a dangling link
        }
    }
}

bool isDirectory(const QString &path)
{
    return QFileInfo(path).isDir();
}

#endif

// Walks one folder, its entries in the order of their whole paths.
void walkFolder(const QString &directory, const QString &resolvedDirectory, const Listing &entries,
                WalkStream &stream, WalkIgnores &ignores)
{
    FolderOrder order;
    orderFolder(directory, resolvedDirectory, entries, ignores, order);
    sortForTheWalk(order.entries);
    for (Ordered &entry : order.entries) {
        switch (entry.kind) {
        case Ordered::Finding:
            stream.add(std::move(entry.found));
            break;
        case Ordered::Listing: { // where the folder sorts when it cannot be listed
            FolderOrder::Below &below = order.below[size_t(entry.folder)];
            QString error;
            below.listing = listFolder(below.path, error);
            if (!below.listing)
                stream.add({{below.path, QString(), error}, below.resolved});
            break;
        }
        case Ordered::Entering: {
            FolderOrder::Below &below = order.below[size_t(entry.folder)];
            if (below.listing)
                walkFolder(below.path, below.resolved, *below.listing, stream, ignores);
            below.listing.reset();
            break;
        }
        }
    }
    ignores.leave();
}

// The inputs under a directory, in the order of their paths, handed to sink
// one by one as the walk finds them.
void directoryInputs(const QString &directory, InputFilter &filter, const FoundSink &sink)
{
    std::vector<Found> apart;
    const QString resolved = resolvedPath(directory);
    WalkIgnores ignores(filter, resolved);
    ignores.addUnreadableAbove(apart);
    WalkStream stream(std::move(apart), sink);
    QString error;
    if (const std::optional<Listing> entries = listFolder(directory, error))
        walkFolder(directory, resolved, *entries, stream, ignores);
    else
        stream.add({{directory, QString(), error}, resolved});
    stream.finish();
}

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

// One path of the command line.
struct Given
{
    QString argument;
    QString path;     // with '/' on every system
    QString resolved; // empty where nothing is found
    bool isStandardInput = false;
    bool isDirectory = false;
};

Given given(const QString &argument)
{
    Given given;
    given.argument = argument;
    if (argument == QLatin1String("-")) {
        given.isStandardInput = true;
        return given;
    }
    if (argument.isEmpty())
        return given;
    // Walked and sorted with '/' on every system, so that a tree's files
    // come in the same order on Windows as on Linux.
    given.path = QDir::fromNativeSeparators(argument);
    given.resolved = resolvedPath(given.path);
    given.isDirectory = isDirectory(given.path);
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

// Whether two paths given could lead to one file: a path given twice, or one
// inside another. A walk that finds a link to a file could too.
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
    }
    return false;
}

// The part of a walk's file below its root, without the '/' between.
QStringRef belowRoot(const QString &file, const Given &path)
{
    QStringRef below = file.midRef(path.path.size());
    while (below.startsWith(QLatin1Char('/')))
        below = below.mid(1);
    return below;
}

// What a file resolves to: a link on its own, any other file to the resolved
// name of its walk's root and its path below the root, since the walk
// follows no directory link; empty when nothing is known.
QString keyOf(const QString &file, const QString &ownKey, const Given &path)
{
    if (!ownKey.isEmpty() || !path.isDirectory)
        return ownKey;
    const QStringRef below = belowRoot(file, path);
    return path.resolved.isEmpty() || below.isEmpty() ? QString()
                                                      : joinPath(path.resolved, below.toString());
}

bool hasEmptyKey(const QString &file, const QString &ownKey, const Given &path)
{
    if (!ownKey.isEmpty() || !path.isDirectory)
        return ownKey.isEmpty();
    return path.resolved.isEmpty() || belowRoot(file, path).isEmpty();
}

// Hands the inputs on in the order first named, each file once, as they are
// found. Files are told apart by the names they resolve to only when two
// names could lead to one file: when two paths given could, from the start;
// else from the first link a walk finds, when the files before it get their
// keys too. A name that resolves to nothing is kept as given; such a name
// found twice before any link waits, with all after it, for the end or the
// first link to say whether it is kept.
class InputCollector
{
public:
    InputCollector(bool keyed, const InputSink &sink) : keyed(keyed), sink(sink) {}

    // Standard input, a folder without pages: each once, whatever the keys.
    void addOnce(Input &&input, const QString &key)
    {
        if (remember(input.path, key))
            pass(std::move(input));
    }

    // A file a path or a walk stands for; ownKey: its own resolved name.
    void addFile(Input &&input, const QString &ownKey, const Given &path)
    {
        if (keyed) {
            if (remember(input.path, keyOf(input.path, ownKey, path)))
                pass(std::move(input));
            return;
        }
        if (!held.empty() ||
            (hasEmptyKey(input.path, ownKey, path) && unkeyedGiven.contains(input.path))) {
            held.push_back({std::move(input), ownKey, &path, true});
            return;
        }
        if (hasEmptyKey(input.path, ownKey, path))
            unkeyedGiven.insert(input.path);
        unkeyed.push_back({input.path, ownKey, &path});
        pass(std::move(input));
    }

    // What ignore files could not be read: listed as found.
    void addUnkeyed(Input &&input)
    {
        if (!held.empty())
            held.push_back({std::move(input), QString(), nullptr, false});
        else
            pass(std::move(input));
    }

    // A walk found a link: from now on, and for the files before it too,
    // files are told apart by what they resolve to.
    void startKeys()
    {
        if (keyed)
            return;
        keyed = true;
        for (const Unkeyed &file : unkeyed)
            remember(file.path, keyOf(file.path, file.ownKey, *file.given));
        unkeyed.clear();
        unkeyedGiven.clear();
        for (Held &file : std::exchange(held, {})) {
            if (file.keyed)
                addFile(std::move(file.input), file.ownKey, *file.given);
            else
                pass(std::move(file.input));
        }
    }

    // No link came: what waited is kept.
    void finish()
    {
        for (Held &file : std::exchange(held, {}))
            pass(std::move(file.input));
    }

private:
    struct Unkeyed
    {
        QString path;
        QString ownKey;
        const Given *given;
    };
    struct Held
    {
        Input input;
        QString ownKey;
        const Given *given; // null for an input never told apart
        bool keyed;
    };

    bool remember(const QString &path, const QString &key)
    {
        const QString seenAs = key.isEmpty() ? QStringLiteral("given:") + path : key;
        if (seen.contains(seenAs))
            return false;
        seen.insert(seenAs);
        return true;
    }

    void pass(Input &&input)
    {
#ifdef Q_OS_WIN
        // Shown as Windows shows paths: C:\pages\index.html.
        if (!isStandardInput(input))
            input.path = QDir::toNativeSeparators(input.path);
#endif
        sink(std::move(input));
    }

    bool keyed;
    const InputSink &sink;
    QSet<QString> seen;
    std::vector<Unkeyed> unkeyed; // before the first link, to be given keys
    QSet<QString> unkeyedGiven;   // the names kept as given so far, unkeyed
    std::vector<Held> held;
};

// One path of the command line, expanded into collector.
void expand(const Given &path, const Input &standardInput, bool standardInputLeftOut,
            InputFilter &filter, InputCollector &collector)
{
    // Standard input is one text however often "-" is given; no file name is its key.
    if (path.isStandardInput) {
        if (!standardInputLeftOut)
            collector.addOnce(Input(standardInput), QStringLiteral("standard input:"));
        return;
    }
    // An empty name names no file, and is not standard input either.
    if (path.argument.isEmpty()) {
        collector.addFile({QString(), QString(), qt_error_string(ENOENT)}, QString(), path);
        return;
    }
    std::vector<Found> unreadable;
    if (leftOutByName(path.path, path.isDirectory, filter, unreadable)) {
        for (Found &file : unreadable) // but for the ignore files that could not be read
            collector.addUnkeyed(std::move(file.input));
        return;
    }
    if (!path.isDirectory) {
        collector.addFile({path.path, path.path, QString()}, path.resolved, path);
        return;
    }
    bool found = false;
    directoryInputs(path.path, filter, [&](Found &&file) {
        found = true;
        if (!file.ownKey.isEmpty())
            collector.startKeys();
        collector.addFile(std::move(file.input), file.ownKey, path);
    });
    if (!found)
        collector.addOnce({path.path, QString(), QStringLiteral("no page"), true}, QString());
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

void collectInputs(const QStringList &paths, const QString &standardInputName, InputFilter &filter,
                   const InputSink &sink)
{
    const Input standardInput{standardInputName, QString(), QString()};
    // With --force-exclude, the name given to standard input is judged as a
    // file's, as editors and pre-commit pass a buffer under its file's name.
    std::vector<Found> unreadableForStandardInput;
    const bool standardInputLeftOut =
        standardInputName != QLatin1String("-") &&
        leftOutByName(standardInputName, false, filter, unreadableForStandardInput);
    std::vector<Given> given;
    for (const QString &argument : paths)
        given.push_back(::given(argument));
    InputCollector collector(mayNameOneFileTwice(given), sink);
    for (Found &file : unreadableForStandardInput)
        collector.addUnkeyed(std::move(file.input));
    if (paths.isEmpty() && !standardInputLeftOut)
        collector.addUnkeyed(Input(standardInput));
    for (const Given &path : given)
        expand(path, standardInput, standardInputLeftOut, filter, collector);
    collector.finish();
}

QVector<Input> collectInputs(const QStringList &paths, const QString &standardInputName,
                             InputFilter &filter)
{
    QVector<Input> inputs;
    collectInputs(paths, standardInputName, filter,
                  [&inputs](Input &&input) { inputs.append(std::move(input)); });
    return inputs;
}

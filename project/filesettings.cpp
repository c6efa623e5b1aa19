/*
 * Gives each directory the tag lists, checker, severities and baseline that its brackwise.toml, or
 * the lack of one, calls for, and decides which paths are ignored. Settings, checkers and
 * baselines are made on first use and kept in maps; the settings point into those maps and into
 * the lookup's readings. Problems that do not stop the work are queued by tell, and forDirectory
 * and isIgnored hand the queue to their caller. Every pointer given out holds only until reload.
 */
#include "filesettings.h"

#include "builtintags.h"
#include "ignorerules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("FileSettingsResolver", text);
}

// The settings a brackwise.toml with mistakes leaves, keyed apart from every
// file name.
const QString builtinKey = QStringLiteral("\n builtin");

} // namespace

FileSettingsResolver::FileSettingsResolver(FileSettingsChoice choice) : choice(std::move(choice)) {}

FileSettingsResolver::~FileSettingsResolver() = default;

// Null means error says why. Problems queued along the way are appended to problems even then, and
// the queue is left empty so that the next call does not repeat them.
const FileSettings *FileSettingsResolver::forDirectory(const QString &directory,
                                                       QStringList &problems, QString &error)
{
    const FileSettings *settings = settingsFor(directory, error);
    problems += std::exchange(toTell, QStringList());
    return settings;
}

const FileSettings *FileSettingsResolver::settingsFor(const QString &directory, QString &error)
{
    const ConfigReading *reading = choice.lookup.forDirectory(directory);
    // A reading without a config is a brackwise.toml with mistakes. Under FallBack the built-in
    // lists step in; otherwise its first mistake becomes the error, so errors must not be empty
    // here.
    if (reading && !reading->config) {
        if (choice.broken == FileSettingsChoice::Broken::FallBack)
            return withBuiltinLists(*reading);
        error = reading->errors.first().text();
        return nullptr;
    }
    // Keyed by configuration file, not directory: two folders under /p/brackwise.toml get the same
    // object. The empty key stands for files with no brackwise.toml.
    const auto found = byConfig.find(reading ? reading->config->fileName : QString());
    if (found != byConfig.end())
        return found->second.get();
    return made(reading, error);
}

// Shares the empty key with made, so this checker and the one in the settings for files without a
// brackwise.toml are the same object, whichever is asked for first.
const MarkupChecker *FileSettingsResolver::checkerWithoutConfig(QString &error)
{
    const std::optional<TagLists> lists = choice.listsWithoutConfig(error);
    return lists ? checkerFor(QString(), *lists, nullptr) : nullptr;
}

// All faulty configurations share one entry, but their errors are told on each call, since a
// second faulty file finds the entry already made; tell drops the repeats. No baseline is read
// here, not even one named in choice.
const FileSettings *FileSettingsResolver::withBuiltinLists(const ConfigReading &reading)
{
    for (const ConfigError &error : reading.errors)
        tell(tr("%1; the built-in tag lists are in force.").arg(error.text()));
    auto found = byConfig.find(builtinKey);
    if (found == byConfig.end()) {
        auto settings = std::make_unique<FileSettings>();
        settings->lists = {builtinSingleTags(), builtinDoubleTags()};
        settings->checker = checkerFor(builtinKey, settings->lists, nullptr);
        settings->baseline = &noBaseline;
        found = byConfig.emplace(builtinKey, std::move(settings)).first;
    }
    return found->second.get();
}

// reading must be null or hold a config. A null return stores no settings, so the next call for
// the same key tries again.
const FileSettings *FileSettingsResolver::made(const ConfigReading *reading, QString &error)
{
    const ProjectConfig *config = reading ? &*reading->config : nullptr;
    // listsWithoutConfigEverywhere replaces only the tag lists; the severities, the baseline's
    // folder and the omitted end tags still come from the configuration.
    const std::optional<TagLists> lists = !config || choice.listsWithoutConfigEverywhere
                                              ? choice.listsWithoutConfig(error)
                                              : config->tagLists;
    if (!lists)
        return nullptr;
    const QString listFile = tagListFileOf(reading);
    if (!listFile.isEmpty() && !listFiles.contains(listFile))
        listFiles.append(listFile);
    auto settings = std::make_unique<FileSettings>();
    settings->lists = *lists;
    const QString key = config ? config->fileName : QString();
    settings->checker = checkerFor(key, *lists, config);
    if (config)
        settings->severity = config->severity;
    settings->config = config;
    settings->baselineFile = baselineFileFor(reading);
    settings->baseline = &noBaseline;
    if (!settings->baselineFile.isEmpty()) {
        QString baselineError;
        settings->baseline = baselineAt(settings->baselineFile, baselineError);
        if (!settings->baseline) {
            if (choice.broken == FileSettingsChoice::Broken::Refuse) {
                error = baselineError;
                return nullptr;
            }
            // The project's lists and settings still hold; only the
            // suppressions are lost.
            tell(tr("%1; the faults are shown without the baseline.").arg(baselineError));
            settings->baseline = &noBaseline;
        }
    }
    // Keys matter only when there are baseline entries to look up or a baseline is to be written.
    settings->needsKeys = !settings->baseline->isEmpty() || choice.writesBaseline;
    // The map owns the settings through a unique_ptr, so their address stays the same as more are
    // added.
    return byConfig.emplace(key, std::move(settings)).first->second.get();
}

// One checker per brackwise.toml, and one for the lists without it. The
// front end's options hold for every file; a configuration may allow
// omitted end tags for its own.
const MarkupChecker *FileSettingsResolver::checkerFor(const QString &key, const TagLists &lists,
                                                      const ProjectConfig *config)
{
    // On a hit lists and config are not looked at, so a key must stand for the same lists and
    // options until reload.
    auto found = checkers.find(key);
    if (found == checkers.end()) {
        MarkupCheckOptions options = choice.markup;
        // The configuration can only switch this on: with true from the front end and false in the
        // file, the option stays true.
        if (config && config->allowOmittedEndTags.value_or(false))
            options.allowOmittedEndTags = true;
        found = checkers
                    .emplace(key, std::make_unique<MarkupChecker>(lists.singleTags,
                                                                  lists.doubleTags, options))
                    .first;
    }
    return found->second.get();
}

bool FileSettingsResolver::isIgnored(const QString &path, QStringList &problems)
{
    const bool ignored = ignores(path);
    problems += std::exchange(toTell, QStringList());
    return ignored;
}

// The answer is kept under path as given, so a relative and an absolute spelling of one file are
// worked out separately.
bool FileSettingsResolver::ignores(const QString &path)
{
    auto ignored = ignoredPaths.constFind(path);
    if (ignored != ignoredPaths.constEnd())
        return *ignored;
    const QFileInfo file(path);
    const ConfigReading *reading = choice.lookup.forDirectory(file.absolutePath());
    // With a faulty configuration its exclude rules are unknown, so nothing is ignored, and the
    // answer is not kept.
    if (reading && !reading->config)
        return false;
    const ProjectConfig *config = reading ? &*reading->config : nullptr;
    QVector<UnreadableFile> unreadable;
    // Without a brackwise.toml, .gitignore is respected and there are no exclude rules.
    const bool isIgnored = isPathIgnored(QFile::encodeName(file.absoluteFilePath()), false,
                                         !config || config->respectGitignore,
                                         config ? &config->exclude : nullptr, unreadable);
    for (const UnreadableFile &ignoreFile : unreadable)
        tell(tr("cannot read '%1': %2; its rules are not applied.")
                 .arg(ignoreFile.fileName, ignoreFile.reason));
    return *ignoredPaths.insert(path, isIgnored);
}

// Relative to the baseline's folder, so keys survive moving the project as a whole: with the
// baseline in /p, /p/src/a.html gives src/a.html and /q/a.html gives ../q/a.html.
QString FileSettingsResolver::baselineKey(const QString &baselineFile, const QString &absolutePath)
{
    return QDir(QFileInfo(baselineFile).absolutePath()).relativeFilePath(absolutePath);
}

void FileSettingsResolver::reload()
{
    // These go together because settings point into the lookup's readings, the checkers and the
    // baselines; clearing only some would leave dangling pointers. Clearing told lets a problem
    // that persists be reported again.
    choice.lookup.clear();
    byConfig.clear();
    checkers.clear();
    readBaselines.clear();
    listFiles.clear();
    ignoredPaths.clear();
    toTell.clear();
    told.clear();
}

// The map must keep its values in place, as settings hold the returned pointer. A failed read is
// not remembered, so a later call reads the file again.
const Baseline *FileSettingsResolver::baselineAt(const QString &fileName, QString &error)
{
    auto found = readBaselines.find(fileName);
    if (found != readBaselines.end())
        return &found->second;
    std::optional<Baseline> baseline = Baseline::read(fileName, error);
    if (!baseline)
        return nullptr;
    return &readBaselines.emplace(fileName, std::move(*baseline)).first->second;
}

// One baseline for every file, or the one next to the brackwise.toml in
// force, or the one in the folder for files without it.
QString FileSettingsResolver::baselineFileFor(const ConfigReading *reading) const
{
    if (choice.baselineFile)
        return QFileInfo(*choice.baselineFile).absoluteFilePath();
    // Empty when neither a configuration nor a folder is given, which made takes as no baseline.
    const QString folder =
        reading && reading->config ? reading->config->directory : choice.folderWithoutConfig;
    return folder.isEmpty() ? QString() : QDir(folder).filePath(Baseline::defaultFileName());
}

QString FileSettingsResolver::tagListFileOf(const ConfigReading *reading) const
{
    // The same choice as made takes for the lists, so that the file named is the one the lists
    // came from; change both together.
    if (!reading || choice.listsWithoutConfigEverywhere)
        return choice.listFileWithoutConfig;
    return reading->config->tagsFile;
}

// told outlives the queue: a problem met again after it was handed out stays silent until reload.
void FileSettingsResolver::tell(const QString &problem)
{
    if (told.contains(problem))
        return;
    told.insert(problem);
    toTell.append(problem);
}

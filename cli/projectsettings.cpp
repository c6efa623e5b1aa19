#include "projectsettings.h"

#include "commandline.h"
#include "taglistsinforce.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("brackwise-check", text);
}

ConfigLookup lookupFor(const CheckOptions &options)
{
    if (options.project.noConfig)
        return ConfigLookup::none();
    if (options.project.configFile)
        return ConfigLookup::fixed(*options.project.configFile);
    return ConfigLookup();
}

// The tag list file that gives the lists: --tags, the tags-file of the
// brackwise.toml, or default.txt where it is merged; empty for none.
QString tagListFileOf(const CheckOptions &options, const ConfigReading *reading)
{
    if (options.tagListFile)
        return *options.tagListFile;
    if (reading)
        return reading->config->tagsFile;
    const QString defaultFile = defaultTagListFile(QDir::currentPath());
    return QFileInfo::exists(defaultFile) ? defaultFile : QString();
}

} // namespace

std::optional<TagLists> defaultTagLists(const CheckOptions &options, QString &error)
{
    return tagListsInForce(options.tagListFile, QDir::currentPath(), error);
}

ProjectSettings::ProjectSettings(const CheckOptions &options)
    : options(options), configs(lookupFor(options))
{
}

const FileSettings *ProjectSettings::forDirectory(const QString &directory, QString &error)
{
    const ConfigReading *reading = configs.forDirectory(directory);
    if (reading && !reading->config) {
        error = reading->errors.first().text();
        return nullptr;
    }
    const QString key = reading ? reading->config->fileName : QString();
    auto found = byConfig.find(key);
    if (found != byConfig.end())
        return found->second.get();
    auto settings = std::make_unique<FileSettings>();
    const std::optional<TagLists> lists = !reading || options.tagListFile
                                              ? defaultTagLists(options, error)
                                              : reading->config->tagLists;
    if (!lists)
        return nullptr;
    const QString tagListFile = tagListFileOf(options, reading);
    if (!tagListFile.isEmpty() && !tagListFiles.contains(tagListFile))
        tagListFiles.append(tagListFile);
    settings->lists = *lists;
    // The command line's option holds for every file; a configuration may
    // allow omitted end tags for its own.
    MarkupCheckOptions checkOptions = options.markup;
    if (reading && reading->config->allowOmittedEndTags.value_or(false))
        checkOptions.allowOmittedEndTags = true;
    settings->checker =
        std::make_unique<MarkupChecker>(lists->singleTags, lists->doubleTags, checkOptions);
    if (reading)
        settings->severity = reading->config->severity;
    settings->baselineFile = baselineFileFor(directory);
    settings->baseline = baselineAt(settings->baselineFile, error);
    if (!settings->baseline)
        return nullptr;
    settings->needsKeys = !settings->baseline->isEmpty() || options.project.suppressAll ||
                          options.project.pruneSuppressions;
    return byConfig.emplace(key, std::move(settings)).first->second.get();
}

QStringList ProjectSettings::configErrors() const
{
    QStringList errors;
    for (const ConfigError &error : configs.errors())
        errors.append(error.text());
    return errors;
}

QVector<FileRead> ProjectSettings::filesRead() const
{
    QVector<FileRead> files;
    for (const QString &fileName : configs.filesRead())
        files.append({fileName, tr("its configuration")});
    for (const QString &fileName : tagListFiles)
        files.append({fileName, tr("its tag list file")});
    for (const auto &baseline : readBaselines)
        files.append({baseline.first, tr("its baseline")});
    return files;
}

QString ProjectSettings::baselineFileFor(const QString &directory)
{
    if (options.project.suppressionsFile)
        return QFileInfo(*options.project.suppressionsFile).absoluteFilePath();
    const ConfigReading *reading = configs.forDirectory(directory);
    const QString folder =
        reading && reading->config ? reading->config->directory : QDir::currentPath();
    return QDir(folder).filePath(Baseline::defaultFileName());
}

QString ProjectSettings::baselineKey(const QString &baselineFile, const QString &absolutePath)
{
    return QDir(QFileInfo(baselineFile).absolutePath()).relativeFilePath(absolutePath);
}

const Baseline *ProjectSettings::baselineAt(const QString &fileName, QString &error)
{
    auto found = readBaselines.find(fileName);
    if (found != readBaselines.end())
        return &found->second;
    std::optional<Baseline> baseline = Baseline::read(fileName, error);
    if (!baseline)
        return nullptr;
    return &readBaselines.emplace(fileName, std::move(*baseline)).first->second;
}

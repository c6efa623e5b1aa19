/*
 * Packs the command line's choices into one FileSettingsChoice, from which the constructor builds
 * the resolver that answers the later queries. Lists for folders without a configuration are
 * passed as a callback that reports failure through its error argument. The reporting methods then
 * walk whatever the resolver has gathered by the time they are called, so a call made too early
 * gives a shorter answer.
 */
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

// The order decides: noConfig wins even when a configuration file is named as well.
ConfigLookup lookupFor(const CheckOptions &options)
{
    if (options.project.noConfig)
        return ConfigLookup::none();
    if (options.project.configFile)
        return ConfigLookup::fixed(*options.project.configFile);
    return ConfigLookup();
}

// The tag list file of the lists without brackwise.toml: --tags, or
// default.txt where it is merged; empty for none.
QString listFileWithoutConfig(const CheckOptions &options)
{
    // A file named by --tags is returned without a check that it exists, while default.txt is
    // optional and counts only when it is there.
    if (options.tagListFile)
        return *options.tagListFile;
    const QString defaultFile = defaultTagListFile(QDir::currentPath());
    return QFileInfo::exists(defaultFile) ? defaultFile : QString();
}

// --tags holds for every file; without it the nearest brackwise.toml, or the
// current directory's default.txt and baseline. --suppressions-location names
// one baseline for all.
FileSettingsChoice choiceOf(const CheckOptions &options)
{
    FileSettingsChoice choice;
    choice.lookup = lookupFor(options);
    // The callback holds options by reference, so the CheckOptions object must outlive its last
    // call.
    choice.listsWithoutConfig = [&options](QString &error) {
        return defaultTagLists(options, error);
    };
    choice.listsWithoutConfigEverywhere = options.tagListFile.has_value();
    choice.listFileWithoutConfig = listFileWithoutConfig(options);
    choice.markup = options.markup;
    choice.folderWithoutConfig = QDir::currentPath();
    choice.baselineFile = options.project.suppressionsFile;
    choice.writesBaseline = options.project.suppressAll || options.project.pruneSuppressions;
    choice.broken = FileSettingsChoice::Broken::Refuse;
    return choice;
}

} // namespace

std::optional<TagLists> defaultTagLists(const CheckOptions &options, QString &error)
{
    return tagListsInForce(options.tagListFile, QDir::currentPath(), error);
}

ProjectSettings::ProjectSettings(const CheckOptions &options) : resolver(choiceOf(options)) {}

QStringList ProjectSettings::configErrors() const
{
    QStringList errors;
    for (const ConfigError &error : resolver.lookup().errors())
        errors.append(error.text());
    return errors;
}

// Configurations come first, then tag lists, then baselines; nothing is merged between the loops,
// so a file used in two roles is listed twice.
QVector<FileRead> ProjectSettings::filesRead() const
{
    QVector<FileRead> files;
    for (const QString &fileName : resolver.lookup().filesRead())
        files.append({fileName, tr("its configuration")});
    for (const QString &fileName : resolver.tagListFiles())
        files.append({fileName, tr("its tag list file")});
    for (const auto &baseline : resolver.baselines())
        files.append({baseline.first, tr("its baseline")});
    return files;
}

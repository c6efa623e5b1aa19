#include "documentprojects.h"

#include "builtintags.h"
#include "ignorerules.h"
#include "workspacetaglists.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

DocumentProjects::DocumentProjects(const WorkspaceTagLists &workspace) : workspace(workspace) {}

DocumentProjects::~DocumentProjects() = default;

DocumentSettings DocumentProjects::settingsFor(const QString &path, QStringList &problems)
{
    DocumentSettings settings;
    settings.checker = &workspace.checker();
    if (path.isEmpty())
        return settings;
    const QFileInfo file(path);
    const ConfigReading *reading = lookup.forDirectory(file.absolutePath());
    if (reading && !reading->config) {
        for (const ConfigError &error : reading->errors)
            report(QCoreApplication::translate("DocumentProjects",
                                               "%1; the built-in tag lists are in force.")
                       .arg(error.text()),
                   problems);
        if (!builtinChecker)
            builtinChecker = std::make_unique<MarkupChecker>(
                builtinSingleTags(), builtinDoubleTags(), workspace.checkOptions());
        settings.checker = builtinChecker.get();
        return settings;
    }
    const ProjectConfig *config = reading ? &*reading->config : nullptr;
    auto ignored = ignoredPaths.constFind(path);
    if (ignored == ignoredPaths.constEnd()) {
        const bool isIgnored =
            isPathIgnored(QFile::encodeName(file.absoluteFilePath()), false,
                          !config || config->respectGitignore, config ? &config->exclude : nullptr);
        ignored = ignoredPaths.insert(path, isIgnored);
    }
    settings.ignored = *ignored;
    if (config) {
        settings.checker = &checkerOf(*config);
        settings.severity = config->severity;
    }
    const QString folder = config ? config->directory : root;
    if (folder.isEmpty())
        return settings;
    const QString baselineFile = QDir(folder).filePath(Baseline::defaultFileName());
    QString error;
    settings.baseline = baselineAt(baselineFile, error);
    if (!settings.baseline) {
        // The project's lists and settings still hold; only the suppressions are lost.
        report(QCoreApplication::translate("DocumentProjects",
                                           "%1; the faults are shown without the baseline.")
                   .arg(error),
               problems);
        return settings;
    }
    settings.baselineKey = QDir(folder).relativeFilePath(file.absoluteFilePath());
    return settings;
}

void DocumentProjects::reload()
{
    lookup.clear();
    checkers.clear();
    builtinChecker.reset();
    baselines.clear();
    ignoredPaths.clear();
    reported.clear();
}

bool DocumentProjects::isProjectFile(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    return name == projectConfigName() || name == Baseline::defaultFileName() ||
           name == QLatin1String(".gitignore") ||
           QDir::fromNativeSeparators(path).endsWith(QLatin1String(".git/info/exclude"));
}

const MarkupChecker &DocumentProjects::checkerOf(const ProjectConfig &config)
{
    auto found = checkers.find(config.fileName);
    if (found == checkers.end()) {
        // The editor's option holds for every document; a configuration may
        // allow omitted end tags for its own.
        MarkupCheckOptions options = workspace.checkOptions();
        if (config.allowOmittedEndTags.value_or(false))
            options.allowOmittedEndTags = true;
        found = checkers
                    .emplace(config.fileName,
                             std::make_unique<MarkupChecker>(config.tagLists.singleTags,
                                                             config.tagLists.doubleTags, options))
                    .first;
    }
    return *found->second;
}

const Baseline *DocumentProjects::baselineAt(const QString &fileName, QString &error)
{
    auto found = baselines.find(fileName);
    if (found != baselines.end())
        return &found->second;
    std::optional<Baseline> baseline = Baseline::read(fileName, error);
    if (!baseline)
        return nullptr;
    return &baselines.emplace(fileName, std::move(*baseline)).first->second;
}

void DocumentProjects::report(const QString &problem, QStringList &problems)
{
    if (reported.contains(problem))
        return;
    reported.insert(problem);
    problems.append(problem);
}

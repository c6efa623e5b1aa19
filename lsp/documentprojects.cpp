/*
 * Finds the settings, the baseline key and the ignore verdict for a document's path by asking a
 * resolver that reload() builds from the workspace's present options. The constructor and
 * setRoot() both end in reload(), so a resolver is there before settingsFor() can be called. A
 * document without a path gets withoutFile, a member that such documents share.
 */
#include "documentprojects.h"

#include "workspacetaglists.h"

#include <QDir>
#include <QFileInfo>

DocumentProjects::DocumentProjects(const WorkspaceTagLists &workspace) : workspace(workspace)
{
    reload();
}

DocumentProjects::~DocumentProjects() = default;

void DocumentProjects::setRoot(const QString &rootDirectory)
{
    root = rootDirectory;
    reload();
}

DocumentSettings DocumentProjects::settingsFor(const QString &path, QStringList &problems)
{
    DocumentSettings document;
    QString error; // the workspace's lists are always there
    if (path.isEmpty()) {
        // Fetched on each call, because reload() leaves withoutFile without one. The pointer
        // handed out leads into this object and is not the caller's to delete.
        withoutFile.checker = resolver->checkerWithoutConfig(error);
        document.settings = &withoutFile;
        return document;
    }
    const QFileInfo file(path);
    document.settings = resolver->forDirectory(file.absolutePath(), problems, error);
    document.ignored = resolver->isIgnored(path, problems);
    if (document.settings->needsKeys)
        document.baselineKey = FileSettingsResolver::baselineKey(document.settings->baselineFile,
                                                                 file.absoluteFilePath());
    return document;
}

void DocumentProjects::reload()
{
    FileSettingsChoice choice;
    // Reads the lists when the resolver asks, not now; it captures this, so the resolver must not
    // outlive the object.
    choice.listsWithoutConfig = [this](QString &) {
        return std::optional<TagLists>(workspace.lists());
    };
    choice.markup = workspace.checkOptions();
    choice.folderWithoutConfig = root;
    choice.broken = FileSettingsChoice::Broken::FallBack;
    resolver = std::make_unique<FileSettingsResolver>(std::move(choice));
    withoutFile = FileSettings();
    // Has to follow the reset, which overwrites the pointer.
    withoutFile.baseline = &noBaseline;
}

bool DocumentProjects::isProjectFile(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    return name == projectConfigName() || name == Baseline::defaultFileName() ||
           name == QLatin1String(".gitignore") ||
           QDir::fromNativeSeparators(path).endsWith(QLatin1String(".git/info/exclude"));
}

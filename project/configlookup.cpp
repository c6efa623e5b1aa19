#include "configlookup.h"

#include "pathlength.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString parentOf(const QString &directory)
{
    const int slash = directory.lastIndexOf(QLatin1Char('/'));
    if (slash < 0 || directory == QLatin1String("/"))
        return QString();
    return slash == 0 ? QStringLiteral("/") : directory.left(slash);
}

} // namespace

ConfigLookup ConfigLookup::fixed(const QString &fileName)
{
    ConfigLookup lookup;
    lookup.lookupMode = Mode::Fixed;
    lookup.fixedFile = QFileInfo(fileName).absoluteFilePath();
    return lookup;
}

ConfigLookup ConfigLookup::none()
{
    ConfigLookup lookup;
    lookup.lookupMode = Mode::None;
    return lookup;
}

const ConfigReading *ConfigLookup::forDirectory(const QString &directory)
{
    switch (lookupMode) {
    case Mode::None:
        return nullptr;
    case Mode::Fixed:
        return reading(fixedFile);
    case Mode::Nearest:
        break;
    }
    const QString file = nearestFile(directory);
    return file.isEmpty() ? nullptr : reading(file);
}

// Each folder asks the file system once; a walk asks for the folders of a
// tree from the top down, so most answers come from the parent's. The climb
// is a loop, however deep the path.
QString ConfigLookup::nearestFile(const QString &directory)
{
    QStringList climbed; // the folders whose answer is the one found
    QString nearest;
    for (QString folder = deepestFolderThatFits(directory); !folder.isEmpty();
         folder = parentOf(folder)) {
        const auto known = nearestByDirectory.constFind(folder);
        if (known != nearestByDirectory.constEnd()) {
            nearest = *known;
            break;
        }
        climbed.append(folder);
        // Anything of that name but a folder is the configuration, to be read
        // or refused: a FIFO or a dangling link must not leave the file unseen.
        const QString here = QDir(folder).filePath(projectConfigName());
        const QFileInfo info(here);
        if (info.isSymLink() || (info.exists() && !info.isDir())) {
            nearest = here;
            break;
        }
    }
    for (const QString &folder : climbed)
        nearestByDirectory.insert(folder, nearest);
    return nearest;
}

QVector<ConfigError> ConfigLookup::errors() const
{
    QVector<ConfigError> all;
    for (const auto &reading : readings)
        all += reading.second.errors;
    return all;
}

QStringList ConfigLookup::filesRead() const
{
    QStringList files;
    for (const auto &reading : readings)
        files.append(reading.first);
    return files;
}

void ConfigLookup::clear()
{
    nearestByDirectory.clear();
    readings.clear();
}

const ConfigReading *ConfigLookup::reading(const QString &fileName)
{
    auto found = readings.find(fileName);
    if (found == readings.end())
        found = readings.emplace(fileName, readProjectConfig(fileName)).first;
    return &found->second;
}

#include "inputlist.h"

#include "markupsuffix.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringBuilder>
#include <algorithm>
#include <cerrno>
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

#ifndef Q_OS_WIN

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
bool listDirectory(const QString &directory, std::vector<DirectoryEntry> &entries, QString &error)
{
    DIR *handle = ::opendir(QFile::encodeName(directory).constData());
    if (!handle) {
        error = qt_error_string(errno);
        return false;
    }
    while (const dirent *entry = ::readdir(handle)) {
        if (!isDotOrDotDot(entry->d_name))
            entries.push_back({QByteArray(entry->d_name), entry->d_type});
    }
    ::closedir(handle);
    return true;
}

void collectDirectory(const QString &directory, QVector<Input> &found)
{
    std::vector<DirectoryEntry> entries;
    QString error;
    if (!listDirectory(directory, entries, error)) {
        found.append({directory, QString(), error});
        return;
    }
    const QByteArray prefix = QFile::encodeName(joinPath(directory, QString()));
    for (const DirectoryEntry &entry : entries) {
        const QByteArray fileName = prefix + entry.name;
        const unsigned char type = entry.type != DT_UNKNOWN ? entry.type : typeOf(fileName);
        if (type == DT_DIR) {
            collectDirectory(joinPath(directory, QFile::decodeName(entry.name)), found);
            continue;
        }
        // Links to files count as files; links to directories are not followed.
        if (!hasMarkupSuffix(QLatin1String(entry.name)) || !isFile(type, fileName))
            continue;
        const QString path = joinPath(directory, QFile::decodeName(entry.name));
        found.append({path, path, QString()});
    }
}

#else

void collectDirectory(const QString &directory, QVector<Input> &found)
{
    if (!QDir(directory).isReadable()) {
        found.append({directory, QString(),
                      QCoreApplication::translate("brackwise-check", "Permission denied")});
        return;
    }
    const QFileInfoList entries = QDir(directory).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo &entry : entries) {
        const QString path = joinPath(directory, entry.fileName());
        if (entry.isDir()) {
            if (!entry.isSymLink())
                collectDirectory(path, found);
        } else if (entry.isFile() && hasMarkupSuffix(entry.fileName())) {
            found.append({path, path, QString()});
        }
    }
}

#endif

QVector<Input> directoryInputs(const QString &directory)
{
    QVector<Input> found;
    collectDirectory(directory, found);
    std::sort(found.begin(), found.end(),
              [](const Input &a, const Input &b) { return a.path < b.path; });
    return found;
}

} // namespace

bool isStandardInput(const Input &input)
{
    return input.fileName.isEmpty() && input.error.isEmpty();
}

QVector<Input> collectInputs(const QStringList &paths)
{
    const Input standardInput{QStringLiteral("-"), QString(), QString()};
    if (paths.isEmpty())
        return {standardInput};
    QVector<Input> inputs;
    for (const QString &path : paths) {
        if (path == QLatin1String("-"))
            inputs.append(standardInput);
        else if (QFileInfo(path).isDir())
            inputs.append(directoryInputs(path));
        else
            inputs.append({path, path, QString()});
    }
    return inputs;
}

#include "inputlist.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringBuilder>
#include <algorithm>
#include <cerrno>

#ifndef Q_OS_WIN
#include <dirent.h>
#endif

namespace {

const char *const markupSuffixes[] = {".html", ".htm", ".xhtml"};

bool hasMarkupSuffix(const QString &name)
{
    for (const char *suffix : markupSuffixes) {
        if (name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Built in one allocation of the exact size: a tree's paths are kept until
// its files are reported.
QString joinPath(const QString &directory, const QString &name)
{
    if (directory.endsWith(QLatin1Char('/')))
        return directory % name;
    return directory % QLatin1Char('/') % name;
}

// QDir reports an unreadable directory as an empty one; ask the system why.
QString listingError(const QString &directory)
{
#ifndef Q_OS_WIN
    DIR *handle = ::opendir(QFile::encodeName(directory).constData());
    if (handle) {
        ::closedir(handle);
        return QString();
    }
    return qt_error_string(errno);
#else
    if (QDir(directory).isReadable())
        return QString();
    return QCoreApplication::translate("brackwise-check", "Permission denied");
#endif
}

void collectDirectory(const QString &directory, QVector<Input> &found)
{
    const QString error = listingError(directory);
    if (!error.isEmpty()) {
        found.append({directory, QString(), error, 0});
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
            found.append({path, path, QString(), entry.size()});
        }
    }
}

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
    const Input standardInput{QStringLiteral("-"), QString(), QString(), 0};
    if (paths.isEmpty())
        return {standardInput};
    QVector<Input> inputs;
    for (const QString &path : paths) {
        if (path == QLatin1String("-"))
            inputs.append(standardInput);
        else if (QFileInfo(path).isDir())
            inputs.append(directoryInputs(path));
        else
            inputs.append({path, path, QString(), QFileInfo(path).size()});
    }
    return inputs;
}

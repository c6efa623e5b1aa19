#include "outputtarget.h"

#include "localpath.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

const int standardOutput = 1;

// The name a file goes by once links are followed: that of its folder, links
// followed, and its own, so that a file not yet there has one too.
QString resolvedName(const QString &fileName)
{
    const QFileInfo info(fileName);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    const QString folder = info.absoluteDir().canonicalPath();
    return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath())
                            : QDir(folder).filePath(info.fileName());
}

#ifdef Q_OS_WIN

// CON, NUL, COM1 and the other names that Windows keeps for devices, in any
// folder and with any suffix.
bool isDeviceName(const QString &fileName)
{
    static const QRegularExpression device(
        QStringLiteral("^(con|prn|aux|nul|com\\d|lpt\\d)(\\..*)?$"),
        QRegularExpression::CaseInsensitiveOption);
    return device.match(QFileInfo(fileName).fileName()).hasMatch();
}

bool writesInPlace(const QString &fileName)
{
    if (isDeviceName(fileName))
        return true;
    const QFileInfo info(fileName);
    return info.exists() && !info.isFile() && !info.isDir();
}

int openInPlace(const QString &fileName)
{
    return ::_wopen(reinterpret_cast<const wchar_t *>(fileName.utf16()), _O_WRONLY | _O_BINARY);
}

// Windows names a file by its path alone, in any letter case.
struct FileIdentity
{
    QString name;

    explicit FileIdentity(const QString &fileName) : name(resolvedName(fileName)) {}
    bool isSameAs(const QString &fileName) const
    {
        return name.compare(resolvedName(fileName), Qt::CaseInsensitive) == 0;
    }
};

bool isStandardOutput(const QString &)
{
    return false;
}

#else

std::optional<struct stat> statusOf(const QString &fileName)
{
    struct stat status;
    if (::stat(localFromPath(fileName).constData(), &status) != 0)
        return std::nullopt;
    return status;
}

bool isStandardOutput(const QString &fileName)
{
    struct stat output;
    const std::optional<struct stat> target = statusOf(fileName);
    return target && ::fstat(standardOutput, &output) == 0 && target->st_dev == output.st_dev &&
           target->st_ino == output.st_ino;
}

bool writesInPlace(const QString &fileName)
{
    const std::optional<struct stat> status = statusOf(fileName);
    return status && !S_ISREG(status->st_mode) && !S_ISDIR(status->st_mode);
}

int openInPlace(const QString &fileName)
{
    return ::open(localFromPath(fileName).constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
}

// A file that is there is known by its device and inode, whatever its name;
// one that is not yet there by the name it would get. So one look at each
// file read is enough: an existing file is never one that is not there.
struct FileIdentity
{
    std::optional<struct stat> status;
    QString name; // when the file is not there

    explicit FileIdentity(const QString &fileName) : status(statusOf(fileName))
    {
        if (!status)
            name = resolvedName(fileName);
    }
    bool isSameAs(const QString &fileName) const
    {
        const std::optional<struct stat> other = statusOf(fileName);
        if (status || other)
            return status && other && status->st_dev == other->st_dev &&
                   status->st_ino == other->st_ino;
        return name == resolvedName(fileName);
    }
};

#endif

} // namespace

OutputTarget::OutputTarget(const QString &fileName) : fileName(fileName) {}

OutputTarget::~OutputTarget()
{
    if (ownsDescriptor)
#ifdef Q_OS_WIN
        ::_close(fd);
#else
        ::close(fd);
#endif
}

bool OutputTarget::open(QString &error)
{
    if (isStandardOutput(fileName)) {
        fd = standardOutput;
        return true;
    }
    if (writesInPlace(fileName)) {
        fd = openInPlace(fileName);
        ownsDescriptor = fd >= 0;
        if (fd < 0)
            error = qt_error_string(errno);
        return fd >= 0;
    }
    saveFile = std::make_unique<QSaveFile>(fileName);
    if (!saveFile->open(QIODevice::WriteOnly)) {
        error = saveFile->errorString();
        return false;
    }
    fd = int(saveFile->handle());
    return true;
}

std::optional<FileRead> OutputTarget::firstRead(const QVector<FileRead> &files) const
{
    const FileIdentity target(fileName);
    for (const FileRead &file : files) {
        if (target.isSameAs(file.fileName))
            return file;
    }
    return std::nullopt;
}

bool OutputTarget::finish(bool keep, QString &error)
{
    if (!saveFile)
        return true;
    if (!keep) {
        saveFile->cancelWriting();
        return true;
    }
    if (saveFile->commit())
        return true;
    error = saveFile->errorString();
    return false;
}

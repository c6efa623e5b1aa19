/*
 * Reads a whole file into memory, but refuses what is not a regular file or is over a size limit.
 * readRegularFile opens without waiting, judges the kind and size by the status of the open
 * descriptor, then reads to the end while still holding to the limit. Each refusal returns nothing
 * and puts its reason in error.
 */
#include "regularfile.h"

#include "readingdescriptor.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("brackwise", text);
}

using FileStatus = ReadingDescriptor::Status;

// What a file is when it is not a regular file, for the message.
QString kindOf(const FileStatus &status)
{
#ifdef Q_OS_WIN
    switch (status.st_mode & _S_IFMT) {
    case _S_IFREG:
        return QString();
    case _S_IFDIR:
        return tr("a directory");
    case _S_IFCHR:
        return tr("a device");
    }
#else
    if (S_ISREG(status.st_mode))
        return QString();
    if (S_ISDIR(status.st_mode))
        return tr("a directory");
    if (S_ISFIFO(status.st_mode))
        return tr("a FIFO");
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        return tr("a device");
    if (S_ISSOCK(status.st_mode))
        return tr("a socket");
#endif
    return tr("a special file");
}

} // namespace

QString sizeLimitText(qint64 bytes)
{
    const qint64 megabyte = 1024 * 1024;
    // Whole megabytes alone are shown as MB: 1,572,864 bytes gives "1536 KB", not a rounded "1
    // MB".
    if (bytes >= megabyte && bytes % megabyte == 0)
        return tr("%1 MB").arg(bytes / megabyte);
    return tr("%1 KB").arg(bytes / 1024);
}

std::optional<QByteArray> readRegularFile(const QString &fileName, qint64 maxSize, QString &error)
{
    const ReadingDescriptor file(fileName, ReadingDescriptor::Fifo::DontWait);
    FileStatus status;
#ifdef Q_OS_WIN
    // Windows opens no folder as a file, where POSIX opens it and tells by
    // its status: say the same.
    if (!file.isOpen() && QFileInfo(fileName).isDir()) {
        error = tr("not a regular file but %1").arg(tr("a directory"));
        return std::nullopt;
    }
#endif
    // The status is asked for only when the open succeeded, so errno belongs to the call that
    // failed.
    if (!file.isOpen() || file.status(status) != 0) {
        error = qt_error_string(errno);
        return std::nullopt;
    }
    const QString kind = kindOf(status);
    if (!kind.isEmpty()) {
        error = tr("not a regular file but %1").arg(kind);
        return std::nullopt;
    }
    const QString tooLarge = tr("larger than %1").arg(sizeLimitText(maxSize));
    if (status.st_size > maxSize) {
        error = tooLarge;
        return std::nullopt;
    }
    // One byte more than the limit tells a file that grew past it.
    QByteArray bytes(int(qMin<qint64>(status.st_size, maxSize) + 1), Qt::Uninitialized);
    qint64 filled = 0;
    for (;;) {
        // A full buffer does not mean the end of the file. A file whose status says 0 bytes starts
        // with room for 1, which doubles to 2, 4 and so on, up to maxSize + 1; filling that last
        // byte proves the file too large.
        if (filled == bytes.size()) {
            if (filled > maxSize) {
                error = tooLarge;
                return std::nullopt;
            }
            bytes.resize(int(qMin<qint64>(2 * filled, maxSize + 1)));
        }
        const qint64 read = file.readSome(bytes.data() + filled, bytes.size() - filled);
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0) {
            error = qt_error_string(errno);
            return std::nullopt;
        }
        if (read == 0)
            break;
        filled += read;
    }
    // Cuts off the room that was never filled, whose bytes are uninitialized.
    bytes.resize(int(filled));
    return bytes;
}

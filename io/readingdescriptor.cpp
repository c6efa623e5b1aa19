/*
 * Gives the system's open, status, read and close calls one form on POSIX and Windows. The
 * constructor opens the file, the other methods work on that descriptor, and the destructor closes
 * it.
 */
#include "readingdescriptor.h"

#include "localpath.h"

#include <fcntl.h>
#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_WIN
int openForReading(const QString &fileName, ReadingDescriptor::Fifo)
{
    return ::_wopen(reinterpret_cast<const wchar_t *>(fileName.utf16()), _O_RDONLY | _O_BINARY);
}
#else
int openForReading(const QString &fileName, ReadingDescriptor::Fifo fifo)
{
    // With O_NONBLOCK, opening a FIFO for reading returns at once even when it has no writer.
    const int wait = fifo == ReadingDescriptor::Fifo::DontWait ? O_NONBLOCK : 0;
    return ::open(localFromPath(fileName).constData(), O_RDONLY | O_CLOEXEC | wait);
}
#endif

} // namespace

ReadingDescriptor::ReadingDescriptor(const QString &fileName, Fifo fifo)
    : fd(openForReading(fileName, fifo))
{
}

ReadingDescriptor::~ReadingDescriptor()
{
    // A descriptor handed in open stays open, and a failed open left nothing to close.
    if (!owned || fd < 0)
        return;
#ifdef Q_OS_WIN
    ::_close(fd);
#else
    ::close(fd);
#endif
}

int ReadingDescriptor::status(Status &status) const
{
#ifdef Q_OS_WIN
    return ::_fstat64(fd, &status);
#else
    return ::fstat(fd, &status);
#endif
}

qint64 ReadingDescriptor::readSome(char *into, qint64 size) const
{
#ifdef Q_OS_WIN
    // The count is capped at 1 GB a call, so a larger request comes back short and the caller
    // reads on.
    return ::_read(fd, into, unsigned(qMin<qint64>(size, 1 << 30)));
#else
    return ::read(fd, into, size_t(size));
#endif
}

bool ReadingDescriptor::isDirectory(const Status &status)
{
#ifdef Q_OS_WIN
    return (status.st_mode & _S_IFMT) == _S_IFDIR;
#else
    return S_ISDIR(status.st_mode);
#endif
}

bool ReadingDescriptor::isRegularFile(const Status &status)
{
#ifdef Q_OS_WIN
    return (status.st_mode & _S_IFMT) == _S_IFREG;
#else
    return S_ISREG(status.st_mode);
#endif
}

#pragma once

#include <QString>

#include <sys/stat.h>

// A file descriptor opened for reading, and the system's calls on it, alike
// on POSIX and on Windows (whose C runtime has its own names for them). The
// file is closed when the object goes.
class ReadingDescriptor
{
public:
#ifdef Q_OS_WIN
    using Status = struct _stat64;
#else
    using Status = struct stat;
#endif
    enum class Fifo {
        Wait,     // a FIFO's open waits for its writer, as a command line's page may
        DontWait, // a FIFO opens at once, to be refused by its status
    };

    // Opens fileName (kept as brackwise-check keeps names, localpath.h);
    // the descriptor is -1, with errno set, when it cannot.
    explicit ReadingDescriptor(const QString &fileName, Fifo fifo = Fifo::Wait);
    // Reads a descriptor open already (standard input), which it leaves open.
    explicit ReadingDescriptor(int openDescriptor) : fd(openDescriptor), owned(false) {}
    ~ReadingDescriptor();
    ReadingDescriptor(const ReadingDescriptor &) = delete;
    ReadingDescriptor &operator=(const ReadingDescriptor &) = delete;

    bool isOpen() const
    {
        return fd >= 0;
    }
    int descriptor() const
    {
        return fd;
    }
    bool ownsDescriptor() const
    {
        return owned;
    }

    // 0 on success, as fstat.
    int status(Status &status) const;
    // Up to size bytes; 0 at the end, -1 with errno set on failure.
    qint64 readSome(char *into, qint64 size) const;

    static bool isDirectory(const Status &status);
    static bool isRegularFile(const Status &status);

private:
    const int fd;
    const bool owned = true;
};

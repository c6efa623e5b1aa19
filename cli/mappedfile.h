#pragma once

#include <QtGlobal>

// A read-only map of an open regular file, for checking its bytes where they
// lie. Another program may truncate the file while it is mapped; reading the
// lost pages would then kill the process with SIGBUS. On the thread that made
// the map, such a read instead sees zero bytes, and intact() turns false, so
// the caller can report the file as changed instead of checking garbage.
// A thread holds at most one map at a time.
class MappedFile
{
public:
    // Whether this system's build maps files at all.
#ifdef Q_OS_UNIX
    static constexpr bool canMap = true;
#else
    static constexpr bool canMap = false;
#endif

    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile &) = delete;
    MappedFile &operator=(const MappedFile &) = delete;

    // Maps size bytes of fd from its start; returns false (errno set) on failure.
    bool map(int fd, qint64 size);
    void unmap();

    const char *data() const
    {
        return start;
    }
    qint64 size() const
    {
        return length;
    }
    bool intact() const;

    // Gives the pages before offset back to the system (they stay in the
    // page cache): for a reader that is done with them and goes on.
    void dropPagesBefore(qint64 offset);

private:
    const char *start = nullptr;
    qint64 length = 0;
};

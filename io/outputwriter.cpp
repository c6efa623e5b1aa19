/*
 * Collects output in a 64 KB buffer and hands it to the descriptor in larger pieces. write() fills
 * the buffer, flush() empties it, and both send their bytes through writeAll(), which sets the
 * error text that failed() tests.
 */
#include "outputwriter.h"

#include <cerrno>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <poll.h>
#include <unistd.h>
#endif

namespace {

const int bufferSize = 64 * 1024;

qint64 writeSome(int fd, const char *data, qint64 size)
{
#ifdef Q_OS_WIN
    return ::_write(fd, data, unsigned(qMin<qint64>(size, 1 << 30)));
#else
    return ::write(fd, data, size_t(size));
#endif
}

#ifndef Q_OS_WIN
// Waits until a non-blocking descriptor takes data again.
void waitUntilWritable(int fd)
{
    pollfd wanted{fd, POLLOUT, 0};
    ::poll(&wanted, 1, -1);
}
#endif

} // namespace

OutputWriter::OutputWriter(int fd) : fd(fd)
{
    buffer.reserve(bufferSize);
}

OutputWriter::~OutputWriter()
{
    // The result is lost here, so a caller that must know of a failure calls flush() itself first.
    flush();
}

bool OutputWriter::write(const QByteArray &bytes)
{
    if (failed())
        return false;
    if (buffer.size() + bytes.size() <= bufferSize) {
        buffer.append(bytes);
        return true;
    }
    if (!flush())
        return false;
    // The buffer has just been emptied, so a large block can go straight out without overtaking
    // earlier bytes.
    if (bytes.size() >= bufferSize)
        return writeAll(bytes.constData(), bytes.size());
    buffer.append(bytes);
    return true;
}

bool OutputWriter::flush()
{
    if (failed())
        return false;
    const bool written = writeAll(buffer.constData(), buffer.size());
    buffer.resize(0); // keeps the reserved capacity
    return written;
}

bool OutputWriter::writeAll(const char *data, qint64 size)
{
    while (size > 0) {
        const qint64 written = writeSome(fd, data, size);
        if (written >= 0) {
            data += written;
            // A partial write moves on: 100 bytes with 30 taken leave 70 for the next round.
            size -= written;
            continue;
        }
        if (errno == EINTR)
            continue;
#ifndef Q_OS_WIN
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            waitUntilWritable(fd);
            continue;
        }
#endif
#ifdef EPIPE
        readerGone = errno == EPIPE;
#endif
        errorText = qt_error_string(errno);
        return false;
    }
    return true;
}

#pragma once

#include <QByteArray>
#include <QString>

// Buffered writes to a file descriptor that hand over every byte: partial
// writes are continued, interrupted ones retried, and a descriptor that is
// not ready (a non-blocking pipe read slowly) is waited for. The first
// failure (a closed pipe, a full disk) sticks: later writes do nothing.
class OutputWriter
{
public:
    explicit OutputWriter(int fd);
    ~OutputWriter();
    OutputWriter(const OutputWriter &) = delete;
    OutputWriter &operator=(const OutputWriter &) = delete;

    bool write(const QByteArray &bytes);
    bool flush();
    bool failed() const { return !errorText.isNull(); }
    QString errorString() const { return errorText; }
    // Whether the failure was a pipe that its reader had closed (as "head" does).
    bool readerClosed() const { return readerGone; }
    int descriptor() const { return fd; }

private:
    bool writeAll(const char *data, qint64 size);

    int fd;
    QByteArray buffer;
    QString errorText;
    bool readerGone = false;
};
